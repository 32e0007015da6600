#pragma once

// Turns the parsed components of one item file into the occurrences that
// overlap a window: RRULE and RDATE instances (SimpleRecurrence for plain
// rules of days, StepRecurrence for plain rules of seconds and minutes,
// libical's recurrence iterator for the rest), less EXDATEs, with
// each override (RECURRENCE-ID) in place of the instance it replaces.
// Occurrences come in order of start, then of occurrence date.
//
// A series gives at most one occurrence in each minute from its start and at
// most 1,440 on one local day (OccurrenceLimit): a rule that repeats every
// second is read once a minute, its first occurrence exact. The first
// reading that cuts a series logs it.
//
// Overlap: start < window end, and end > window start; an occurrence of zero
// length overlaps when its start lies in the window. All-day occurrences
// start at local midnight of their first day and end at 23:59:59 local on
// their last day.

#include "platform/store/IcsFile.h"

#include <vector>

namespace quillet::store {

class StoreZones;

// How repetition rules are expanded: plain DAILY and WEEKLY rules by
// SimpleRecurrence, plain MINUTELY and SECONDLY ones by StepRecurrence and
// the rest by libical's iterator, or every rule by libical (to compare).
enum class RuleExpansion { Fast, LibicalOnly };

// Appends to `out`. `maxPerSeries` bounds the instances that libical's
// iterator may give for a single rule in one call (a rule whose instances
// the limit mostly leaves out, walked from far before the window).
void expandOccurrences(const ParsedFile& file, qint64 windowStartMs, qint64 windowEndMs, StoreZones& zones,
                       std::vector<StoreEvent>& out, int maxPerSeries = 100000,
                       RuleExpansion rules = RuleExpansion::Fast);

// The first occurrence of the item `uid` of a file: its master's own start,
// or the earliest override when the file holds only overrides.
std::optional<StoreEvent> firstOccurrence(const ParsedFile& file, const QString& uid, StoreZones& zones);

}  // namespace quillet::store
