// The copy button's confirmation on the fake clock: the clipboard, the
// announcement, and the checkmark held until 1.5 s after the last click.

#include "editing/CopyConfirmation.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimeZone>

#include "kit/Announcer.h"
#include "platform/app/FakeTime.h"

namespace quillet {
namespace {

using std::chrono::milliseconds;

// Follows a click on the copy button from the clipboard and the announcement to the checkmark,
// which a fake clock lets the tests time to the millisecond. The clock is declared first because
// the announcer and the confirmation are built from it, and members are initialised in declaration
// order. The spy is in place before a test copies, so its count covers that test's changes alone.
struct CopyFixture : testing::Test {
    FakeTime time{QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone("Europe/Berlin"))};
    Announcer announcer{time};
    CopyConfirmation confirmation{time, announcer};
    QSignalSpy changes{&confirmation, &CopyConfirmation::copiedChanged};
    const QUrl link{QStringLiteral("https://zoom.us/j/85512345678?pwd=a%20B.1#frag")};
};

TEST_F(CopyFixture, OneClickCopiesAnnouncesAndHoldsTheCheckmark) {
    EXPECT_FALSE(confirmation.copied());
    confirmation.copy(link);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{link});
    // The text form keeps "%20" encoded, so a pasted link is the same as the one copied.
    EXPECT_EQ(data->text(), QStringLiteral("https://zoom.us/j/85512345678?pwd=a%20B.1#frag"));
    EXPECT_EQ(announcer.announcements(), QStringList{QStringLiteral("Copied")});
    EXPECT_TRUE(confirmation.copied());
    EXPECT_EQ(changes.count(), 1);

    // One millisecond short of the period, then exactly on it, to pin the limit at 1500 ms.
    time.advance(milliseconds(1499));
    EXPECT_TRUE(confirmation.copied());
    time.advance(milliseconds(1));
    EXPECT_FALSE(confirmation.copied());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(CopyFixture, ASecondClickRestartsThePeriod) {
    confirmation.copy(link);
    time.advance(milliseconds(1000));
    const QUrl other(QStringLiteral("https://meet.google.com/abc-defg-hij"));
    confirmation.copy(other);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), other.toString());
    // A click is announced even while the checkmark from the one before is still showing.
    EXPECT_EQ(announcer.announcements(), (QStringList{QStringLiteral("Copied"), QStringLiteral("Copied")}));

    // The first click's reset comes at 1.5 s and finds a newer stamp.
    time.advance(milliseconds(500));
    EXPECT_TRUE(confirmation.copied());
    time.advance(milliseconds(999));  // 2.499 s after the first click
    EXPECT_TRUE(confirmation.copied());
    time.advance(milliseconds(1));  // 2.5 s
    EXPECT_FALSE(confirmation.copied());
    // The second click found the checkmark already on, so it emitted no change of its own.
    EXPECT_EQ(changes.count(), 2);  // on, then off once
}

TEST(CopyConfirmation, Texts) {
    EXPECT_EQ(CopyConfirmation::helpText(), QStringLiteral("Copy link"));
    EXPECT_EQ(CopyConfirmation::accessibilityLabel(), QStringLiteral("Copy meeting link"));
    EXPECT_EQ(CopyConfirmation::announcement(), QStringLiteral("Copied"));
}

}  // namespace
}  // namespace quillet
