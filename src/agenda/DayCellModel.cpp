/*
 * Holds a page's cells and tells the attached views what changed when a new list arrives. setRows
 * is the single way in: it compares the new list with the held one by day, then either resets the
 * model or overwrites rows in place and signals the changed stretches. data answers each role from
 * the held row, computing looks and grid positions on demand, so nothing derived is stored that
 * could go stale.
 */
#include "agenda/DayCellModel.h"

#include "agenda/MonthDays.h"

#include <QVariantList>
#include <algorithm>

namespace quillet {

DayCellModel::DayCellModel(QObject* parent) : QAbstractListModel(parent) {}

// The pointer aims into rows_, so it must not be kept across a setRows call.
const DayCellRow* DayCellModel::row(int index) const {
    return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr;
}

void DayCellModel::setRows(QList<DayCellRow> rows) {
    // The sizes are compared first because std::equal with three iterators would read past a
    // shorter rows_.
    const bool sameDays = rows.size() == rows_.size() &&
                          std::equal(rows.begin(), rows.end(), rows_.begin(), [](const DayCellRow& a, const DayCellRow& b) {
                              return a.cell.day == b.cell.day;
                          });
    if (!sameDays) {
        // Taken before the move below, after which the old size is gone.
        const bool countChanges = rows.size() != rows_.size();
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        if (countChanges) emit countChanged();
        return;
    }
    // Report runs of changed rows.
    int first = -1;
    // Runs one step past the last row, where changed is false, so that a run reaching the end is
    // still reported. If rows 3, 4 and 9 differ, the signals cover 3 to 4 and 9 to 9.
    for (int i = 0; i <= rows.size(); ++i) {
        const bool changed = i < rows.size() && !(rows[i] == rows_[i]);
        if (changed) {
            rows_[i] = rows[i];
            if (first < 0) first = i;
        } else if (first >= 0) {
            emit dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
}

// A flat list: rows have no children, so a valid parent gives 0.
int DayCellModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant DayCellModel::data(const QModelIndex& index, int role) const {
    const DayCellRow* r = row(index.row());
    if (!r || index.parent().isValid()) return {};
    const DayCell& c = r->cell;
    switch (role) {
    case DayRole: return c.day;
    case Qt::DisplayRole:
    case NumberRole: return r->number;
    case IsInMonthRole: return c.isInMonth;
    case IsTodayRole: return c.isToday;
    case IsSelectedRole: return c.isSelected;
    case IsHoveredRole: return c.isHovered;
    case DotsRole: {
        QVariantList dots;
        for (const QColor& color : c.dots) dots.append(color);
        return dots;
    }
    case CircleRole: return int(c.circle());
    case NumberColorRole: return int(c.numberColor());
    case IsNumberEmphasizedRole: return c.isNumberEmphasized();
    case DotOpacityRole: return c.dotOpacity();
    case AccessibleNameRole: return r->accessibleName;
    case AccessibleValueRole: return c.accessibilityValue();
    case WeekRole: return index.row() / kDaysPerWeek;
    case WeekdayColumnRole: return index.row() % kDaysPerWeek;
    default: return {};
    }
}

QHash<int, QByteArray> DayCellModel::roleNames() const {
    return {
        {DayRole, "day"},
        {NumberRole, "number"},
        {IsInMonthRole, "isInMonth"},
        {IsTodayRole, "isToday"},
        {IsSelectedRole, "isSelected"},
        {IsHoveredRole, "isHovered"},
        {DotsRole, "dots"},
        {CircleRole, "circle"},
        {NumberColorRole, "numberColor"},
        {IsNumberEmphasizedRole, "isNumberEmphasized"},
        {DotOpacityRole, "dotOpacity"},
        {AccessibleNameRole, "accessibleName"},
        {AccessibleValueRole, "accessibleValue"},
        {WeekRole, "week"},
        {WeekdayColumnRole, "weekdayColumn"},
    };
}

}  // namespace quillet
