#pragma once

// The switches of every account of a settings pane in one list, for a view
// that makes only the rows it shows: each calendar (or reminder list) in its
// account's order, the accounts in theirs, with the account's place and
// title and whether the row opens or closes its account's section (the
// first row carries the section's heading). Rows are matched by the
// calendar's identifier when the store reloads (KeyedRows.h): a switch
// changed or a calendar added redraws that row and its neighbours alone.

#include "settings/CalendarListModel.h"
#include "settings/KeyedRows.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class CalendarSwitchModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings panes make their lists.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // A calendar's roles are CalendarListModel's.
    enum Role { SectionRole = CalendarListModel::ValueRole + 1, SectionTitleRole, FirstRole, LastRole };
    Q_ENUM(Role)

    struct Row {
        CalendarListModel::Row calendar;
        int section = 0;  // the account's place among the accounts
        QString sectionTitle;
        bool first = false;  // the account's first row
        bool last = false;   // its last
        bool operator==(const Row&) const = default;
    };

    explicit CalendarSwitchModel(QObject* parent = nullptr);

    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Row> rows_;
};

}  // namespace quillet
