#pragma once

// A release note as the notes list shows it. Notes are Markdown, and the
// ones shown for an update come from the server beside the update feed, so
// a note is read with the HTML of Markdown switched off, into a document
// that loads nothing, and written out again in a small subset of our own:
// bold, italic, strike-through, code and links, with every text escaped.
// An image becomes its alternative text. A link becomes a link only when
// its URL may be opened (the workspace's allow-list); otherwise its text
// stays plain.

#include <QString>
#include <QUrl>

namespace quillet::NoteMarkdown {

// The note as rich text for a QML Text (Text.RichText): only the tags
// above, and never an image.
QString render(const QString& markdown);

// The note's text as a screen reader says it: the same words without
// their styles (an image's alternative text, a link's text), paragraphs and
// hard line breaks on lines of their own.
QString spoken(const QString& markdown);

// Whether a link of a rendered note may be opened.
bool isOpenable(const QUrl& url);

}  // namespace quillet::NoteMarkdown
