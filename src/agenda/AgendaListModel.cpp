/*
 * Flattens a list of agenda days into rows for a Qt item view and keeps them current as the days,
 * the clock, the calendar or the completed reminders change. An update keeps the sections whose
 * rows stay the same, splits others into single rows, matches old with new by key and applies the
 * difference as removals, moves and insertions, then signals the rows whose content changed. Row
 * values are cached under section serial and place. Row numbers are found through running sums
 * over the units, which must be marked stale whenever the units change.
 */
#include "agenda/AgendaListModel.h"

#include "agenda/DaySectionTexts.h"
#include "agenda/EventRowTexts.h"
#include "agenda/NowLine.h"
#include "agenda/ReminderRowTexts.h"
#include "agenda/RowDiff.h"
#include "agenda/TimeColumn.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

using Kind = AgendaListRow::Kind;

// A unit that stands for all rows of its section.
constexpr qsizetype kWholeSection = -2;
// Up to this many rows of days that come or go are compared row by row (an
// item that leaves one day for a new one moves); more, as on the first
// update, are inserted and removed whole.
constexpr qsizetype kComparedRowsOfNewDays = 2048;

// The kind is tested first because the place's index points into `reminders` only for a reminder;
// for an event it would index another list.
bool drawnCompleted(const AgendaDay& day, const DaySectionPlace& place, const QSet<QString>& completedIDs) {
    return place.kind == DaySectionEntry::Kind::reminder && !completedIDs.isEmpty() &&
           completedIDs.contains(day.reminders[place.index].id);
}

// What a unit is matched by across updates.
struct UnitKey {
    // The tag keeps keys from different number ranges apart: a section with serial 5 must not
    // match a header whose day is 5.
    enum class Tag : quint8 { section, header, line, item };
    Tag tag = Tag::section;
    QString id;          // line, item: the row identifier
    qint64 number = 0;   // section: its serial; header, line: the day; item: its occurrence

    // Must compare the same fields that qHash mixes, since equal keys have to hash alike.
    bool operator==(const UnitKey&) const = default;
};

size_t qHash(const UnitKey& key, size_t seed = 0) { return qHashMulti(seed, int(key.tag), key.id, key.number); }

}  // namespace

// Builds the rows directly, with no model, cache or diff: each day's header first, then its places
// in order. A day always gives at least its header.
QList<AgendaListRow> agendaListRows(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow,
                                    const format::CalendarContext& calendar, const QSet<QString>& completedIDs) {
    QList<AgendaListRow> rows;
    for (const AgendaDay& day : days) {
        rows.append(AgendaListRow::header(day, now, clockNow, calendar));
        for (const DaySectionPlace& place : DaySection::places(day, now, calendar))
            rows.append(AgendaListRow::entry(day, place, now, calendar, drawnCompleted(day, place, completedIDs)));
    }
    return rows;
}

// One day of the list. Built once and only read; kept across updates while
// its rows stay the same.
struct AgendaListModel::Section {
    // Taken from a counter on each layout, so a day laid out anew never finds the cached rows of
    // its earlier section.
    quint64 serial = 0;
    AgendaDay day;
    // The day's date in ms, which update() and indexOfDay() match days by.
    qint64 dayMSecs = 0;
    // The moment its rows are laid out at: for today, where the now line
    // stands.
    QDateTime laidOutAt;
    // As judged when the section was built; reusable() rejects the section once this no longer
    // holds.
    bool isToday = false;
    QList<AgendaDay::TimedPlace> order;  // today's timed order; empty on other days
    std::optional<qsizetype> nowLine;   // today's line, in `order`
    qsizetype rows = 0;                 // the header included
    // The moments (ms since the epoch) over which the values of its rows
    // that follow the clock can change; empty (from > until) when none can.
    qint64 clockFrom = std::numeric_limits<qint64>::max();
    qint64 clockUntil = std::numeric_limits<qint64>::min();
    // Laid out on first use (at once for today).
    mutable std::optional<QList<DaySectionPlace>> places;
};

