#pragma once

// The accounts of a settings pane as rows of a list, each with its title
// (as the store gives it) and the switches of its calendars (or reminder
// lists) as a list of their own. Accounts are matched by identifier when the
// store reloads, and so are the calendars within each (KeyedRows.h): a
// switch changed or a calendar added redraws that row alone. The same rows
// come as one list of every account's switches too (`switches`), for the
// panes' views, which make only the rows they show.

#include "calendar/CalendarAccess.h"
#include "settings/CalendarSwitchModel.h"
#include "settings/KeyedRows.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class CalendarListModel;

class CalendarGroupModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings panes make their lists.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(quillet::CalendarSwitchModel* switches READ switches CONSTANT)
public:
    enum Role { IdentifierRole = Qt::UserRole + 1, TitleRole, CalendarsRole };
    Q_ENUM(Role)

    explicit CalendarGroupModel(QObject* parent = nullptr);

    // The groups in their order, each calendar on unless `hidden` has it.
    void setGroups(const QList<CalendarGroup>& groups, const QSet<QString>& hidden);
    int count() const { return int(rows_.size()); }
    // The switches of the group at `row` (null past the end).
    CalendarListModel* calendars(int row) const;
    // Every group's switches in one list, in the same order.
    CalendarSwitchModel* switches() const { return switches_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row {
        QString identifier;
        QString title;
        QPointer<CalendarListModel> calendars;  // owned by this model
    };
    QList<Row> rows_;
    CalendarSwitchModel* switches_;
};

}  // namespace quillet
