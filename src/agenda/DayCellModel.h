#pragma once

// The cells of one month page, as a list model the page's view repeats over:
// 42 rows in grid order. Updates change only the rows whose values changed,
// so a hover, a new selection or a clock tick never rebuilds the cells.

#include "agenda/DayCell.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

// A cell with the texts it shows.
struct DayCellRow {
    DayCell cell;
    QString number;          // the day of the month, "5"
    QString accessibleName;  // the complete date, "Thursday, March 5, 2026"

    bool operator==(const DayCellRow&) const = default;
};

class DayCellModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cells come from a month page.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        DayRole = Qt::UserRole + 1,
        NumberRole,
        IsInMonthRole,
        IsTodayRole,
        IsSelectedRole,
        IsHoveredRole,
        DotsRole,  // list of colours
        CircleRole,       // DayLook::Circle
        NumberColorRole,  // DayLook::NumberColor
        IsNumberEmphasizedRole,
        DotOpacityRole,
        AccessibleNameRole,
        AccessibleValueRole,
        WeekRole,     // grid row, 0 to 5
        WeekdayColumnRole,  // grid column, 0 to 6
    };
    Q_ENUM(Role)

    explicit DayCellModel(QObject* parent = nullptr);

    int count() const { return int(rows_.size()); }
    const QList<DayCellRow>& rows() const { return rows_; }
    const DayCellRow* row(int index) const;

    // Replaces the rows. When the days are the same as before, only rows
    // whose values differ report a change; other days reset the model.
    void setRows(QList<DayCellRow> rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<DayCellRow> rows_;
};

}  // namespace quillet
