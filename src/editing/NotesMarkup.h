#pragma once

// The reader of formatted notes (see readableNotes()): markup to text and
// the links of its anchors and bracketed addresses. A tokenizer in the
// manner of HTML's, without a document tree: it keeps no more state than
// the open anchor, pre and list, never looks back, and finds every end it
// looks ahead for (of a tag, a quoted value, a comment, a script) by a
// search that resumes where the last one stopped, so that it reads any text
// in linear time.

#include <QStringView>

#include "editing/NotesText.h"

namespace quillet {

struct MarkupText {
    QString text;
    // In text order, not overlapping, none past the end of `text`.
    QList<NotesLink> links;
};

// The text of formatted notes whose CR LF pairs are already single LFs.
// Reading stops once the text holds more than `limit` units before its
// trailing line breaks: the caller cuts it there.
MarkupText readMarkup(QStringView notes, qsizetype limit);

// A character reference at `at` (where `text` holds "&"): its character and
// how many units it takes, or none when none starts there. Named ones need
// their ";"; numeric ones ("&#233", "&#xE9;") end at the first character
// that is not a digit, and take a ";" that follows.
struct CharacterReference {
    char32_t character = 0;
    qsizetype length = 0;
};
std::optional<CharacterReference> characterReferenceAt(QStringView text, qsizetype at);

// `value` with its character references decoded, as an attribute's value is.
QString decodeReferences(QStringView value);

}  // namespace quillet