// A run of neighbouring rows that the diff removes, moves or inserts as one: a whole day with its
// header, or a single row.
struct AgendaListModel::Unit {
    SectionPointer section;
    // kWholeSection, -1 for the header, else a place of the section.
    qsizetype place = kWholeSection;

    qsizetype rows() const { return place == kWholeSection ? section->rows : 1; }
};

// The two clocks of an update, kept as a pair so that old and new row values can be compared.
// Entries use `now` alone; headers use both.
struct AgendaListModel::Moment {
    QDateTime now;
    QDateTime clockNow;
};

// The day of an update's `now`, found once for all days (ms since the epoch).
struct AgendaListModel::Today {
    qint64 from = 0;
    qint64 until = 0;

    // Asks the calendar for the next day's start and falls back to adding a day when it has none
    // to give.
    Today(const QDateTime& now, const format::CalendarContext& calendar) {
        const QDateTime start = calendar.startOfDay(now);
        from = start.toMSecsSinceEpoch();
        until = calendar.startOfNextDay(start).value_or(start.addDays(1)).toMSecsSinceEpoch();
    }
    // The end is exclusive, so the midnight that ends today already belongs to tomorrow.
    bool holds(qint64 ms) const { return ms >= from && ms < until; }
};

AgendaListModel::AgendaListModel(format::CalendarContext calendar, QObject* parent)
    : QAbstractListModel(parent), calendar_(std::move(calendar)) {}

// Defined here, where Section and Unit are complete types, which destroying the members that hold
// them needs.
AgendaListModel::~AgendaListModel() = default;

// Lays out one day. Today gets its places at once, since its now line depends on `now`; other days
// get only a row count, and placesOf() works out their places when something asks for them.
AgendaListModel::SectionPointer AgendaListModel::makeSection(const AgendaDay& day, const QDateTime& now,
                                                             const Today& today) {
    auto section = std::make_shared<Section>();
    section->serial = ++lastSerial_;
    section->day = day;
    section->dayMSecs = day.date.toMSecsSinceEpoch();
    section->laidOutAt = now;
    section->isToday = today.holds(section->dayMSecs);
    if (section->isToday) {
        section->order = day.timedOrder();
        section->nowLine = DaySection::nowLineIndex(day, section->order, now);
        section->places = DaySection::places(day, section->order, now, calendar_);
        section->rows = section->places->size() + 1;
    } else {
        // This count has to agree with the places laid out later, because row numbers are worked
        // out from it before those places exist.
        section->rows = DaySection::rowCount(day, false) + 1;
    }
    // Joins the items' spans into one covering range. Spans 100–200 and 500–600 give 100–600: a
    // moment at 300 then costs a needless comparison but no change is missed.
    const auto widen = [&](const std::pair<qint64, qint64>& span) {
        section->clockFrom = std::min(section->clockFrom, span.first);
        section->clockUntil = std::max(section->clockUntil, span.second);
    };
    for (const AgendaEvent& event : day.timed()) widen(EventRow::clockSpan(event));
    for (const AgendaReminder& reminder : day.reminders) widen(ReminderRow::clockSpan(reminder));
    return section;
}

// A section can stay when its day is equal, it is still today or still not, and, for today, the
// now line falls at the same index. A clock that moves without moving the line keeps the section;
// rowsMovedByClock() then finds the rows to refresh.
bool AgendaListModel::reusable(const Section& section, const AgendaDay& day, const QDateTime& now,
                               const Today& today) const {
    if (!(section.day == day)) return false;
    const bool isToday = today.holds(section.dayMSecs);
    if (isToday != section.isToday) return false;
    // The stored order may be used with the new day because the two days have just compared equal.
    return !isToday || DaySection::nowLineIndex(day, section.order, now) == section.nowLine;
}

