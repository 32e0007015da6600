// The notes view's document: the readable text written as plain text with
// its links as anchors, markup never read, and only the document's own
// targets given out.

#include "editing/NotesDocument.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quillet {
namespace {

// The anchors of `document` as "text -> href", in order.
QStringList anchors(const QTextDocument& document) {
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                out << fragment.text() + QStringLiteral(" -> ") + fragment.charFormat().anchorHref();
        }
    }
    return out;
}

TEST(NotesDocument, WritesTheReadableTextWithItsLinksAsAnchors) {
    struct Row {
        const char* notes;
        const char* text;
        QStringList anchors;
    };
    const Row rows[] = {
        {"Join at https://zoom.us/j/1 or call", "Join at https://zoom.us/j/1 or call",
         {"https://zoom.us/j/1 -> https://zoom.us/j/1"}},
        {"<p>Hi <a href=\"https://example.com/doc\">the doc</a></p>", "Hi the doc",
         {"the doc -> https://example.com/doc"}},
        {"<a href=\"javascript:alert(1)\">click</a> me<br>", "click me", {}},
        {"<B>Bold</B> &AMP; co", "Bold & co", {}},
        {"a < b & c <i", "a < b & c <i", {}},
        {"line one\r\nline two", "line one\nline two", {}},
        {"", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notes);
        NotesDocument notes;
        notes.setNotes(QString::fromUtf8(row.notes));
        QTextDocument document;
        NotesDocument::fill(document, notes.readable(), Qt::blue);
        EXPECT_EQ(document.toPlainText(), QString::fromUtf8(row.text));
        EXPECT_EQ(anchors(document), row.anchors);
        EXPECT_EQ(notes.linkCount(), row.anchors.size());
    }
}

TEST(NotesDocument, MarkupInTheTextIsNeverRead) {
    // Text that reads as markup after the notes' own entities are decoded
    // stays text in the document: nothing parses it again.
    NotesDocument notes;
    notes.setNotes(QStringLiteral("<p>&lt;b&gt;not bold&lt;/b&gt; &lt;a href=\"https://evil.example\"&gt;x&lt;/a&gt;</p>"));
    QTextDocument document;
    NotesDocument::fill(document, notes.readable(), Qt::blue);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("<b>not bold</b> <a href=\"https://evil.example\">x</a>"));
    QTextCursor at(&document);
    at.setPosition(4);
    EXPECT_FALSE(at.charFormat().fontWeight() > QFont::Normal);
    // The address written in the text is detected as an address, not
    // taken as an anchor's target for the "x".
    for (const QString& anchor : anchors(document)) EXPECT_FALSE(anchor.startsWith(QLatin1Char('x'))) << anchor.toStdString();
}

TEST(NotesDocument, GivesOutOnlyItsOwnTargets) {
    NotesDocument notes;
    notes.setNotes(QStringLiteral("<a href=\"https://example.com/a?b=1&amp;c=2\">doc</a> and mailto:ann@example.com"));
    ASSERT_EQ(notes.linkCount(), 2);
    EXPECT_EQ(notes.linkTarget(notes.linkHref(0)), QUrl(QStringLiteral("https://example.com/a?b=1&c=2")));
    EXPECT_EQ(notes.linkTarget(notes.linkHref(1)), QUrl(QStringLiteral("mailto:ann@example.com")));
    EXPECT_FALSE(notes.linkTarget(QStringLiteral("javascript:alert(1)")).isValid());
    EXPECT_FALSE(notes.linkTarget(QStringLiteral("https://other.example")).isValid());
    EXPECT_TRUE(notes.linkHref(2).isEmpty());
}

TEST(NotesDocument, RefillsItsDocumentWhenTheNotesChange) {
    NotesDocument notes;
    QTextDocument document;
    notes.setNotes(QStringLiteral("first https://a.example"));
    NotesDocument::fill(document, notes.readable(), Qt::blue);
    notes.setNotes(QStringLiteral("second"));
    NotesDocument::fill(document, notes.readable(), Qt::blue);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(anchors(document).isEmpty());
    EXPECT_FALSE(document.isUndoAvailable());
}

}  // namespace
}  // namespace quillet
