// The time chip's editable field: its shape in several locales, typing
// that writes a segment only once it is complete or left, stepping without
// carrying, the day period, a lower bound and a skipped hour.

#include "editing/TimeField.h"

#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimeZone>

namespace quillet {
namespace {

using Kind = TimeField::Kind;

const QTimeZone kBerlin("Europe/Berlin");

QDateTime at(int day, int hour, int minute, int second = 0, int month = 3) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), kBerlin);
}

format::CalendarContext calendar(const char* locale) {
    return format::CalendarContext(QStringLiteral("Europe/Berlin"), QString::fromLatin1(locale));
}

// A field whose owner writes every edit back, as the chip does.
struct Field {
    explicit Field(const char* locale, const QDateTime& date) : field(calendar(locale)) {
        field.setDate(date);
        QObject::connect(&field, &TimeField::edited, &field, [this](const QDateTime& d) {
            writes << d;
            field.setDate(d);
        });
    }
    // Types each character; false when one was refused.
    bool type(const QString& text) {
        for (const QChar c : text)
            if (!field.type(QString(c))) return false;
        return true;
    }
    TimeField field;
    QList<QDateTime> writes;
};

TEST(TimeField, TakesItsShapeFromTheLocalesPattern) {
    struct Case {
        const char* locale;
        const char* text;  // 14:05 on 10 March
        QList<Kind> segments;
        QChar cycle;
    };
    const Case cases[] = {
        {"en_US", "2:05\u202FPM", {Kind::hour, Kind::minute, Kind::dayPeriod}, QLatin1Char('h')},
        {"de_DE", "14:05", {Kind::hour, Kind::minute}, QLatin1Char('H')},
        {"en_GB", "14:05", {Kind::hour, Kind::minute}, QLatin1Char('H')},
        {"fi_FI", "14.05", {Kind::hour, Kind::minute}, QLatin1Char('H')},
        {"ko_KR", "\uC624\uD6C4 2:05", {Kind::dayPeriod, Kind::hour, Kind::minute}, QLatin1Char('h')},
        {"ja_JP", "14:05", {Kind::hour, Kind::minute}, QLatin1Char('H')},
    };
    for (const Case& c : cases) {
        TimeField field(calendar(c.locale));
        field.setDate(at(10, 14, 5));
        EXPECT_EQ(field.text(), QString::fromUtf8(c.text)) << c.locale;
        EXPECT_EQ(field.layout().segments(), c.segments) << c.locale;
        EXPECT_EQ(field.layout().hourCycle, c.cycle) << c.locale;
    }
}

TEST(TimeField, ReadsQuotedLiteralsOfAPattern) {
    const auto layout = TimeField::Layout::fromPattern(QStringLiteral("HH'h'mm 'o''clock'"), "AM", "PM");
    const QList<TimeField::Part> expected{{Kind::hour, {}},
                                          {Kind::literal, QStringLiteral("h")},
                                          {Kind::minute, {}},
                                          {Kind::literal, QStringLiteral(" o'clock")}};
    EXPECT_EQ(layout.parts, expected);
    EXPECT_EQ(TimeField::Layout::fromPattern(QStringLiteral("H''mm"), "", "").parts[1].literal, QStringLiteral("'"));
}

TEST(TimeField, TypingWritesASegmentOnlyWhenItIsComplete) {
    struct Case {
        const char* locale;
        QDateTime from;
        const char* typed;
        QList<QDateTime> writes;  // every write, in order
        const char* shown;
    };
    const Case cases[] = {
        // "1" may begin "14": nothing is written until the "4".
        {"de_DE", at(10, 9, 30), "14", {at(10, 14, 30)}, "14:30"},
        // "3" cannot begin an hour of the 24-hour clock: written at once,
        // and the focus moves to the minute, where "07" is complete.
        {"de_DE", at(10, 9, 30), "307", {at(10, 3, 30), at(10, 3, 7)}, "03:07"},
        {"de_DE", at(10, 9, 30), "2345", {at(10, 23, 30), at(10, 23, 45)}, "23:45"},
        // A digit that cannot continue starts the segment afresh: "2", then
        // "9" (no hour 29), which alone is complete.
        {"de_DE", at(10, 11, 30), "29", {at(10, 9, 30)}, "09:30"},
        // The 12-hour clock keeps the day period: 1 then 0 is 10 in the
        // afternoon; "2" alone is complete.
        {"en_US", at(10, 14, 5), "10", {at(10, 22, 5)}, "10:05\u202FPM"},
        {"en_US", at(10, 9, 5), "2", {at(10, 2, 5)}, "2:05\u202FAM"},
        {"en_US", at(10, 9, 5), "126", {at(10, 0, 5), at(10, 0, 6)}, "12:06\u202FAM"},
        // The minute's "6" is complete ("60" is no minute).
        {"en_US", at(10, 9, 5), "26", {at(10, 2, 5), at(10, 2, 6)}, "2:06\u202FAM"},
    };
    for (const Case& c : cases) {
        Field f(c.locale, c.from);
        ASSERT_TRUE(f.type(QString::fromLatin1(c.typed))) << c.locale << " " << c.typed;
        EXPECT_EQ(f.writes, c.writes) << c.locale << " " << c.typed;
        EXPECT_EQ(f.field.text(), QString::fromUtf8(c.shown)) << c.locale << " " << c.typed;
    }
}

