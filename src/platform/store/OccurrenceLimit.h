#pragma once

// How much of a series one reading gives at most, for series that repeat
// faster than anyone reads them (FREQ=SECONDLY without an end gives 86,400
// occurrences a day): at most one occurrence in each minute counted from the
// series' start, whose own first occurrence stays exact, and at most 1,440
// occurrences on one local day, whatever the rules say. A series that
// repeats at most once a minute loses nothing but occurrences past the
// 1,440th of a day (a MINUTELY series on the day clocks go back).
//
// The cut depends on the series alone, never on the window read, so two
// readings of the same series give the same occurrences where they meet: the
// minutes are counted from DTSTART, and a reading that starts later begins
// its count at the local midnight before its window.
//
// One object per reading of one series; not shared between threads.

#include <QDate>
#include <QTimeZone>
#include <QtGlobal>
#include <unordered_map>

namespace quillet::store {

class OccurrenceLimit {
public:
    static constexpr qint64 kMinuteMs = 60000;
    static constexpr int kMostPerDay = 1440;

    // `firstMs`: the instant of the series' first occurrence (DTSTART); days
    // are those of `localZone`.
    OccurrenceLimit(qint64 firstMs, QTimeZone localZone);

    // The instances of another rule follow, in that rule's order. The first
    // occurrence counts as every rule's, so a rule's instance in its minute
    // is left out.
    void startRule();
    // Whether an instance of the current rule at `ms` is the rule's first in
    // its minute (else it is left out).
    bool takesMinute(qint64 ms);
    // Whether an occurrence at `ms` still fits its local day; when it does
    // it is counted.
    bool takesDay(qint64 ms);

    // Where a rule may go on after an instance at `ms`: the start of the
    // following minute (counted from the first occurrence).
    qint64 nextMinute(qint64 ms) const;
    // The start of the local day after the one that holds `ms`.
    qint64 nextDay(qint64 ms);
    // The start of the local day that holds `ms`.
    qint64 dayStart(qint64 ms);

    // A rule's instances were passed over without being asked about (they
    // lay in a minute already taken).
    void noteCut() { cut_ = true; }
    // Something was left out.
    bool isCut() const { return cut_; }

private:
    qint64 minuteOf(qint64 ms) const;
    void findDay(qint64 ms);

    qint64 firstMs_;
    QTimeZone zone_;
    qint64 lastMinute_ = 0;
    // The local day found last: [dayStart_, dayEnd_).
    qint64 dayStart_ = 0;
    qint64 dayEnd_ = 0;
    std::unordered_map<qint64, int> perDay_;  // by the day's start
    bool cut_ = false;
};

}  // namespace quillet::store
