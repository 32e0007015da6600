#pragma once

// The rule-based reading of one typed quick-entry line ("Lunch Fri 1pm",
// "remind me to call the dentist in 2 hours", "Offsite Mon to Wed"): a
// cleaned title and the facts about date, time, duration and kind.
//
// The parser cuts out what its own patterns read (a reminder prefix, a "for
// 30 min" duration, an "in 20 minutes" start), asks a date recogniser for the
// first date phrase of what is left, reads facts about that phrase with its
// patterns, and replaces the phrase by a space; the rest becomes the title.
// It keeps no state between calls and never fails.
//
// Patterns match with Unicode rules: \b, \d and \s see letters, digits and
// spaces of every script (so "Straße3pm" holds no time, and a no-break space
// separates "3" from "pm"), and (?i) folds case by Unicode. Positions are
// UTF-16 indices of the QString.

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <functional>
#include <optional>

#include "platform/format/CalendarContext.h"
#include "quickentry/DateRecognizer.h"

namespace quillet {

class DateTextParser {
public:
    struct Result {
        // What is left of the text once the recognised parts are cut out,
        // cleaned; for a reminder also capitalised.
        QString title;
        // When the date phrase says; none without one.
        std::optional<QDateTime> start;
        // The date phrase names a time of day.
        bool hasTime = false;
        // Whole minutes from a "for" phrase, else from a time span of the
        // date phrase; 0 … 10080.
        std::optional<int> durationMinutes;
        // The text began with a reminder prefix and more text followed it.
        bool isReminder = false;
        // The typed text without the reminder prefix (the typed text itself
        // when there is none); what the language model is asked about.
        QString body;
        // The date phrase names a time and no day, and does not say "tonight".
        bool isTimeOnly = false;
        // For a span of days without a time: its length in whole days, ≤ 366.
        std::optional<int> rangeDays;
        // `durationMinutes` came from the date phrase's time span.
        bool durationIsFromDate = false;
        // The date phrase names a month, a four-digit year or a day and
        // month in figures.
        bool namesExplicitDate = false;
        // Seconds from now to the start, from "in 20 minutes" and the like;
        // > 0 and at most 10080 minutes.
        std::optional<double> startsIn;

        friend bool operator==(const Result&, const Result&) = default;
    };

    // Finds the first date phrase of a text against `now`. Position and
    // length are UTF-16 units of the text.
    using Recognizer = std::function<std::optional<DateMatch>(const QString& text, const QDateTime& now)>;

    // Reads dates with a DateRecognizer in the user's current calendar, taken
    // afresh at every parse (it follows changes of zone and locale).
    DateTextParser();
    // Reads dates with a DateRecognizer in `calendar`.
    explicit DateTextParser(const format::CalendarContext& calendar);
    // Reads dates with any recogniser (tests give scripted ones).
    explicit DateTextParser(Recognizer recognizer);

    // Reads `text` (used as given, not trimmed). `now` reaches only the
    // date recogniser.
    Result parse(const QString& text, const QDateTime& now) const;

    // The relative-start pattern, with the named groups amount, unit, half
    // and minutes.
    const QRegularExpression& startsInPattern() const { return startsInPattern_; }

private:
    QRegularExpression startsInPattern_;
    Recognizer recognizer_;
};

// The connector words that are dropped from both ends of a title: "at",
// "on", "for", "from", "by", "this", "next", "the", "@", "-", "–".
bool isConnectorWord(const QString& lowercaseWord);

// Splits at white space, drops connector words from the end and then from
// the start, and joins the rest with single spaces.
QString cleanTitle(const QString& text);

}  // namespace quillet
