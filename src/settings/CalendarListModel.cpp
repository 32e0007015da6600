/*
 * Builds rows from store calendars and serves them to views. The static builders make the rows,
 * `setRows` merges them into the current ones by key, and `data` reads them through `rowData`.
 * That function and the role names are static so that CalendarSwitchModel can serve the same roles
 * for the rows it wraps.
 */
#include "settings/CalendarListModel.h"

#include "calendar/DisplayTitle.h"
#include "platform/store/StoreTypes.h"

#include <utility>

namespace quillet {
namespace {

struct RowKey {
    CalendarListModel::Kind kind;
    QString identifier;
    bool operator==(const RowKey&) const = default;
};

// Uses the same two fields as the comparison, because equal keys must have equal hashes.
size_t qHash(const RowKey& key, size_t seed = 0) { return qHashMulti(seed, int(key.kind), key.identifier); }

}  // namespace

CalendarListModel::CalendarListModel(QObject* parent) : KeyedListModel(parent) {}

QList<CalendarListModel::Row> CalendarListModel::switchRows(const QList<store::StoreCalendar>& calendars,
                                                            const QSet<QString>& hidden) {
    QList<Row> rows;
    rows.reserve(calendars.size());
    for (const store::StoreCalendar& calendar : calendars) {
        rows.append(Row{Kind::calendar, calendar.identifier, displayTitle(calendar), calendar.color,
                        !hidden.contains(calendar.identifier)});
    }
    return rows;
}

QList<CalendarListModel::Row> CalendarListModel::pickerRows(const QString& standIn,
                                                            const QList<store::StoreCalendar>& calendars) {
    QList<Row> rows{Row{Kind::standIn, QString(), standIn, QColor(), true}, Row{Kind::divider, {}, {}, {}, true}};
    // The hidden set is empty, so every entry counts as shown. Two calendars give four rows in
    // all.
    rows.append(switchRows(calendars, {}));
    return rows;
}

void CalendarListModel::setRows(const QList<Row>& rows) {
    // Equal rows end here, so a reload that brings nothing new raises no signal and leaves the
    // revision alone.
    if (rows == rows_) return;
    const int before = count();
    syncRows(rows_, rows, [](const Row& row) { return RowKey{row.kind, row.identifier}; });
    if (count() != before) emit countChanged();
    // Counts changes that keep the number of rows too, such as a new colour or a flipped switch.
    // It is raised after the sync, so listeners read the new rows.
    ++revision_;
    emit revisionChanged();
}

int CalendarListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant CalendarListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    return rowData(rows_.at(index.row()), role);
}

QVariant CalendarListModel::rowData(const Row& row, int role) {
    switch (role) {
    case IdentifierRole:
        return row.identifier;
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case ColorRole:
        return row.color;
    case ShownRole:
        return row.shown;
    case DividerRole:
        return row.kind == Kind::divider;
    case ValueRole:
        return row.kind == Kind::divider ? QVariant() : QVariant(row.identifier);
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarListModel::roleNames() const { return rowRoleNames(); }

QHash<int, QByteArray> CalendarListModel::rowRoleNames() {
    return {{IdentifierRole, "identifier"}, {TitleRole, "title"},     {ColorRole, "color"},
            {ShownRole, "shown"},           {DividerRole, "divider"}, {ValueRole, "value"}};
}

}  // namespace quillet