// Uses the moment the section was laid out at, not the current one, so that the places fit the row
// count taken then. The reference points into the section and lives as long as it does.
const QList<DaySectionPlace>& AgendaListModel::placesOf(const Section& section) const {
    if (!section.places) section.places = DaySection::places(section.day, section.laidOutAt, calendar_);
    return *section.places;
}

bool AgendaListModel::isCompleted(const AgendaDay& day, const DaySectionPlace& place) const {
    return drawnCompleted(day, place, completedIDs_);
}

// Tells whether two matched single rows show the same. Headers are compared as built rows; entries
// by their item and by the values that depend on the moment, each side at its own moment.
bool AgendaListModel::sameRow(const Unit& before, const Moment& then, const Unit& after, const Moment& now) const {
    const Section& a = *before.section;
    const Section& b = *after.section;
    // Whole sections don't come here, so a negative place means a header. A header against an
    // entry fails on the unequal places.
    if (before.place < 0 || after.place < 0) {
        return before.place == after.place && AgendaListRow::header(a.day, then.now, then.clockNow, calendar_) ==
                                                  AgendaListRow::header(b.day, now.now, now.clockNow, calendar_);
    }
    const DaySectionPlace& x = placesOf(a)[before.place];
    const DaySectionPlace& y = placesOf(b)[after.place];
    // An item that moved to another day counts as changed even when the item itself is equal.
    if (x.kind != y.kind || a.dayMSecs != b.dayMSecs) return false;
    switch (x.kind) {
    case DaySectionEntry::Kind::allDayEvent:
        if (!(a.day.allDay()[x.index] == b.day.allDay()[y.index])) return false;
        break;
    case DaySectionEntry::Kind::event:
        if (!(a.day.timed()[x.index] == b.day.timed()[y.index])) return false;
        break;
    case DaySectionEntry::Kind::reminder:
        if (!(a.day.reminders[x.index] == b.day.reminders[y.index])) return false;
        break;
    // The remaining kinds have no item to compare, so the moment values below decide alone.
    default:
        break;
    }
    // Both sides use the current completed set, so a change of completion does not show here;
    // setCompletedIDs() signals that itself.
    return AgendaListRow::momentValues(a.day, x, then.now, calendar_, isCompleted(a.day, x)) ==
           AgendaListRow::momentValues(b.day, y, now.now, calendar_, isCompleted(b.day, y));
}

// Gives the rows of a kept section that show something else after the clock moved, as offsets from
// its first row: 0 is the header, 1 + i the place i.
QList<qsizetype> AgendaListModel::rowsMovedByClock(const Section& section, const Moment& then, const Moment& now,
                                                   bool dayTurned) const {
    QList<qsizetype> rows;
    if (dayTurned && AgendaListRow::header(section.day, then.now, then.clockNow, calendar_) !=
                         AgendaListRow::header(section.day, now.now, now.clockNow, calendar_)) {
        rows.append(0);
    }
    // Ordered with min and max because the clock can also be set back.
    const qint64 from = std::min(then.now.toMSecsSinceEpoch(), now.now.toMSecsSinceEpoch());
    const qint64 until = std::max(then.now.toMSecsSinceEpoch(), now.now.toMSecsSinceEpoch());
    // Leaves early when the move does not touch the section's span. With a span of 09:00–10:00,
    // going from 08:00 to 08:30 stops here, while 08:59 to 09:01 goes on to compare. An empty span
    // stops here too, as its start is the largest possible value.
    if (then.now == now.now || from > section.clockUntil || until < section.clockFrom) return rows;
    const QList<DaySectionPlace>& places = placesOf(section);
    for (qsizetype i = 0; i < places.size(); ++i) {
        const DaySectionPlace& place = places[i];
        if (place.kind != DaySectionEntry::Kind::event && place.kind != DaySectionEntry::Kind::reminder) continue;
        const bool completed = isCompleted(section.day, place);
        if (AgendaListRow::momentValues(section.day, place, then.now, calendar_, completed) !=
            AgendaListRow::momentValues(section.day, place, now.now, calendar_, completed)) {
            rows.append(1 + i);
        }
    }
    return rows;
}

