/*
 * Reads and writes the preferences for new events and offers them to the pane along with the
 * model's state. The values are not cached: the getters read Defaults each time, and the setters
 * emit nothing themselves. Change signals come from the Defaults handler set up in the
 * constructor, so a change made elsewhere takes the same path as one made here. The calendar
 * picker is filled from the store, while the model's availability decides whether its switch can
 * be written.
 */
#include "settings/NewEventsSettings.h"

#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"
#include "platform/format/NumberFormatter.h"
#include "platform/model/LanguageModel.h"
#include "settings/CalendarPicker.h"

namespace quillet {
namespace {

constexpr qint64 kDefaultDuration = 60;

}  // namespace

NewEventsSettings::NewEventsSettings(CalendarStore* store, model::LanguageModel* model, Defaults& defaults,
                                     QObject* parent)
    : QObject(parent),
      store_(store),
      model_(model),
      defaults_(defaults),
      defaultCalendar_(new CalendarPicker(defaults, QString(prefs::defaultCalendarID), tr("Calendar\u2019s default"),
                                          this)) {
    if (store_) {
        const auto refresh = [this] { defaultCalendar_->setCalendars(store_->writableCalendars()); };
        connect(store_, &CalendarStore::writableCalendarsChanged, this, refresh);
        // The picker needs the calendars the store already has; the connection covers later
        // changes.
        refresh();
    }
    if (model_) {
        connect(model_, &model::LanguageModel::availabilityChanged, this,
                &NewEventsSettings::modelAvailabilityChanged);
    }
    // One signal serves all preferences, so the key decides which property is announced, and other
    // keys are passed over.
    connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
        if (key == prefs::defaultDurationMinutes) emit defaultDurationChanged();
        else if (key == prefs::useAppleIntelligence) emit usesModelChanged();
    });
}

qint64 NewEventsSettings::defaultDuration() const {
    // The stored number is not fitted to the offered lengths: a stored 25 is returned as 25, and
    // 60 stands in only when no whole number can be read.
    return defaults_.intValue(prefs::defaultDurationMinutes).value_or(kDefaultDuration);
}

const QList<int>& NewEventsSettings::durations() {
    static const QList<int> minutes{15, 30, 45, 60, 90, 120};
    return minutes;
}

QVariantList NewEventsSettings::durationChoices() {
    QVariantList choices;
    for (const int minutes : durations()) {
        choices << QVariantMap{{QStringLiteral("value"), minutes}, {QStringLiteral("title"), durationLabel(minutes)}};
    }
    return choices;
}

bool NewEventsSettings::chooseDuration(const QVariant& minutes) {
    bool whole = false;
    const qint64 value = minutes.toLongLong(&whole);
    // A fraction can convert to a whole number and still report success: 30.2 becomes 30, which is
    // offered, and the last comparison refuses it because 30.2 is not 30. Text that is no number
    // fails at the first test.
    if (!whole || !durations().contains(int(value)) || minutes.toDouble() != double(value)) return false;
    return defaults_.setValueUnlessStored(prefs::defaultDurationMinutes, value);
}

bool NewEventsSettings::usesModel() const { return defaults_.boolValue(prefs::useAppleIntelligence).value_or(true); }

bool NewEventsSettings::setUsesModel(bool on) {
    // Refusing here keeps the user's stored choice for when the model is available again.
    if (!modelAvailable()) return false;
    defaults_.setValue(prefs::useAppleIntelligence, on);
    return true;
}

model::Availability NewEventsSettings::availability() const {
    // The pointer is weak, so a model that has been destroyed reads like one that was never given.
    return model_ ? model_->availability() : model::Availability::notConfigured;
}

bool NewEventsSettings::modelAvailable() const { return model::isAvailable(availability()); }

QString NewEventsSettings::modelFootnote() const { return modelFootnote(availability()); }

QString NewEventsSettings::durationLabel(int minutes, const QString& localeId) {
    if (minutes <= 59) return tr("%1 minutes").arg(format::NumberFormatter::integer(minutes, localeId));
    if (minutes == 60) return tr("1 hour");
    // Divided as double, since whole numbers would turn 90 minutes into 1 hour instead of 1.5.
    return tr("%1 hours").arg(format::NumberFormatter::decimal(double(minutes) / 60, 0, 3, localeId));
}

QString NewEventsSettings::modelFootnote(model::Availability availability) {
    switch (availability) {
    case model::Availability::available:
        return tr("Understands titles, places, calendars and alerts in what you type. Runs on this Mac.");
    case model::Availability::notConfigured:
        return tr("Turn on Apple Intelligence in System Settings to use it here.");
    case model::Availability::notReady:
        return tr("Apple Intelligence is still downloading.");
    // Leaves the switch for the closing text, which also serves a value outside the four states.
    case model::Availability::refused:
        break;
    }
    return tr("Apple Intelligence isn\u2019t available on this Mac.");
}

}  // namespace quillet
