// The startup notification's texts: which identifiers pass, the launch's
// time in them, the remove message and its pieces.

#include <gtest/gtest.h>

#include "platform/windowing/StartupNotification.h"

namespace quillet {
namespace {

// The length limit is 256 bytes: 256 letters pass, 257 fail. The last bytes of "caf\xc3\xa9" are
// an accented letter in UTF-8, so a byte above plain ASCII is enough to refuse an identifier.
TEST(StartupNotification, IdentifiersArePrintableWithoutSpacesAndShort) {
    const struct {
        QByteArray identifier;
        bool valid;
    } cases[] = {
        {"gnome-shell-1234-host-quillet-0_TIME123456", true},
        {"launcher/1_TIME5", true},
        {"x", true},
        {"", false},
        {"with space", false},
        {"tab\there", false},
        {"new\nline", false},
        {"caf\xc3\xa9", false},
        {QByteArray(256, 'a'), true},
        {QByteArray(257, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(StartupNotification::isValidIdentifier(c.identifier), c.valid) << c.identifier.constData();
}

// The digits must run to the end of the identifier and fit in 32 unsigned bits, so 4294967295 is
// the largest time and one more gives 0. Zero also stands for no time at all.
TEST(StartupNotification, TheLaunchsTimeIsTheNumberAfterTheLastTime) {
    const struct {
        QByteArray identifier;
        quint32 time;
    } cases[] = {
        {"gnome-shell-1234-host-quillet-0_TIME123456", 123456},
        {"a_TIME1_TIME42", 42},
        {"a_TIME4294967295", 4294967295u},
        {"a_TIME4294967296", 0},  // beyond the server's clock
        {"a_TIME", 0},
        {"a_TIME12x", 0},
        {"a_TIME-12", 0},
        {"no time here", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StartupNotification::timestamp(c.identifier), c.time) << c.identifier.constData();
}

TEST(StartupNotification, TheRemoveMessageQuotesWhatNeedsIt) {
    EXPECT_EQ(StartupNotification::removeMessage("launch-1_TIME5"), QByteArray("remove: ID=launch-1_TIME5"));
    // A space is enough to bring the quotes in. Within them a quote or backslash gets a backslash
    // before it, so a"b\c is sent as "a\"b\\c".
    EXPECT_EQ(StartupNotification::removeMessage("a b"), QByteArray("remove: ID=\"a b\""));
    EXPECT_EQ(StartupNotification::removeMessage("a\"b\\c"), QByteArray("remove: ID=\"a\\\"b\\\\c\""));
}

// The message has 25 bytes: 20 fill the first piece, and the 5 of "TIME5" start the second, with
// 15 nuls behind them.
TEST(StartupNotification, AMessageGoesInPiecesOfTwentyBytesEndingInANul) {
    const QList<QByteArray> pieces = StartupNotification::messagePieces("remove: ID=launch-1_TIME5");
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0], QByteArray("remove: ID=launch-1_"));
    // The length is given because a QByteArray made from the bare literal would stop at the first
    // nul.
    EXPECT_EQ(pieces[1], QByteArray("TIME5\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20));
    // Exactly twenty bytes: the nul takes a piece of its own.
    const QList<QByteArray> even = StartupNotification::messagePieces(QByteArray(20, 'x'));
    ASSERT_EQ(even.size(), 2);
    EXPECT_EQ(even[1], QByteArray(20, '\0'));
    for (const QByteArray& piece : pieces + even) EXPECT_EQ(piece.size(), 20);
}

}  // namespace
}  // namespace quillet
