#include "agenda/AgendaListModel.h"

#include "agenda/DaySectionTexts.h"
#include "agenda/EventRowTexts.h"
#include "agenda/NowLine.h"
#include "agenda/OverdueGroup.h"
#include "agenda/ReminderRowTexts.h"
#include "agenda/TimeColumn.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace quillet {

namespace {

using Kind = AgendaListRow::Kind;

QString dayKey(const QDateTime& day) { return QStringLiteral("day:%1").arg(day.toMSecsSinceEpoch()); }

AgendaListRow headerRow(const AgendaDay& day, const QDateTime& now, const QDateTime& clockNow,
                        const format::CalendarContext& calendar) {
    AgendaListRow row;
    row.kind = Kind::dayHeader;
    row.key = dayKey(day.date);
    row.day = day.date;
    row.title = DaySection::title(day.date, clockNow, calendar);
    row.subtitle = DaySection::subtitle(day.date, now, calendar);
    row.accessibleName = row.title + QStringLiteral(", ") + row.subtitle;
    row.isToday = DaySection::isToday(day.date, now, calendar);
    return row;
}

void fillEvent(AgendaListRow& row, const AgendaEvent& event, const QDateTime& now,
               const format::CalendarContext& calendar) {
    row.title = event.title();
    row.color = event.color();
    row.timeText = EventRow::startTimeText(event, calendar);
    row.endTimeText = EventRow::endTimeText(event, calendar);
    row.subtitle = EventRow::subtitle(event, now).value_or(QString());
    row.subtitleIsAccented = EventRow::subtitleUsesEventColor(event, now);
    row.statusText = EventRow::statusText(event, now);
    row.accessibleName = EventRow::labelText(event, calendar);
    row.isStruckThrough = EventRow::isStruckThrough(event);
    row.opacity = EventRow::contentOpacity(event, now);
    row.showsJoinButton = EventRow::showsJoinButton(event, now);
    row.isJoinProminent = row.showsJoinButton && JoinButton::isProminent(event, now);
    row.isRunning = EventRow::isRunning(event, now);
    row.hasJoinAction = EventRow::hasJoinAction(event);
    if (event.meetingLink()) row.joinHelpText = JoinButton::helpText(*event.meetingLink());
}

void fillAllDay(AgendaListRow& row, const AgendaEvent& event, const QDateTime& day,
                const format::CalendarContext& calendar) {
    row.title = event.title();
    row.color = event.color();
    row.timeText = AllDayRow::spanLabel(event, day, calendar);
    row.accessibleName = AllDayRow::accessibilityLabel(event, day, calendar);
}

void fillReminder(AgendaListRow& row, const AgendaReminder& reminder, const QDateTime& day, const QDateTime& now,
                  const format::CalendarContext& calendar, bool isCompleted) {
    row.isCompleted = isCompleted;
    row.accessibilityHint = ReminderRow::accessibilityHint(isCompleted);
    row.completionHelpText = ReminderRow::completionHelpText(isCompleted);
    row.title = reminder.title;
    row.color = reminder.color;
    row.timeText = ReminderRow::timeText(reminder, day, calendar).value_or(QString());
    row.subtitle = ReminderRow::subtitle(reminder, day, calendar);
    row.isOverdue = ReminderRow::isOverdue(reminder, isCompleted, now, calendar);
    row.subtitleIsAccented = ReminderRow::isSubtitleRed(reminder, row.isOverdue, day);
    row.statusText = ReminderRow::accessibilityValue(isCompleted);
    row.accessibleName = ReminderRow::accessibilityLabel(reminder, day, calendar);
}

AgendaListRow entryRow(const DaySectionEntry& entry, const AgendaDay& day, const QDateTime& now,
                       const format::CalendarContext& calendar, const QSet<QString>& completedIDs) {
    AgendaListRow row;
    row.rowID = entry.id;
    row.day = day.date;
    switch (entry.kind) {
    case DaySectionEntry::Kind::noEvents:
        row.kind = Kind::noEvents;
        row.title = DaySection::noEventsText();
        break;
    case DaySectionEntry::Kind::allDayEvent:
        row.kind = Kind::allDayEvent;
        fillAllDay(row, *entry.event, day.date, calendar);
        break;
    case DaySectionEntry::Kind::overdueGroup:
        row.kind = Kind::overdueGroup;
        row.title = OverdueRow::countText(day.overdueCount);
        row.isCollapsed = day.isOverdueCollapsed;
        row.statusText = OverdueRow::accessibilityValue(day.isOverdueCollapsed);
        row.chevronRotation = OverdueRow::chevronRotation(day.isOverdueCollapsed);
        break;
    case DaySectionEntry::Kind::reminder:
        row.kind = Kind::reminder;
        fillReminder(row, *entry.reminder, day.date, now, calendar, completedIDs.contains(entry.reminder->id));
        break;
    case DaySectionEntry::Kind::event:
        row.kind = Kind::event;
        fillEvent(row, *entry.event, now, calendar);
        break;
    case DaySectionEntry::Kind::nowLine:
        row.kind = Kind::nowLine;
        row.accessibleName = NowIndicator::accessibilityLabel();
        break;
    }
    return row;
}

}  // namespace

