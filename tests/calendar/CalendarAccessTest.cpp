/*
 * Checks the plain value code around calendars: access mapping, grouping and sorting, and the
 * small value shown for a calendar that can be picked. Store calendars are built in memory by a
 * helper, passed through the functions under test, and reduced to identifier lists for comparison.
 * The sort that orders titles is tested alone and again through grouping. Tests share no state, so
 * they can run in any order. The last one draws an image and samples its pixels at two scales.
 */
#include "calendar/CalendarAccess.h"
#include "calendar/CalendarChoice.h"

#include "calendar/StoreValues.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using store::StoreCalendar;
using store::StoreSource;

StoreCalendar inAccount(const char* identifier, const char* title, const StoreSource& source) {
    return test::calendar(QString::fromUtf8(identifier), QString::fromUtf8(title), QColor(Qt::gray), true, source);
}

// Keeps list order, so one comparison checks both which calendars are present and how they are
// sorted.
QStringList identifiers(const QList<StoreCalendar>& calendars) {
    QStringList result;
    for (const StoreCalendar& c : calendars) result.append(c.identifier);
    return result;
}

TEST(CalendarAccess, FromTheStoresStatus) {
    EXPECT_EQ(accessFromStatus(store::AccessStatus::NotDetermined), CalendarAccess::notDetermined);
    EXPECT_EQ(accessFromStatus(store::AccessStatus::Granted), CalendarAccess::granted);
    EXPECT_EQ(accessFromStatus(store::AccessStatus::Denied), CalendarAccess::denied);
}

// The path is normalised before its parent is taken: "/home/u/x/../calendars" gives "/home/u", and
// a trailing slash does not make the store its own parent. A store directly under the root yields
// "/", not an empty path.
TEST(CalendarAccess, PrivacyFolderIsTheStoreOrTheFolderAboveIt) {
    const struct {
        const char* root;
        CalendarAccess access;
        const char* folder;
    } cases[] = {
        {"/home/u/.local/share/calendars", CalendarAccess::granted, "/home/u/.local/share/calendars"},
        {"/home/u/.local/share/calendars/", CalendarAccess::granted, "/home/u/.local/share/calendars"},
        {"/home/u/.local/share/calendars/", CalendarAccess::denied, "/home/u/.local/share"},
        {"/home/u/x/../calendars", CalendarAccess::notDetermined, "/home/u"},
        {"/calendars", CalendarAccess::denied, "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(privacySettingsFolder(QString::fromUtf8(c.root), c.access), QString::fromUtf8(c.folder)) << c.root;
    }
}

// The input mixes the accounts and starts with iCloud, so neither grouping nor group order can
// come from input order. Groups follow their titles without regard to case: by character code "On
// My Computer" would come before "iCloud".
TEST(CalendarGroups, GroupsByAccountAndSortsByTitle) {
    const StoreSource icloud{QStringLiteral("icloud"), QStringLiteral("iCloud")};
    const StoreSource exchange{QStringLiteral("exchange"), QStringLiteral("Exchange")};
    const StoreSource local{QString(), QStringLiteral("On My Computer")};
    const std::vector<StoreCalendar> calendars = {
        inAccount("icloud/p10", "Project 10", icloud),
        inAccount("exchange/work", "Work", exchange),
        inAccount("icloud/p9", "Project 9", icloud),
        inAccount("home", "home", local),
        inAccount("exchange/cal", "Calendar", exchange),
        inAccount("icloud/family", "family", icloud),
    };
    const QList<CalendarGroup> groups = groupCalendars(calendars);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, u"exchange");
    EXPECT_EQ(groups[0].title, u"Exchange");
    EXPECT_EQ(identifiers(groups[0].calendars), (QStringList{"exchange/cal", "exchange/work"}));
    EXPECT_EQ(groups[1].id, u"icloud");
    EXPECT_EQ(groups[1].title, u"iCloud");
    // Digits by value, letter case not deciding.
    EXPECT_EQ(identifiers(groups[1].calendars), (QStringList{"icloud/family", "icloud/p9", "icloud/p10"}));
    // The local source has a null identifier, which compares equal to the empty string and still
    // forms a group of its own.
    EXPECT_EQ(groups[2].id, u"");
    EXPECT_EQ(groups[2].title, u"On My Computer");
    EXPECT_EQ(identifiers(groups[2].calendars), (QStringList{"home"}));
}

