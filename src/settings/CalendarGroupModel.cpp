/*
 * Keeps one row for each account, and offers the calendars in two forms: a child list for each
 * account and one flat list across them all. `setGroups` feeds both forms from the same switch
 * rows, so they agree once it returns. It fills the child lists first, then syncs the account
 * rows, and updates the flat list last.
 */
#include "settings/CalendarGroupModel.h"

#include "settings/CalendarListModel.h"
#include "settings/CalendarSwitchModel.h"

#include <QHash>

namespace quillet {

CalendarGroupModel::CalendarGroupModel(QObject* parent)
    : KeyedListModel(parent), switches_(new CalendarSwitchModel(this)) {}

void CalendarGroupModel::setGroups(const QList<CalendarGroup>& groups, const QSet<QString>& hidden) {
    const int before = count();
    // Accounts that stay keep their list of calendars; new ones get theirs
    // before their row is shown.
    QHash<QString, CalendarListModel*> kept;
    // Starts with every current list. The loop below takes out those still in use, so what remains
    // belongs to accounts that left.
    for (const Row& row : rows_) kept.insert(row.identifier, row.calendars);
    QList<Row> next;
    next.reserve(groups.size());
    QList<CalendarSwitchModel::Row> switches;
    for (const CalendarGroup& group : groups) {
        CalendarListModel* calendars = kept.take(group.id);
        if (!calendars) calendars = new CalendarListModel(this);
        const QList<CalendarListModel::Row> rows = CalendarListModel::switchRows(group.calendars, hidden);
        calendars->setRows(rows);
        // The group is not in `next` yet, so the size is its own index: 0 for the first group.
        const int section = int(next.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // With three calendars, i = 0 is first and i = 2 is last; a single calendar is both. A
            // group without calendars adds no switch but still uses up a section number.
            switches.append(CalendarSwitchModel::Row{rows.at(i), section, group.title, i == 0, i == rows.size() - 1});
        }
        next.append(Row{group.id, group.title, calendars});
    }
    syncRows(
        rows_, next, [](const Row& row) { return row.identifier; },
        [](Row& row, const Row& incoming) {
            // Only the title can need copying: a matched row already holds the list that was
            // reused for it above.
            if (row.title == incoming.title) return false;
            row.title = incoming.title;
            return true;
        });
    // The lists of the accounts that left go with them.
    for (CalendarListModel* gone : std::as_const(kept)) {
        // Deletion waits for the event loop, so code still using the list during this update is
        // not left with a dangling pointer.
        if (gone) gone->deleteLater();
    }
    switches_->setRows(switches);
    if (count() != before) emit countChanged();
}

CalendarListModel* CalendarGroupModel::calendars(int row) const {
    return row >= 0 && row < rows_.size() ? rows_.at(row).calendars.data() : nullptr;
}

int CalendarGroupModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant CalendarGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case IdentifierRole:
        return row.identifier;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case CalendarsRole:
        return QVariant::fromValue<QObject*>(row.calendars.data());
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarGroupModel::roleNames() const {
    return {{IdentifierRole, "identifier"}, {TitleRole, "title"}, {CalendarsRole, "calendars"}};
}

}  // namespace quillet
