#pragma once

// The calendar picker at the foot of the draft's card (CalendarPicker.qml):
// its label shows the target calendar or list, its menu lists the writable
// calendars under "Calendars" and, when there are any, the writable
// reminder lists under "Reminders", each with its colour dot. A choice only
// records the target (the model's calendar override); adding applies it.

#include <QColor>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "calendar/CalendarChoice.h"
#include "quickentry/QuickEntryFollower.h"

namespace quillet {

class CalendarPickerModel : public QuickEntryFollower {
    Q_OBJECT
    QML_ELEMENT
    // The menu's sections: maps of `title` ("Calendars", "Reminders") and
    // `entries`, each entry a map of `id`, `title` and `color`.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // The same menu as rows for the view: maps of `kind` ("header" or
    // "entry"), `title`, and for entries `id` and `color`.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasLists READ hasLists NOTIFY changed)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY changed)
    // The selected entry's title, else "Reminders" or "Calendar".
    Q_PROPERTY(QString labelTitle READ labelTitle NOTIFY changed)
    // The selected entry's colour; invalid without one (the view then uses
    // the secondary colour).
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY changed)
    // Empty without a selected entry.
    Q_PROPERTY(QString selectedID READ selectedID NOTIFY changed)

public:
    explicit CalendarPickerModel(QObject* parent = nullptr);

    QList<CalendarChoice> calendarEntries() const { return calendars_; }
    QList<CalendarChoice> listEntries() const { return lists_; }
    QVariantList sections() const;
    QVariantList rows() const;
    bool hasLists() const { return !lists_.isEmpty(); }
    QString toolTip() const;
    QString labelTitle() const;
    QColor labelColor() const { return selected_ ? selected_->color : QColor(); }
    QString selectedID() const { return selected_ ? selected_->id : QString(); }

    // Sends the typed item to that calendar or list; nothing else changes.
    Q_INVOKABLE void choose(const QString& id);

signals:
    void changed();

protected:
    void refresh() override;

private:
    QList<CalendarChoice> calendars_;
    QList<CalendarChoice> lists_;
    std::optional<CalendarChoice> selected_;
    bool targetsReminderList_ = false;
};

}  // namespace quillet
