#include "settings/CalendarGroupModel.h"

#include "settings/CalendarListModel.h"

namespace quillet {

CalendarGroupModel::CalendarGroupModel(QObject* parent) : KeyedListModel(parent) {}

void CalendarGroupModel::setGroups(const QList<CalendarGroup>& groups, const QSet<QString>& hidden) {
    const int before = count();
    QList<Row> next;
    next.reserve(groups.size());
    for (const CalendarGroup& group : groups) next.append(Row{group.id, group.title, nullptr});
    const QList<Row> old = rows_;
    syncRows(
        rows_, next, [](const Row& row) { return row.identifier; },
        [](Row& row, const Row& incoming) {
            if (row.title == incoming.title) return false;
            row.title = incoming.title;
            return true;
        });
    // The calendars of every account, new ones in a list of their own.
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (!row.calendars) {
            row.calendars = new CalendarListModel(this);
            emit dataChanged(index(int(i)), index(int(i)), {CalendarsRole});
        }
        row.calendars->setRows(CalendarListModel::switchRows(groups.at(i).calendars, hidden));
    }
    // The lists of accounts that left go with them.
    for (const Row& gone : old) {
        if (!gone.calendars) continue;
        bool kept = false;
        for (const Row& row : rows_) kept = kept || row.calendars == gone.calendars;
        if (!kept) gone.calendars->deleteLater();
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