void AgendaListModel::update(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow) {
    update(days, now, clockNow, calendar_);
}

void AgendaListModel::update(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow,
                             const format::CalendarContext& calendar) {
    // The old moment and the calendar comparison must be taken before the members are overwritten
    // below.
    const Moment then{now_, clockNow_};
    const Moment moment{now, clockNow};
    const bool hadDays = hasDays_;
    const bool calendarChanged = !(calendar == calendar_);
    calendar_ = calendar;
    now_ = now;
    clockNow_ = clockNow;
    hasDays_ = true;
    const qsizetype countBefore = rowTotal_;
    const Today today(now, calendar_);

    // The new days, each matched by date with the old one: kept whole when
    // its rows are the same, else laid out anew.
    QHash<qint64, qsizetype> oldByDate;
    oldByDate.reserve(sections_.size());
    // Should two old sections share a date, the later one stays in the hash and the earlier counts
    // as a day that goes.
    for (qsizetype i = 0; i < sections_.size(); ++i) oldByDate.insert(sections_[i]->dayMSecs, i);
    QList<SectionPointer> next;
    next.reserve(days.size());
    // For each new day, the index of the old section with its date, or -1 when the day is new.
    QList<qsizetype> sameDateBefore(days.size(), -1);
    QList<bool> dateKept(sections_.size(), false);
    QList<bool> sectionKept(sections_.size(), false);
    for (qsizetype j = 0; j < days.size(); ++j) {
        const auto found = oldByDate.constFind(days[j].date.toMSecsSinceEpoch());
        // An old section is matched once: a second new day with the same date counts as new.
        if (found != oldByDate.constEnd() && !dateKept[*found]) {
            dateKept[*found] = true;
            sameDateBefore[j] = *found;
            if (reusable(*sections_[*found], days[j], now, today)) {
                sectionKept[*found] = true;
                next.append(sections_[*found]);
                continue;
            }
        }
        next.append(makeSection(days[j], now, today));
    }
    // Adds the rows of days that go to those of days that come. A first update of 300 days with 10
    // rows each gives 3000, over the limit, so each day is inserted as one unit.
    qsizetype rowsOfNewDays = 0;
    for (qsizetype i = 0; i < sections_.size(); ++i)
        if (!dateKept[i]) rowsOfNewDays += sections_[i]->rows;
    for (qsizetype j = 0; j < next.size(); ++j)
        if (sameDateBefore[j] < 0) rowsOfNewDays += next[j]->rows;
    const bool compareNewDays = rowsOfNewDays <= kComparedRowsOfNewDays;

    // Both lists as units: a kept day is one unit, a day laid out anew (and
    // a day that comes or goes, when few rows do) one unit per row.
    const auto unitsOf = [this](const QList<SectionPointer>& sections, const auto& splits, QList<Unit>& units,
                                QList<UnitKey>& keys) {
        // Numbers the repeats of an identifier in list order, so an event shown on three days gets
        // 0, 1 and 2 and the keys stay distinct. Each call starts afresh, which lets both sides
        // count alike.
        QHash<QString, qint64> occurrences;
        for (qsizetype k = 0; k < sections.size(); ++k) {
            const SectionPointer& section = sections[k];
            if (!splits(k)) {
                units.append({section, kWholeSection});
                keys.append({UnitKey::Tag::section, QString(), qint64(section->serial)});
                continue;
            }
            units.append({section, -1});
            keys.append({UnitKey::Tag::header, QString(), section->dayMSecs});
            const QList<DaySectionPlace>& places = placesOf(*section);
            for (qsizetype i = 0; i < places.size(); ++i) {
                const DaySectionPlace& place = places[i];
                const QString id = DaySection::idAt(section->day, place);
                units.append({section, i});
                if (place.kind == DaySectionEntry::Kind::nowLine || place.kind == DaySectionEntry::Kind::noEvents)
                    keys.append({UnitKey::Tag::line, id, section->dayMSecs});
                else
                    keys.append({UnitKey::Tag::item, id, occurrences[id]++});
            }
        }
    };
    QList<Unit> before;
    QList<UnitKey> beforeKeys;
    // A kept day stays whole, a day laid out anew is split, and a day that goes is split only when
    // few rows come and go.
    unitsOf(sections_, [&](qsizetype i) { return !sectionKept[i] && (dateKept[i] || compareNewDays); }, before,
            beforeKeys);
    QList<Unit> after;
    QList<UnitKey> afterKeys;
    // Mirrors the rule for the old side. A kept day must be whole on both sides, or its serial key
    // would find no partner.
    unitsOf(next, [&](qsizetype j) {
        return !(sameDateBefore[j] >= 0 && sectionKept[sameDateBefore[j]]) && (sameDateBefore[j] >= 0 || compareNewDays);
    }, after, afterKeys);

    QHash<UnitKey, qsizetype> afterIndex;
    afterIndex.reserve(afterKeys.size());
    for (qsizetype j = 0; j < afterKeys.size(); ++j) afterIndex.insert(afterKeys[j], j);
    QList<qsizetype> match(before.size(), -1);
    // A unit whose key is gone keeps -1 and is to be removed.
    for (qsizetype i = 0; i < before.size(); ++i) match[i] = afterIndex.value(beforeKeys[i], -1);

    // No signal is needed here: the rows and their number stay the same, only the grouping
    // changes.
    units_ = before;  // the same rows, told apart finer
    unitStartsValid_ = false;
    QList<qsizetype> beforeRows(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) beforeRows[i] = before[i].rows();
    QList<qsizetype> afterRows(after.size());
    // Running sums with the total at the end: units of 3, 1 and 5 rows give 0, 3, 4, 9.
    QList<qsizetype> afterStarts(after.size() + 1, 0);
    for (qsizetype j = 0; j < after.size(); ++j) {
        afterRows[j] = after[j].rows();
        afterStarts[j + 1] = afterStarts[j] + afterRows[j];
    }
    // Steps are applied in order, each one's rows and units counted in the list as the steps
    // before it left it.
    for (const RowDiff::Step& step : RowDiff::plan(match, beforeRows, afterRows)) {
        switch (step.kind) {
        case RowDiff::Step::Kind::remove:
            // Qt's last row is inclusive: 3 rows from row 4 are 4 to 6. The units may change only
            // between the begin and end calls.
            beginRemoveRows(QModelIndex(), int(step.row), int(step.row + step.rows - 1));
            units_.remove(step.unit, step.units);
            rowTotal_ -= step.rows;
            // Marked stale before the end call, because a view may read rows while that call
            // signals.
            unitStartsValid_ = false;
            endRemoveRows();
            break;
        case RowDiff::Step::Kind::move:
            // Qt counts the destination before the row is taken out, `units_.move` after. Moving a
            // single-row unit from 0 to behind row 2 means destination row 3 but list index 2.
            beginMoveRows(QModelIndex(), int(step.row), int(step.row + step.rows - 1), QModelIndex(),
                          int(step.toRow));
            units_.move(step.unit, step.to);
            unitStartsValid_ = false;
            endMoveRows();
            break;
        case RowDiff::Step::Kind::insert:
            beginInsertRows(QModelIndex(), int(step.row), int(step.row + step.rows - 1));
            // Here `step.to` is an index into `after`, whereas `step.unit` is one into the current
            // list.
            for (qsizetype k = 0; k < step.units; ++k) units_.insert(step.unit + k, after[step.to + k]);
            rowTotal_ += step.rows;
            unitStartsValid_ = false;
            endInsertRows();
            break;
        }
    }
    Q_ASSERT(units_.size() == after.size() && rowTotal_ == afterStarts.last());

    // The rows on both sides that show something else now.
    QList<qsizetype> changed;
    // Skipped after a calendar change, which signals all rows below, and on the first update,
    // which has no earlier moment to compare with.
    if (!calendarChanged && hadDays) {
        const bool dayTurned = !calendar_.isSame(format::Unit::Day, then.now, now) ||
                               !calendar_.isSame(format::Unit::Day, then.clockNow, clockNow);
        const bool clockMoved = dayTurned || then.now != now;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const qsizetype j = match[i];
            if (j < 0) continue;
            // A kept day has equal data, so only the clock can have changed its rows. Rows of
            // split days are compared one by one instead.
            if (before[i].place == kWholeSection) {
                if (!clockMoved) continue;
                for (qsizetype offset : rowsMovedByClock(*after[j].section, then, moment, dayTurned))
                    changed.append(afterStarts[j] + offset);
            } else if (!sameRow(before[i], then, after[j], moment)) {
                changed.append(afterStarts[j]);
            }
        }
    }

    // Between updates, one unit per day.
    sections_ = std::move(next);
    // The lookups that walk `sections_` use the same index for `unitStarts_`, so there must again
    // be exactly one unit per section, in the same order.
    units_.clear();
    units_.reserve(sections_.size());
    for (const SectionPointer& section : sections_) units_.append({section, kWholeSection});
    unitStartsValid_ = false;

    if (calendarChanged) {
        kept_.clear();
        // The guard avoids asking for row -1 of an empty list.
        if (rowTotal_ > 0) emit dataChanged(index(0), index(int(rowTotal_ - 1)));
        // Cleared before the signal, so that a listener reading the width gets the new one.
        timeColumnWidth_.reset();
        emit timeColumnWidthChanged();
    } else {
        emitChanged(std::move(changed));
    }
    // Compares totals only: two rows removed and two inserted signal no count change.
    if (rowTotal_ != countBefore) emit countChanged();
}

