#pragma once

// Finds the first date phrase in a typed line and says when it is: "Fri 1pm",
// "tomorrow at noon", "Mon to Wed", "May 5th 2-4pm", "2026-05-12", "in 3
// days". English words; numeric dates in the order of the calendar's locale.
//
// What it takes, and only in forms the quick-entry parser's own patterns see
// as times, dates and ranges, so that every time it reads is also reported
// as a time and none is lost on the way:
//
//   times      "1pm", "1 PM", "1:30 p.m.", "13:30", "at 3", "noon",
//              "midnight"; a day part after a day: "tomorrow morning",
//              "Friday evening", "this afternoon", "tonight"
//   time spans "2-4pm", "2 to 4pm", "from 2:30 to 4", "10am–noon",
//              "2pm until 5pm" (a start without am/pm only before "-", "–"
//              or "to"; the end is always a full time)
//   days       "today", "tomorrow", "yesterday", "the day after tomorrow",
//              "the day before yesterday" ("the" may be left out);
//              weekdays, full or short ("Fri", "Thurs."), with "this",
//              "next" or "last";
//              "May 5", "5th of May", "May 5, 2027", "the 5th of May",
//              "May the 5th"; "5/12", "5/12/26" (in the locale's order; "."
//              too where the locale writes it); "2026-05-12";
//              a day of the month: "the 5th", "the 1st of the month", "the
//              1st of next month", "Friday the 13th";
//              ordinals in words with their month: "the first of January",
//              "January the second", "twenty-first of June", "the tenth of
//              the month" ("the second" alone is no day);
//              "in 3 days", "in two weeks", "in a fortnight", "2 days ago"
//   day spans  "Mon to Wed", "May 5-7", "5–7 May", "Dec 30 - Jan 2",
//              "the 5th to the 7th", "the 5th-7th", "Fri 9am - Sun 5pm"
//   leading    "on", "by" (before a day), "at", "@" (before a time), "from";
//              "the" before the days above that take it
//
// Phrases are whole words: "Wedding", "maybe", "market", "Check-in 2 days",
// "Room 3", "Sprint 12" and "Table for 4" hold no date. An ordinal without
// its month is a day only after "the" and only where the next word is not
// one it describes: "2nd round", "the 5th floor" and "the 3rd day" hold no
// date, "the 5th at 3pm" and "the 5th with Sam" do. The lowercase
// "sun", "sat" and "wed" count as weekdays only after "this", "next",
// "last", "on", "by" or "from", or before a time; capitalised they always do.
//
// How words become moments, against `now` in the calendar's zone:
// - A bare or "this" weekday is the next such day from today on (today
//   included); "next" is a week after that; "last" the latest before today.
// - A day and month without a year is the next such day from today on.
// - A day of the month without its month is the next day with that number
//   from today on: this month, else the next month that has it ("the 31st"
//   in April is May 31; late in December "the 5th" is in January).
// - An hour without am/pm: typed with one digit from 1 to 7 it is in the
//   afternoon ("at 3", "1:30"), otherwise as typed ("at 9", "07:30",
//   "13:00"); after "evening", "afternoon" or "tonight" every hour up to 11
//   is in the afternoon or evening, after "morning" as typed. A span's start
//   without am/pm is the latest reading before its end ("2-4pm" is 14:00).
// - Day parts: morning 09:00, afternoon 14:00, evening 18:00, tonight 20:00.
// - A time span that ends at or before its start ends on the next day.
// - A day without a time starts at the first instant of the day; a wall time
//   that the day skips becomes the next one that exists, a repeated one the
//   first. Seconds are always 0.
//
// The recogniser is a value; it keeps no state between calls.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

#include "platform/format/CalendarContext.h"

namespace quillet {

// The first date phrase of a text.
struct DateMatch {
    // When the phrase starts.
    QDateTime date;
    // Where the phrase lies in the text, in UTF-16 units.
    qsizetype position = 0;
    qsizetype length = 0;
    // Seconds from `date` to the end of a span; 0 for a single moment.
    double duration = 0;

    friend bool operator==(const DateMatch&, const DateMatch&) = default;
};

// The order in which a locale writes day, month and year in figures.
enum class NumericDateOrder { monthDayYear, dayMonthYear, yearMonthDay };

class DateRecognizer {
public:
    // Reads days and times in `calendar`'s zone (dates are Gregorian,
    // whatever calendar system it uses) and numeric dates in the order of its
    // locale.
    explicit DateRecognizer(const format::CalendarContext& calendar);

    // The leftmost date phrase of `text` (the longest reading at that
    // place), or none.
    std::optional<DateMatch> firstMatch(QStringView text, const QDateTime& now) const;

    NumericDateOrder numericOrder() const { return order_; }
    // Whether "." separates numeric dates as well as "/" ("5.12.").
    bool acceptsDotDates() const { return dotDates_; }

private:
    format::CalendarContext calendar_;
    NumericDateOrder order_ = NumericDateOrder::monthDayYear;
    bool dotDates_ = false;
};

}  // namespace quillet
