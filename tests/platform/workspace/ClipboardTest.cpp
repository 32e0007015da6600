/*
 * Checks what lands on the application's clipboard, reading it back both through Qt's own mime
 * data and through text(). Tests put several things on the same clipboard in turn, since each call
 * has to replace what the one before it left.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/workspace/Clipboard.h"

using quillet::workspace::Clipboard;

TEST(Clipboard, TextReplacesEverythingThatWasThere) {
    // Put there first so that a URL surviving the next call would show.
    Clipboard::setUrl(QUrl(QStringLiteral("https://example.com/old")));
    Clipboard::setText(QStringLiteral("Lunch\nFriday, 1:00 PM"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasUrls());
    EXPECT_EQ(data->text(), QStringLiteral("Lunch\nFriday, 1:00 PM"));
    EXPECT_EQ(Clipboard::text(), QStringLiteral("Lunch\nFriday, 1:00 PM"));
}

TEST(Clipboard, AUrlGoesOnAsUrlAndAsText) {
    const QUrl link(QStringLiteral("https://zoom.us/j/123?pwd=a%20b#frag"));
    Clipboard::setUrl(link);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{link});
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    // The text is the link in its encoded form: "%20" does not turn into a space.
    EXPECT_EQ(Clipboard::text(), QStringLiteral("https://zoom.us/j/123?pwd=a%20b#frag"));

    Clipboard::copy(QStringLiteral("Join: https://zoom.us/j/123"), link);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{link});
    EXPECT_EQ(Clipboard::text(), QStringLiteral("Join: https://zoom.us/j/123"));

    // An empty text without a link must also clear away the earlier text.
    Clipboard::copy(QString());
    EXPECT_EQ(Clipboard::text(), QString());
}