TEST(TimeField, AHalfTypedSegmentShowsAndIsWrittenWhenLeft) {
    Field f("de_DE", at(10, 9, 30));
    ASSERT_TRUE(f.type(QStringLiteral("1")));
    EXPECT_TRUE(f.writes.isEmpty()) << "no 01:30 on the way to 14:30";
    EXPECT_EQ(f.field.segmentText(0), QStringLiteral("1"));
    EXPECT_EQ(f.field.text(), QStringLiteral("1:30"));
    EXPECT_TRUE(f.field.backspace());
    EXPECT_EQ(f.field.text(), QStringLiteral("09:30"));
    ASSERT_TRUE(f.type(QStringLiteral("1")));
    EXPECT_TRUE(f.field.moveFocus(1));
    EXPECT_EQ(f.writes, (QList<QDateTime>{at(10, 1, 30)}));
    EXPECT_EQ(f.field.focusedSegment(), 1);

    // The minute's "4" waits; losing the keyboard writes it.
    ASSERT_TRUE(f.type(QStringLiteral("4")));
    EXPECT_EQ(f.writes.size(), 1);
    f.field.commit();
    EXPECT_EQ(f.writes.last(), at(10, 1, 4));
    EXPECT_FALSE(f.field.moveFocus(1)) << "the last segment leaves Right to the surroundings";
    EXPECT_FALSE(f.field.type(QStringLiteral("x")));
}

TEST(TimeField, StepsWithoutCarryingAndKeepsTheDayAndSeconds) {
    Field f("de_DE", at(10, 23, 59, 20));
    EXPECT_TRUE(f.field.step(1));
    EXPECT_EQ(f.writes.last(), at(10, 0, 59, 20)) << "the hour wraps on the same day";
    f.field.setFocusedSegment(1);
    EXPECT_TRUE(f.field.step(1));
    EXPECT_EQ(f.writes.last(), at(10, 0, 0, 20)) << "the minute wraps without moving the hour";
    EXPECT_TRUE(f.field.step(-1));
    EXPECT_EQ(f.writes.last(), at(10, 0, 59, 20));
}

TEST(TimeField, TheDayPeriodTurnsByItsLetterOrByAStep) {
    Field f("en_US", at(10, 9, 15));
    f.field.setFocusedSegment(2);
    EXPECT_TRUE(f.field.type(QStringLiteral("p")));
    EXPECT_EQ(f.writes.last(), at(10, 21, 15));
    EXPECT_TRUE(f.field.type(QStringLiteral("P")));
    EXPECT_EQ(f.writes.size(), 1) << "already in the afternoon";
    EXPECT_TRUE(f.field.step(-1));
    EXPECT_EQ(f.writes.last(), at(10, 9, 15));
    EXPECT_FALSE(f.field.type(QStringLiteral("7")));
}

TEST(TimeField, TheEndTimeVariantRaisesAnEarlierTimeToItsBound) {
    Field f("de_DE", at(10, 15, 0));
    f.field.setLowerBound(at(10, 14, 10, 20));
    ASSERT_TRUE(f.type(QStringLiteral("09")));
    EXPECT_EQ(f.writes.last(), at(10, 14, 10, 20));
    ASSERT_TRUE(f.type(QStringLiteral("45")));
    EXPECT_EQ(f.writes.last(), at(10, 14, 45, 20)) << "a later time stands";

    // Without a bound any time is taken.
    Field plain("de_DE", at(10, 15, 0));
    ASSERT_TRUE(plain.type(QStringLiteral("09")));
    EXPECT_EQ(plain.writes.last(), at(10, 9, 0));
}

TEST(TimeField, AWallTimeTheDaySkipsBecomesTheNextExistingOne) {
    Field f("de_DE", at(29, 1, 30));
    ASSERT_TRUE(f.type(QStringLiteral("02")));
    EXPECT_EQ(f.writes.last(), QDateTime::fromString(QStringLiteral("2026-03-29T01:00:00Z"), Qt::ISODate));
}

}  // namespace
}  // namespace quillet
