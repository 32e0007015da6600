// The agenda's time column: the times it may show and the width that fits
// the widest of them in the desktop's font.

#include "agenda/TimeColumn.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

format::CalendarContext calendarIn(const char* locale, const char* zone = "Europe/Berlin") {
    return format::CalendarContext(QString::fromLatin1(zone), QString::fromLatin1(locale));
}

TEST(TimeColumn, ListsEveryMinuteOfADayAsTheRowsWriteIt) {
    const struct {
        const char* locale;
        const char* zone;
        QString first, noon, late, last;
    } cases[] = {
        {"en_US", "Europe/Berlin", "12:00\u202FAM", "12:00\u202FPM", "10:30\u202FPM", "11:59\u202FPM"},
        {"de_DE", "Europe/Berlin", "00:00", "12:00", "22:30", "23:59"},
        // A zone whose clocks skip an hour on some day changes nothing: the
        // list is of wall times.
        {"en_US", "America/New_York", "12:00\u202FAM", "12:00\u202FPM", "10:30\u202FPM", "11:59\u202FPM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QStringList times = TimeColumn::times(calendarIn(c.locale, c.zone));
        ASSERT_EQ(times.size(), 24 * 60);
        EXPECT_EQ(times.first(), c.first);
        EXPECT_EQ(times[12 * 60], c.noon);
        EXPECT_EQ(times[22 * 60 + 30], c.late);
        EXPECT_EQ(times.last(), c.last);
        EXPECT_EQ(QSet<QString>(times.begin(), times.end()).size(), times.size()) << "every minute once";
    }
}

TEST(TimeColumn, StartsAreMediumTwelveAndEndsRegularEleven) {
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSize(20);
    base.setWeight(QFont::Bold);
    const QFont start = TimeColumn::startFont(base);
    const QFont end = TimeColumn::endFont(base);
    EXPECT_EQ(start.pixelSize(), 12);
    EXPECT_EQ(start.weight(), QFont::Medium);
    EXPECT_EQ(end.pixelSize(), 11);
    EXPECT_EQ(end.weight(), QFont::Normal);
    EXPECT_EQ(start.family(), base.family());
    EXPECT_EQ(end.family(), base.family());
}

// The column keeps its 47 while every time fits, and otherwise takes the
// whole number of points that the widest start or end needs, no more.
TEST(TimeColumn, WidensOnlyAsFarAsTheWidestTimeNeeds) {
    const QFont base;
    const QFont start = TimeColumn::startFont(base);
    const QFont end = TimeColumn::endFont(base);
    const auto widest = [&](const QStringList& times) {
        qreal w = 0;
        for (const QString& t : times) w = std::max({w, TimeColumn::textWidth(t, start), TimeColumn::textWidth(t, end)});
        return w;
    };
    const QStringList fits{QStringLiteral("9:05")};
    ASSERT_LT(widest(fits), 47);
    EXPECT_EQ(TimeColumn::width(fits, base), 47);
    EXPECT_EQ(TimeColumn::width(QStringList{}, base), 47);

    const QStringList wide{QStringLiteral("9:05"), QStringLiteral("12:00\u202FPM 12:00\u202FPM"), QStringLiteral("1:00")};
    const qreal needed = widest(wide);
    ASSERT_GT(needed, 47);
    const qreal column = TimeColumn::width(wide, base);
    EXPECT_EQ(column, std::round(column)) << "whole points";
    EXPECT_GE(column, needed);
    EXPECT_LT(column - 1, needed);

    // The same for the locales' own times in the desktop's font, whatever it
    // is: nothing is cut, and nothing is wider than it must be.
    for (const char* locale : {"en_US", "de_DE", "ja_JP", "ar_EG"}) {
        SCOPED_TRACE(locale);
        const format::CalendarContext calendar = calendarIn(locale);
        const QStringList times = TimeColumn::times(calendar);
        const qreal width = TimeColumn::width(calendar);
        EXPECT_GE(width, 47);
        EXPECT_GE(width, widest(times));
        if (width > 47) {
            EXPECT_LT(width - 1, widest(times));
        }
    }
}

// The widths are those of a line of text: a wider text is wider, and the
// start's font is at least as wide as the end's.
TEST(TimeColumn, MeasuresTextsOnOneLine) {
    const QFont start = TimeColumn::startFont();
    const QFont end = TimeColumn::endFont();
    const QString noon = QStringLiteral("12:00\u202FPM");
    EXPECT_EQ(TimeColumn::textWidth(QString(), start), 0);
    EXPECT_GT(TimeColumn::textWidth(noon, start), TimeColumn::textWidth(QStringLiteral("12:00"), start));
    EXPECT_GT(TimeColumn::textWidth(noon, start), TimeColumn::textWidth(noon, end));
    EXPECT_NEAR(TimeColumn::textWidth(noon + noon, start), 2 * TimeColumn::textWidth(noon, start), 1.0);
}

}  // namespace
}  // namespace quillet
