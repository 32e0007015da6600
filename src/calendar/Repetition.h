#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <array>
#include <optional>
#include <vector>

namespace quillet {

namespace format {
class CalendarContext;
}
namespace store {
struct RecurrenceRule;
}

// The repeat choice of an event as the editor offers it. `custom` stands for
// rules that say more than one of the simple choices can express.
enum class Repetition { never, daily, weekly, monthly, yearly, custom };

inline constexpr std::array<Repetition, 6> kAllRepetitions = {
    Repetition::never, Repetition::daily, Repetition::weekly, Repetition::monthly, Repetition::yearly,
    Repetition::custom,
};

inline size_t qHash(Repetition repetition, size_t seed = 0) {
    return ::qHash(static_cast<int>(repetition), seed);
}

// Classifies an event's recurrence rules (empty: it does not repeat).
// `start` is the event's start; weekday, day and month are read from it in
// a Gregorian calendar in `calendar`'s time zone (only the zone is used).
Repetition repetitionFromRules(const std::vector<store::RecurrenceRule>& rules, const QDateTime& start,
                               const format::CalendarContext& calendar);

// A bound on the date of the last occurrence of a series that ends after a
// count: `first` (the first occurrence) advanced count + 1 times by the
// longest gap the rule allows between two occurrences, in a Gregorian
// calendar in `calendar`'s time zone. None for a series that ends on a date
// or never, for a rule too irregular to bound, and when the date would lie
// beyond the calendar's range.
std::optional<QDateTime> recurrenceHorizon(const store::RecurrenceRule& rule, const QDateTime& first,
                                           const format::CalendarContext& calendar);

// True when `list` holds exactly one number and it equals `component`; an
// absent component never matches.
bool matchesSingle(const std::vector<int>& list, std::optional<int> component);

}  // namespace quillet