// Signals changed rows in runs: 7, 3, 4, 4 becomes one signal for 3–4 and one for 7. Sorting comes
// first because `std::unique` drops only neighbouring duplicates.
void AgendaListModel::emitChanged(QList<qsizetype> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // All of them are dropped from the cache before the first signal, so a view that reads further
    // rows during it sees no old values.
    for (qsizetype row : rows) forgetRow(row);
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
        emit dataChanged(index(int(rows[i])), index(int(rows[last])));
        i = last + 1;
    }
}

void AgendaListModel::setAnimatesChanges(bool animates) {
    if (animatesChanges_ == animates) return;
    animatesChanges_ = animates;
    emit animatesChangesChanged();
}

void AgendaListModel::setCompletedIDs(const QSet<QString>& ids) {
    if (ids == completedIDs_) return;
    // The reminders that turn, completed or not.
    QSet<QString> turned = ids;
    // Union minus intersection: with {b, c} before and {a, b} now, {a, c} remains, the reminders
    // that need redrawing.
    turned.unite(completedIDs_);
    turned.subtract(QSet<QString>(ids).intersect(completedIDs_));
    // Set before the signals, since rows read during them take their completed state from here.
    completedIDs_ = ids;

    QList<qsizetype> changed;
    locate(0);  // the units' starts
    for (qsizetype k = 0; k < sections_.size(); ++k) {
        const Section& section = *sections_[k];
        // Checked on the day's data first, so that days without a turned reminder need not be laid
        // out.
        const bool holds = std::any_of(section.day.reminders.begin(), section.day.reminders.end(),
                                       [&](const AgendaReminder& reminder) { return turned.contains(reminder.id); });
        if (!holds) continue;
        const QList<DaySectionPlace>& places = placesOf(section);
        for (qsizetype i = 0; i < places.size(); ++i) {
            if (places[i].kind == DaySectionEntry::Kind::reminder &&
                turned.contains(section.day.reminders[places[i].index].id)) {
                changed.append(unitStarts_[k] + 1 + i);
            }
        }
    }
    emitChanged(std::move(changed));
    emit completedIDsChanged();
}

