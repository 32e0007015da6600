#include "settings/CalendarGroupModel.h"

#include "settings/CalendarListModel.h"

#include <QHash>

namespace quillet {

CalendarGroupModel::CalendarGroupModel(QObject* parent) : KeyedListModel(parent) {}

void CalendarGroupModel::setGroups(const QList<CalendarGroup>& groups, const QSet<QString>& hidden) {
    const int before = count();
    // Accounts that stay keep their list of calendars; new ones get theirs
    // before their row is shown.
    QHash<QString, CalendarListModel*> kept;
    for (const Row& row : rows_) kept.insert(row.identifier, row.calendars);
    QList<Row> next;
    next.reserve(groups.size());
    for (const CalendarGroup& group : groups) {
        CalendarListModel* calendars = kept.take(group.id);
        if (!calendars) calendars = new CalendarListModel(this);
        calendars->setRows(CalendarListModel::switchRows(group.calendars, hidden));
        next.append(Row{group.id, group.title, calendars});
    }
    syncRows(
        rows_, next, [](const Row& row) { return row.identifier; },
        [](Row& row, const Row& incoming) {
            if (row.title == incoming.title) return false;
            row.title = incoming.title;
            return true;
        });
    // The lists of the accounts that left go with them.
    for (CalendarListModel* gone : std::as_const(kept)) {
        if (gone) gone->deleteLater();
    }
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
