#pragma once

// Edits of a repeating item in its file: overrides, exclusions, ending a
// series, splitting it in two, moving its start, and advancing a repeating
// task to its next date.
//
// A series is the master component (RRULE / RDATE, no RECURRENCE-ID) and its
// overrides (same UID with RECURRENCE-ID). Occurrences are named by their
// occurrence date: the instant where the series places them, whatever an
// override did with them. New RECURRENCE-ID and EXDATE values are written in
// the value type and zone of the master's DTSTART, so that other programs
// match them to the instances they generate.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "platform/store/IcsDocument.h"
#include "platform/store/IcsTime.h"

namespace quillet::store {

// The components of one UID in a document.
struct ItemComponents {
    IcsComponent* calendar = nullptr;  // the VCALENDAR that holds the master
    IcsComponent* master = nullptr;    // null when the file holds only overrides
    std::vector<IcsComponent*> overrides;

    bool found() const { return master || !overrides.empty(); }
};

// Finds the components of `kind` ("VEVENT", "VTODO") whose UID is `uid`.
ItemComponents findItem(IcsDocument& doc, const QByteArray& kind, const QString& uid);

// True when the document holds items of other UIDs too (a file of several
// items, which only loses the one that is removed).
bool holdsOtherItems(IcsDocument& doc, const QString& uid);

// Removes every component of `uid` from the document.
void removeItem(IcsDocument& doc, const QString& uid);

class SeriesEdit {
public:
    SeriesEdit(ItemComponents item, ZoneResolver& zones);

    ItemComponents& item() { return item_; }

    // The master repeats (RRULE or RDATE).
    bool repeats() const;
    // DTSTART of the master.
    std::optional<TimeValue> start() const;
    // The occurrence date is the series' first (the master's own start).
    bool isFirstOccurrence(const QDateTime& occurrenceDate) const;

    // The override of that occurrence, if the file has one.
    IcsComponent* overrideAt(const QDateTime& occurrenceDate) const;
    // That override, made from the master when there is none yet: a copy of
    // the master without its repetition, with RECURRENCE-ID and the times of
    // the generated instance.
    IcsComponent& overrideFor(const QDateTime& occurrenceDate);

    // Excludes one occurrence: an EXDATE, and its override goes.
    void exclude(const QDateTime& occurrenceDate);

    // Ends the series just before the occurrence: UNTIL (a DATE for all-day
    // series, UTC otherwise, floating for floating ones) in place of COUNT
    // or a later UNTIL; later RDATEs, EXDATEs and overrides go.
    void endBefore(const QDateTime& occurrenceDate);

    // Makes the item a single event: RRULE, RDATE, EXDATE and every override
    // go.
    void dropRepetition();

    // The master's start moved from `oldStart` to its present DTSTART:
    // RECURRENCE-IDs, EXDATEs and (with `untilFollows`) a date-time UNTIL
    // move by the same wall-clock distance, in the master's present form, so
    // that they keep naming the same instances. A rule written by the same
    // edit keeps the UNTIL its writer chose.
    void followStart(const TimeValue& oldStart, bool untilFollows = true);

    // The new series from `occurrenceDate` on, as a document of its own
    // under `newUid`: the VCALENDAR's properties and VTIMEZONEs, the master
    // starting at the occurrence (a counted rule keeps the count that is
    // left), the EXDATEs, RDATEs and overrides from the occurrence on. This
    // series is not changed (callers end it with `endBefore`).
    IcsDocument splitOff(const IcsDocument& document, const QDateTime& occurrenceDate, const QString& newUid,
                         const QDateTime& now) const;

    // How many instances RRULE `rule` generates before `occurrenceDate`.
    int instancesBefore(const QByteArray& rule, const QDateTime& occurrenceDate) const;

private:
    struct Duration {
        bool days = false;
        qint64 amount = 0;  // days or seconds
        bool fromDuration = false;
    };
    std::optional<Duration> duration() const;
    void setTimesAt(IcsComponent& component, const QDateTime& occurrenceDate) const;

    ItemComponents item_;
    ZoneResolver& zones_;
};

// Advances a repeating VTODO whose current occurrence is done to its next
// one: DTSTART and DUE move to it (a counted rule counts down), absolute
// alarms move with them. False when the rule has no further occurrence.
bool advanceRepeatingTodo(IcsComponent& vtodo, ZoneResolver& zones);

}  // namespace quillet::store
