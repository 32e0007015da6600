#pragma once

// A settings picker of the calendar (or reminder list) that new items go
// to, kept as an identifier under a preference: its entries are a stand-in
// for the store's own choice (the empty identifier), a divider, then the
// writable calendars in the store's order.
//
// The picker shows the stored identifier as it is: one that is no longer
// writable (deleted, or made read-only) matches no entry, so nothing shows
// selected, and it is never rewritten; the store's fallback takes new items
// meanwhile. Only the user's choice of an entry writes, and the divider is no
// choice.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class CalendarListModel;
class Defaults;
namespace store {
struct StoreCalendar;
}

class CalendarPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings panes make their pickers.")
    Q_PROPERTY(QString selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(quillet::CalendarListModel* options READ options CONSTANT)
public:
    // `key` is the preference; `standIn` the title of the empty identifier.
    CalendarPicker(Defaults& defaults, QString key, QString standIn, QObject* parent = nullptr);

    // The stored identifier, the empty text when none (or another type) is stored.
    QString selection() const;
    CalendarListModel* options() const { return options_; }

    // The writable calendars the picker offers, in their order.
    void setCalendars(const QList<store::StoreCalendar>& calendars);

    // Stores the identifier of an offered entry when it is not the one
    // stored; anything else (the divider's null, a calendar no longer
    // offered) is left alone. Whether it was stored.
    Q_INVOKABLE bool choose(const QVariant& value);

signals:
    void selectionChanged();

private:
    Defaults& defaults_;
    QString key_;
    QString standIn_;
    CalendarListModel* options_;
};

}  // namespace quillet