QList<AgendaListRow> agendaListRows(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow,
                                    const format::CalendarContext& calendar, const QSet<QString>& completedIDs) {
    QList<AgendaListRow> rows;
    // Items keep their key when they change day: a multi-day event listed on
    // several days is told apart by its occurrence in the list. The per-day
    // lines (now line, "No events") stay with their day.
    QHash<QString, int> occurrences;
    for (const AgendaDay& day : days) {
        rows.append(headerRow(day, now, clockNow, calendar));
        for (const DaySectionEntry& entry : DaySection::entries(day, now, calendar)) {
            AgendaListRow row = entryRow(entry, day, now, calendar, completedIDs);
            if (row.kind == Kind::nowLine || row.kind == Kind::noEvents) {
                row.key = row.rowID + QLatin1Char('@') + dayKey(day.date);
            } else {
                row.key = row.rowID + QLatin1Char('#') + QString::number(occurrences[row.rowID]++);
            }
            rows.append(std::move(row));
        }
    }
    return rows;
}

AgendaListModel::AgendaListModel(format::CalendarContext calendar, QObject* parent)
    : QAbstractListModel(parent), calendar_(std::move(calendar)) {}

void AgendaListModel::update(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow) {
    days_ = days;
    now_ = now;
    clockNow_ = clockNow;
    hasDays_ = true;
    updateRows(agendaListRows(days, now, clockNow, calendar_, completedIDs_));
}

void AgendaListModel::setAnimatesChanges(bool animates) {
    if (animatesChanges_ == animates) return;
    animatesChanges_ = animates;
    emit animatesChangesChanged();
}

void AgendaListModel::setCompletedIDs(const QSet<QString>& ids) {
    if (ids == completedIDs_) return;
    completedIDs_ = ids;
    if (hasDays_) updateRows(agendaListRows(days_, now_, clockNow_, calendar_, completedIDs_));
    emit completedIDsChanged();
}

QString AgendaListModel::joinTitle() { return JoinButton::title(); }

qreal AgendaListModel::timeColumnWidth() const {
    if (!timeColumnWidth_) timeColumnWidth_ = TimeColumn::width(calendar_);
    return *timeColumnWidth_;
}

QStringList AgendaListModel::completedIDList() const {
    QStringList ids(completedIDs_.begin(), completedIDs_.end());
    ids.sort();
    return ids;
}

void AgendaListModel::setCompletedIDList(const QStringList& ids) { setCompletedIDs(QSet<QString>(ids.begin(), ids.end())); }

void AgendaListModel::updateRows(const QList<AgendaListRow>& next) {
    const qsizetype before = rows_.size();
    removeMissing(next);
    moveCommon(next);
    insertNew(next);
    refreshChanged(next);
    if (rows_.size() != before) emit countChanged();
}

