#pragma once

// What the New Events tab shows and changes: the calendar new events go to
// ("defaultCalendarID", a CalendarPicker over the writable calendars), the
// length of an event whose text names none ("defaultDurationMinutes") and
// whether the on-device model may read what is typed ("useAppleIntelligence").
//
// The length picker offers 15, 30, 45, 60, 90 and 120 minutes; a stored
// length that is none of them selects nothing and stays stored (its readers
// keep using it). The model's switch shows the stored value and cannot be
// switched while the model is unavailable; its secondary line says why,
// following the model's availability as it changes.

#include "platform/model/ModelBackend.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class CalendarPicker;
class CalendarStore;
class Defaults;
namespace model {
class LanguageModel;
}

class NewEventsSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings model makes the panes' models.")
    Q_PROPERTY(quillet::CalendarPicker* defaultCalendar READ defaultCalendar CONSTANT)
    Q_PROPERTY(qint64 defaultDuration READ defaultDuration NOTIFY defaultDurationChanged)
    Q_PROPERTY(QVariantList durationChoices READ durationChoices CONSTANT)
    Q_PROPERTY(bool usesModel READ usesModel NOTIFY usesModelChanged)
    Q_PROPERTY(bool modelAvailable READ modelAvailable NOTIFY modelAvailabilityChanged)
    Q_PROPERTY(QString modelFootnote READ modelFootnote NOTIFY modelAvailabilityChanged)
public:
    // `store` and `model` may be null: no calendars, and no model.
    NewEventsSettings(CalendarStore* store, model::LanguageModel* model, Defaults& defaults,
                      QObject* parent = nullptr);

    CalendarPicker* defaultCalendar() const { return defaultCalendar_; }

    // The stored whole number of minutes, else 60.
    qint64 defaultDuration() const;
    // The lengths offered, in minutes.
    static const QList<int>& durations();
    // {value, title} for each of durations(), titled by durationLabel.
    static QVariantList durationChoices();
    // Stores one of durations() when it is not the stored length; anything
    // else is left alone. Whether it was stored.
    Q_INVOKABLE bool chooseDuration(const QVariant& minutes);

    // "useAppleIntelligence", on unless stored off.
    bool usesModel() const;
    // Stores the switch while the model is available; otherwise leaves the
    // stored value. Whether it was stored.
    Q_INVOKABLE bool setUsesModel(bool on);
    bool modelAvailable() const;
    QString modelFootnote() const;

    // "15 minutes" up to 59 minutes; "1 hour" for 60; above, the hours as a
    // number in the locale `localeId` (the user's when empty) and " hours":
    // "1.5 hours" (de_DE "1,5 hours"), "2 hours".
    Q_INVOKABLE static QString durationLabel(int minutes, const QString& localeId = {});
    // The switch's secondary line for the model's availability.
    static QString modelFootnote(model::Availability availability);

signals:
    void defaultDurationChanged();
    void usesModelChanged();
    void modelAvailabilityChanged();

private:
    model::Availability availability() const;

    QPointer<CalendarStore> store_;
    QPointer<model::LanguageModel> model_;
    Defaults& defaults_;
    CalendarPicker* defaultCalendar_;
};

}  // namespace quillet
