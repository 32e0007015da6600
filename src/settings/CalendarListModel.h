#pragma once

// The calendars (or reminder lists) of a settings pane as rows of a list:
// the switches of an account's section, or the entries of a picker (its
// stand-in for the store's own choice, a divider, then the calendars).
// Rows are matched by identifier when the store reloads (KeyedRows.h).
//
// A row's title is the calendar's display title, for plain text. The value
// of a picker entry is the identifier it stands for (the empty text for the
// stand-in); the divider's value is null, which no choice takes.

#include "settings/KeyedRows.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

namespace store {
struct StoreCalendar;
}

class CalendarListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings panes make their lists.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Raised by every change of the rows.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    enum Role { IdentifierRole = Qt::UserRole + 1, TitleRole, ColorRole, ShownRole, DividerRole, ValueRole };
    Q_ENUM(Role)

    enum class Kind { calendar, standIn, divider };

    struct Row {
        Kind kind = Kind::calendar;
        QString identifier;
        QString title;
        QColor color;
        bool shown = true;
        bool operator==(const Row&) const = default;
    };

    explicit CalendarListModel(QObject* parent = nullptr);

    // The switches of `calendars`, in their order; on unless `hidden` has
    // the calendar's identifier.
    static QList<Row> switchRows(const QList<store::StoreCalendar>& calendars, const QSet<QString>& hidden);
    // A picker's entries: `standIn` (the empty identifier), a divider, then
    // `calendars` in their order.
    static QList<Row> pickerRows(const QString& standIn, const QList<store::StoreCalendar>& calendars);

    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    int revision() const { return revision_; }

    // A row's value under `role` (one of Role's), and the roles' names.
    static QVariant rowData(const Row& row, int role);
    static QHash<int, QByteArray> rowRoleNames();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void revisionChanged();

private:
    QList<Row> rows_;
    int revision_ = 0;
};

}  // namespace quillet