qsizetype AgendaListModel::positionOfKey(const QString& key) const {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i].key == key) return i;
    }
    return -1;
}

void AgendaListModel::removeMissing(const QList<AgendaListRow>& next) {
    QSet<QString> kept;
    for (const AgendaListRow& row : next) kept.insert(row.key);
    // From the end, one signal per run of neighbouring rows.
    qsizetype i = rows_.size() - 1;
    while (i >= 0) {
        if (kept.contains(rows_[i].key)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !kept.contains(rows_[first - 1].key)) --first;
        beginRemoveRows(QModelIndex(), int(first), int(i));
        rows_.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
}

// The rows that both lists hold are brought into the new order with the
// fewest moves: those on a longest run that is already in order stay, every
// other one moves to just after the row that precedes it in the new list.
void AgendaListModel::moveCommon(const QList<AgendaListRow>& next) {
    QHash<QString, qsizetype> oldPosition;
    for (qsizetype i = 0; i < rows_.size(); ++i) oldPosition.insert(rows_[i].key, i);

    QList<QString> common;           // keys in the new order
    QList<qsizetype> positions;      // their old positions
    for (const AgendaListRow& row : next) {
        const auto found = oldPosition.constFind(row.key);
        if (found == oldPosition.constEnd()) continue;
        common.append(row.key);
        positions.append(*found);
    }

    // Longest increasing subsequence of `positions` (patience sorting).
    QList<qsizetype> tails;        // index into `positions` of the smallest tail per length
    QList<qsizetype> previous(positions.size(), -1);
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), positions[i],
                                         [&](qsizetype index, qsizetype value) { return positions[index] < value; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end()) {
            tails.append(i);
        } else {
            *at = i;
        }
    }
    QList<bool> stays(positions.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i]) stays[i] = true;

    for (qsizetype i = 0; i < common.size(); ++i) {
        if (stays[i]) continue;
        const qsizetype from = positionOfKey(common[i]);
        qsizetype to = i == 0 ? 0 : positionOfKey(common[i - 1]) + 1;
        if (to > from) --to;  // the position once the row has been taken out
        if (to == from) continue;
        // Qt names the destination as the position before the move.
        beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(to > from ? to + 1 : to));
        rows_.move(from, to);
        endMoveRows();
    }
}

void AgendaListModel::insertNew(const QList<AgendaListRow>& next) {
    qsizetype i = 0;
    while (i < next.size()) {
        if (i < rows_.size() && rows_[i].key == next[i].key) {
            ++i;
            continue;
        }
        // A run of new rows ends where the present row at `i` reappears.
        const QString resume = i < rows_.size() ? rows_[i].key : QString();
        qsizetype last = i;
        while (last + 1 < next.size() && (resume.isNull() || next[last + 1].key != resume)) ++last;
        beginInsertRows(QModelIndex(), int(i), int(last));
        for (qsizetype k = i; k <= last; ++k) rows_.insert(k, next[k]);
        endInsertRows();
        i = last + 1;
    }
}

void AgendaListModel::refreshChanged(const QList<AgendaListRow>& next) {
    qsizetype i = 0;
    while (i < next.size()) {
        if (rows_[i] == next[i]) {
            ++i;
            continue;
        }
        qsizetype last = i;
        while (last + 1 < next.size() && rows_[last + 1] != next[last + 1]) ++last;
        for (qsizetype k = i; k <= last; ++k) rows_[k] = next[k];
        emit dataChanged(index(int(i)), index(int(last)));
        i = last + 1;
    }
}

int AgendaListModel::indexOfRowID(const QString& rowID) const {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i].kind != Kind::dayHeader && rows_[i].rowID == rowID) return int(i);
    }
    return -1;
}

int AgendaListModel::indexOfDay(const QDateTime& day) const { return int(positionOfKey(dayKey(day))); }

int AgendaListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant AgendaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const AgendaListRow& row = rows_[index.row()];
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