QString AgendaListModel::joinTitle() { return JoinButton::title(); }

qreal AgendaListModel::timeColumnWidth() const {
    if (!timeColumnWidth_) timeColumnWidth_ = TimeColumn::width(calendar_);
    return *timeColumnWidth_;
}

QStringList AgendaListModel::completedIDList() const {
    QStringList ids(completedIDs_.begin(), completedIDs_.end());
    // A set has no fixed order; sorting gives the same list for the same identifiers.
    ids.sort();
    return ids;
}

void AgendaListModel::setCompletedIDList(const QStringList& ids) { setCompletedIDs(QSet<QString>(ids.begin(), ids.end())); }

// Finds the unit and place of a row, with place -1 for a header. Units of 3 and 4 rows start at 0,
// 3 and 7: row 3 is the second unit's header, row 5 its place 1. The pointer holds until the units
// change.
std::pair<const AgendaListModel::Unit*, qsizetype> AgendaListModel::locate(qsizetype index) const {
    if (!unitStartsValid_) {
        unitStarts_.resize(units_.size() + 1);
        unitStarts_[0] = 0;
        for (qsizetype k = 0; k < units_.size(); ++k) unitStarts_[k + 1] = unitStarts_[k] + units_[k].rows();
        unitStartsValid_ = true;
    }
    // Comes after the starts are rebuilt, so a call with 0 refreshes them even when the list is
    // empty.
    if (index < 0 || index >= rowTotal_) return {nullptr, 0};
    const auto after = std::upper_bound(unitStarts_.begin(), unitStarts_.end(), index);
    const qsizetype k = (after - unitStarts_.begin()) - 1;
    const Unit& unit = units_[k];
    return {&unit, unit.place == kWholeSection ? index - unitStarts_[k] - 1 : unit.place};
}

