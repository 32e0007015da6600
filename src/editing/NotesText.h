#pragma once

// Event notes as the detail view and the editor show them: plain text, or
// text with HTML markup, as some calendar client stored it, turned into
// readable text with its links. The notes come from other people, so no HTML
// engine ever sees them: markup is read by our own tokenizer, which knows
// text, tags, comments and character references and nothing else (no
// styles, no images, nothing loaded), and a link is kept only when its
// target is an absolute URL that the workspace's allow-list opens.
//
// Everything here is pure and runs in time linear in the length of the
// notes, whatever they hold.

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace quillet {

// The test that tells formatted notes from plain ones, searched anywhere in
// the text, letter case ignored: an opening br, p, div, a, span, b, i, u, ul,
// ol, li, html or body tag (any attributes up to the next ">"), a closing p,
// div, a, span, b, i, u, ul, ol or li tag, "&nbsp;" or "&amp;".
inline constexpr char16_t formattedNotesPattern[] =
    u"(?i)<(?:br|p|div|a|span|b|i|u|ul|ol|li|html|body)\\b[^>]*>|</(?:p|div|a|span|b|i|u|ul|ol|li)>|&nbsp;|&amp;";

// An http or https address written in angle brackets ("<https://…>"), the
// address captured; formatted notes keep such an address as it is written.
inline constexpr char16_t bracketedLinkPattern[] = u"<(https?://[^\\s<>]+)>";

// Whether `notes` holds a match of formattedNotesPattern: the same answer as
// a search with the expression, in one pass (the expression itself can take
// time quadratic in the length of the text).
bool isFormattedNotes(QStringView notes);

// One link of the readable text: the UTF-16 range [start, start + length)
// of `ReadableNotes::text` and its target.
struct NotesLink {
    qsizetype start = 0;
    qsizetype length = 0;
    QUrl url;

    qsizetype end() const { return start + length; }
    bool operator==(const NotesLink&) const = default;
};

struct ReadableNotes {
    QString text;
    // In text order, never empty, never overlapping, each inside `text` and
    // never cutting a surrogate pair.
    QList<NotesLink> links;

    bool operator==(const ReadableNotes&) const = default;
};

// How long the readable text grows: longer text is cut on a character
// boundary, and "…" ends it, so that it holds at most this many UTF-16
// units. The stored notes stay as they are.
inline constexpr qsizetype kReadableNotesLimit = 200000;

// The notes as readable text with live links:
//   - CR LF becomes LF (a lone CR stays);
//   - formatted notes (isFormattedNotes) are read as markup: tags dropped;
//     br, block elements and each plain line break of the notes (one not
//     after a ">") become line breaks; white space collapses outside pre;
//     script, style, title, head and comments go with their contents;
//     character references are decoded (htmlEntity, characterReference);
//     a "<" that opens no tag, and markup that does not end before the end
//     of the notes, stay as text; trailing line breaks are trimmed; an
//     address in angle brackets is kept as written, brackets included, and
//     links to exactly that address; an anchor's text links to its target
//     when allowedLinkTarget() accepts the href;
//   - plain notes keep every character, trailing line ends included;
//   - then addresses written in the text become links (detectLinks()),
//     except where they overlap a link that is there already.
ReadableNotes readableNotes(const QString& notes);

// What a link in other people's text may point to: `address` (white space
// and controls at its ends and tabs and line breaks inside dropped, as
// browsers read an href) parsed strictly as an absolute URL whose scheme
// the workspace opens (http and https only with a host). None for anything
// else: javascript:, file:, data:, relative addresses, "https://".
std::optional<QUrl> allowedLinkTarget(QStringView address);

// Addresses written in running text, in text order, never overlapping:
//   - URLs of the schemes the workspace opens ("https://…", "mailto:…",
//     "tel:…"); a run of URL characters after any other "scheme://" is
//     never a link, nor is anything inside it;
//   - "www." host names, which link to https;
//   - e-mail addresses, which link to mailto.
// A link ends before white space, controls, "<", ">", '"', "`" and
// typographic quotes; trailing punctuation is not part of it, nor are
// closing brackets that no opening one inside it matches.
QList<NotesLink> detectLinks(QStringView text);

}  // namespace quillet
