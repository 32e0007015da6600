/*
 * Supplies the texts, the switch and the button action of an update settings section, drawn from
 * the updater. The texts are composed at each call, and changed() tells the listener to ask again.
 * The switch is a copy of the engine's flag: setChecksAutomatically() writes it through to the
 * engine, and reload() reads it back.
 */
#include "updates/UpdatesSection.h"

#include "platform/app/Clock.h"
#include "platform/format/RelativeDateFormatter.h"
#include "updates/Updater.h"

namespace quillet {

UpdatesSection::UpdatesSection(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), checksAutomatically_(engineFlag()) {
    connect(&services_.updater, &Updater::waitingVersionChanged, this, &UpdatesSection::changed);
    connect(&services_.updater, &Updater::lastCheckedChanged, this, &UpdatesSection::changed);
}

UpdatesSection::~UpdatesSection() = default;

bool UpdatesSection::isAvailable() const { return services_.updater.isAvailable(); }

bool UpdatesSection::engineFlag() const {
    const updates::UpdateEngine* engine = services_.updater.engine();
    return engine && engine->automaticallyChecksForUpdates();
}

QString UpdatesSection::statusText() const {
    const Updater& updater = services_.updater;
    // A waiting version outranks the date of the last check: "2.1" gives the program's name
    // followed by "2.1 is available".
    if (const std::optional<QString>& waiting = updater.waitingVersion()) {
        return updater.appName() + QLatin1Char(' ') + *waiting + QStringLiteral(" is available");
    }
    if (const std::optional<QDateTime>& checked = updater.lastChecked()) {
        const format::RelativeDateFormatter formatter(format::RelativePresentation::Named,
                                                      format::RelativeUnitsStyle::Wide,
                                                      services_.calendar.value_or(format::CalendarContext::current()));
        return QStringLiteral("Last checked ") + formatter.format(*checked, services_.clock.now());
    }
    return QStringLiteral("Not checked yet");
}

QString UpdatesSection::buttonTitle() const {
    // Only the title differs; checkNow() makes the same request in both cases.
    return services_.updater.waitingVersion() ? QStringLiteral("Update…") : QStringLiteral("Check Now");
}

void UpdatesSection::setChecksAutomatically(bool on) {
    // An unchanged value stops here, so a control bound both ways does not set off another round.
    if (on == checksAutomatically_) return;
    checksAutomatically_ = on;
    if (updates::UpdateEngine* engine = services_.updater.engine()) engine->setAutomaticallyChecksForUpdates(on);
    emit checksAutomaticallyChanged();
}

void UpdatesSection::checkNow() { services_.updater.checkForUpdates(); }

void UpdatesSection::reload() {
    const bool flag = engineFlag();
    if (flag != checksAutomatically_) {
        // Written straight to the field, because the setter would send the engine its own value
        // back.
        checksAutomatically_ = flag;
        emit checksAutomaticallyChanged();
    }
    // Sent even when nothing stored has changed, since the "Last checked" text ages with the
    // clock.
    emit changed();
}

}  // namespace quillet