// Returns a row from the cache, building it on a miss. The reference is good only until the next
// call, which may clear or grow the cache; a row out of range gives a shared empty one.
const AgendaListRow& AgendaListModel::cachedRow(qsizetype index) const {
    static const AgendaListRow none;
    const auto [unit, place] = locate(index);
    if (!unit) return none;
    // Keyed by section and not by row number, so cached rows stay right when rows above them come
    // or go.
    const std::pair<quint64, qsizetype> key{unit->section->serial, place};
    if (const auto found = kept_.constFind(key); found != kept_.constEnd()) return *found;
    const Section& section = *unit->section;
    AgendaListRow row;
    if (place < 0) {
        row = AgendaListRow::header(section.day, now_, clockNow_, calendar_);
    } else {
        const DaySectionPlace& at = placesOf(section)[place];
        row = AgendaListRow::entry(section.day, at, now_, calendar_, isCompleted(section.day, at));
    }
    // A full cache is emptied whole, which bounds its size without tracking use.
    if (kept_.size() >= kKeptRows) kept_.clear();
    return *kept_.insert(key, std::move(row));
}

void AgendaListModel::forgetRow(qsizetype index) {
    const auto [unit, place] = locate(index);
    if (unit) kept_.remove({unit->section->serial, place});
}

AgendaListRow AgendaListModel::row(int index) const { return cachedRow(index); }

QList<AgendaListRow> AgendaListModel::rows() const {
    QList<AgendaListRow> all;
    all.reserve(rowTotal_);
    for (qsizetype i = 0; i < rowTotal_; ++i) all.append(cachedRow(i));
    return all;
}

// Gives the first row with the identifier in list order, so an item shown on several days is found
// on the earliest listed one; -1 when there is none.
int AgendaListModel::indexOfRowID(const QString& rowID) const {
    locate(0);  // the units' starts
    const bool isLine = rowID == kNowRowID || rowID == kNoEventsRowID;
    for (qsizetype k = 0; k < sections_.size(); ++k) {
        const Section& section = *sections_[k];
        // Spares laying out days that lack the item. The identifiers of the lines skip this test,
        // and the places of each day are searched for them.
        if (!isLine && !DaySection::hasItem(section.day, rowID)) continue;
        const QList<DaySectionPlace>& places = placesOf(section);
        for (qsizetype i = 0; i < places.size(); ++i) {
            if (DaySection::idAt(section.day, places[i]) == rowID) return int(unitStarts_[k] + 1 + i);
        }
    }
    return -1;
}

