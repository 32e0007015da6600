#pragma once

// Helpers of the notes tests: readable text with its links written inline,
// and the promises every result keeps.

#include <gtest/gtest.h>

#include <QString>

#include "calendar/QtPrinters.h"
#include "editing/NotesText.h"

namespace quillet::test {

// The text with each link written as ⟦label⟧⟨target⟩ (the target fully
// encoded), so that a case reads as one string.
inline QString renderedNotes(const ReadableNotes& notes) {
    QString out;
    qsizetype at = 0;
    for (const NotesLink& link : notes.links) {
        out += notes.text.mid(at, link.start - at);
        out += QChar(0x27E6) + notes.text.mid(link.start, link.length) + QChar(0x27E7) + QChar(0x27E8) +
               link.url.toString(QUrl::FullyEncoded) + QChar(0x27E9);
        at = link.end();
    }
    out += notes.text.mid(at);
    return out;
}

// Every range non-empty, inside the text, in order, not overlapping, never
// between the halves of a surrogate pair; every target one the allow-list
// opens; the text within its limit.
inline void expectSoundLinks(const ReadableNotes& notes) {
    const auto splitsPair = [&](qsizetype at) {
        return at > 0 && at < notes.text.size() && notes.text[at].isLowSurrogate() &&
               notes.text[at - 1].isHighSurrogate();
    };
    EXPECT_LE(notes.text.size(), kReadableNotesLimit);
    qsizetype previousEnd = 0;
    for (const NotesLink& link : notes.links) {
        EXPECT_GT(link.length, 0);
        EXPECT_GE(link.start, previousEnd);
        EXPECT_LE(link.end(), notes.text.size());
        EXPECT_FALSE(splitsPair(link.start)) << link.start;
        EXPECT_FALSE(splitsPair(link.end())) << link.end();
        EXPECT_TRUE(link.url.isValid());
        EXPECT_TRUE(allowedLinkTarget(link.url.toString(QUrl::FullyEncoded)).has_value())
            << link.url.toString().toStdString();
        previousEnd = link.end();
    }
}

}  // namespace quillet::test
