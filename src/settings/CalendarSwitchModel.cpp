/*
 * Serves a flat list of switches, each a calendar row wrapped with its place in an account's
 * section, answering the section roles itself and passing the others to CalendarListModel.
 */
#include "settings/CalendarSwitchModel.h"

namespace quillet {

CalendarSwitchModel::CalendarSwitchModel(QObject* parent) : KeyedListModel(parent) {}

void CalendarSwitchModel::setRows(const QList<Row>& rows) {
    // The comparison covers the section fields too: a calendar added at the end changes `last` on
    // the row before it.
    if (rows == rows_) return;
    const int before = count();
    syncRows(rows_, rows, [](const Row& row) { return row.calendar.identifier; });
    if (count() != before) emit countChanged();
}

int CalendarSwitchModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant CalendarSwitchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case SectionRole:
        return row.section;
    case SectionTitleRole:
        return row.sectionTitle;
    case FirstRole:
        return row.first;
    case LastRole:
        return row.last;
    default:
        // This model's own roles are numbered after `ValueRole`, so they cannot collide with the
        // calendar roles handled here.
        return CalendarListModel::rowData(row.calendar, role);
    }
}

QHash<int, QByteArray> CalendarSwitchModel::roleNames() const {
    QHash<int, QByteArray> names = CalendarListModel::rowRoleNames();
    names.insert({{SectionRole, "section"}, {SectionTitleRole, "sectionTitle"}, {FirstRole, "first"}, {LastRole, "last"}});
    return names;
}

}  // namespace quillet