// Matches to the millisecond: `day` must be the very date the section holds, and another time on
// that day gives -1.
int AgendaListModel::indexOfDay(const QDateTime& day) const {
    if (!day.isValid()) return -1;
    locate(0);  // the units' starts
    const qint64 ms = day.toMSecsSinceEpoch();
    for (qsizetype k = 0; k < sections_.size(); ++k) {
        if (sections_[k]->dayMSecs == ms) return int(unitStarts_[k]);
    }
    return -1;
}

// A flat list: a row has no children, so a valid parent gives 0.
int AgendaListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rowTotal_); }

QVariant AgendaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowTotal_) return {};
    const AgendaListRow& row = cachedRow(index.row());
    switch (role) {
    case kindRole: return int(row.kind);
    case keyRole: return row.key;
    case rowIDRole: return row.rowID;
    case dayRole: return row.day;
    case Qt::DisplayRole:
    case titleRole: return row.title;
    case subtitleRole: return row.subtitle;
    case timeTextRole: return row.timeText;
    case endTimeTextRole: return row.endTimeText;
    case statusTextRole: return row.statusText;
    case accessibleNameRole: return row.accessibleName;
    case colorRole: return row.color;
    case isTodayRole: return row.isToday;
    case opacityRole: return row.opacity;
    case isStruckThroughRole: return row.isStruckThrough;
    case subtitleIsAccentedRole: return row.subtitleIsAccented;
    case showsJoinButtonRole: return row.showsJoinButton;
    case isJoinProminentRole: return row.isJoinProminent;
    case isOverdueRole: return row.isOverdue;
    case isCollapsedRole: return row.isCollapsed;
    case isCompletedRole: return row.isCompleted;
    case isRunningRole: return row.isRunning;
    case hasJoinActionRole: return row.hasJoinAction;
    case joinHelpTextRole: return row.joinHelpText;
    case accessibilityHintRole: return row.accessibilityHint;
    case completionHelpTextRole: return row.completionHelpText;
    case chevronRotationRole: return row.chevronRotation;
    default: return {};
    }
}

// Replaces Qt's default names, so the display role has no name here and the title is read as
// "title". The colour and the opacity go by "itemColor" and "contentOpacity", unlike their fields.
QHash<int, QByteArray> AgendaListModel::roleNames() const {
    return {
        {kindRole, "kind"},
        {keyRole, "key"},
        {rowIDRole, "rowID"},
        {dayRole, "day"},
        {titleRole, "title"},
        {subtitleRole, "subtitle"},
        {timeTextRole, "timeText"},
        {endTimeTextRole, "endTimeText"},
        {statusTextRole, "statusText"},
        {accessibleNameRole, "accessibleName"},
        {colorRole, "itemColor"},
        {isTodayRole, "isToday"},
        {opacityRole, "contentOpacity"},
        {isStruckThroughRole, "isStruckThrough"},
        {subtitleIsAccentedRole, "subtitleIsAccented"},
        {showsJoinButtonRole, "showsJoinButton"},
        {isJoinProminentRole, "isJoinProminent"},
        {isOverdueRole, "isOverdue"},
        {isCollapsedRole, "isCollapsed"},
        {isCompletedRole, "isCompleted"},
        {isRunningRole, "isRunning"},
        {hasJoinActionRole, "hasJoinAction"},
        {joinHelpTextRole, "joinHelpText"},
        {accessibilityHintRole, "accessibilityHint"},
        {completionHelpTextRole, "completionHelpText"},
        {chevronRotationRole, "chevronRotation"},
    };
}

}  // namespace quillet