// The three "Shared" calendars arrive as 3, 2, 0, so a tie broken by identifier would show up as
// 0, 2, 3.
TEST(CalendarGroups, EqualTitlesKeepTheirOrder) {
    const StoreSource a{QStringLiteral("a"), QStringLiteral("Account")};
    QList<StoreCalendar> calendars = {
        inAccount("a/3", "Shared", a), inAccount("a/1", "Alpha", a), inAccount("a/2", "Shared", a),
        inAccount("a/0", "Shared", a),
    };
    sortByTitle(calendars);
    EXPECT_EQ(identifiers(calendars), (QStringList{"a/1", "a/3", "a/2", "a/0"}));

    const std::vector<StoreCalendar> listed(calendars.begin(), calendars.end());
    // Reversing the sorted list gives 0, 2, 3, 1. Grouping moves "Alpha" to the front and leaves
    // the rest in that new order, so it must sort stably too.
    EXPECT_EQ(identifiers(groupCalendars({listed.rbegin(), listed.rend()}).front().calendars),
              (QStringList{"a/1", "a/0", "a/2", "a/3"}));
}

TEST(CalendarGroups, SortsByTheRawTitle) {
    // "&amp;" reads "&" on screen, but the raw text decides the order.
    const StoreSource a{QStringLiteral("a"), QStringLiteral("Account")};
    QList<StoreCalendar> calendars = {inAccount("a/b", "B", a), inAccount("a/amp", "&amp;Z", a),
                                      inAccount("a/a", "A", a)};
    sortByTitle(calendars);
    EXPECT_EQ(identifiers(calendars), (QStringList{"a/amp", "a/a", "a/b"}));
}

TEST(CalendarGroups, NoCalendarsNoGroups) {
    EXPECT_TRUE(groupCalendars({}).isEmpty());
}

TEST(CalendarChoiceValue, FromTheStoreAndEquality) {
    const StoreSource google{QStringLiteral("ann@example.com"), QStringLiteral("ann@example.com")};
    const StoreCalendar cal =
        test::calendar(QStringLiteral("ann@example.com/work"), QStringLiteral("Work &amp; Play"), QColor(0x34, 0xc7, 0x59),
                       true, google);
    // The conversion decodes the title, turning "&amp;" into "&", whereas sorting works on the
    // undecoded text.
    const CalendarChoice choice = CalendarChoice::fromStore(cal);
    EXPECT_EQ(choice, (CalendarChoice{QStringLiteral("ann@example.com/work"), QStringLiteral("Work & Play"),
                                      QStringLiteral("ann@example.com"), QColor(0x34, 0xc7, 0x59)}));
    CalendarChoice recoloured = choice;
    // One step in the blue channel is enough to make two choices unequal, so a recoloured calendar
    // is noticed as a change.
    recoloured.color = QColor(0x34, 0xc7, 0x5a);
    EXPECT_NE(choice, recoloured);
    EXPECT_NE(qHash(choice), qHash(recoloured));
    EXPECT_EQ(qHash(choice), qHash(CalendarChoice::fromStore(cal)));
}

TEST(CalendarChoiceDot, ADiscOfEightPointsInATenPointSquare) {
    const CalendarChoice choice{QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("S"), QColor(0xff, 0x3b, 0x30)};
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage dot = choice.dot(ratio);
        // Stops here on a wrong size, since the samples below would then read the wrong pixels or
        // fall outside the image.
        ASSERT_EQ(dot.size(), QSize(10, 10) * ratio);
        EXPECT_EQ(dot.devicePixelRatio(), ratio);
        // Takes points and reads device pixels. At ratio 2, x = 9.5 becomes column 19, the last of
        // 20.
        const auto px = [&](qreal x, qreal y) { return dot.pixelColor(int(x * ratio), int(y * ratio)); };
        // Inside the disc: the colour, opaque.
        for (const QPointF p : {QPointF(5, 5), QPointF(2.2, 5), QPointF(7.6, 5), QPointF(5, 2.2), QPointF(5, 7.6)}) {
            EXPECT_EQ(px(p.x(), p.y()).rgba(), QColor(0xff, 0x3b, 0x30).rgba()) << p.x() << "," << p.y() << " @" << ratio;
        }
        // The inset ring and the corners stay transparent.
        for (const QPointF p : {QPointF(0, 0), QPointF(9.5, 9.5), QPointF(0.5, 5), QPointF(9.5, 5), QPointF(5, 0.5),
                                QPointF(5, 9.5), QPointF(1, 1), QPointF(8.5, 8.5)}) {
            EXPECT_EQ(px(p.x(), p.y()).alpha(), 0) << p.x() << "," << p.y() << " @" << ratio;
        }
    }
}

}  // namespace
}  // namespace quillet
