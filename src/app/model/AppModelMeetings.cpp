// Meetings already dealt with, meeting links, the alert and joining, maps.

#include "app/model/AppModel.h"

#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/defaults/Defaults.h"
#include "platform/workspace/Maps.h"

namespace quillet {

namespace {

// Seconds from the Unix epoch to 00:00:00 UTC on 1 January 2001, the epoch of
// the stored meeting ends.
constexpr double kReferenceEpochOffset = 978307200.0;

// Keeps milliseconds as a fraction: midnight UTC on 2 January 2001 gives 86400.0, and half a
// second later 86400.5.
double referenceSeconds(const QDateTime& time) {
    return double(time.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpochOffset;
}

}  // namespace

QMap<QString, double> AppModel::loadHandledMeetings() const {
    // Anything but a dictionary of numbers counts as no record.
    QMap<QString, double> record = services_.defaults.doubleDictionaryValue(kHandledMeetingsKey).value_or(
        QMap<QString, double>{});
    const double current = referenceSeconds(currentTime());
    // Drops meetings whose stored end has been reached, including one ending exactly now. The
    // negated comparison also drops a NaN, which would otherwise stay for good. The pruned record
    // is not written back here; that happens at the next markMeetingHandled().
    record.removeIf([current](const auto& entry) { return !(entry.value() > current); });
    return record;
}

void AppModel::markMeetingHandled(const AgendaEvent& event) {
    QMap<QString, double> record = loadHandledMeetings();
    record.insert(event.id(), referenceSeconds(event.end));
    services_.defaults.setValue(kHandledMeetingsKey, QVariant::fromValue(record));
    // The ids in memory are replaced from the record just stored, so ended meetings leave both
    // together.
    setHandledMeetingIDs(QSet<QString>(record.keyBegin(), record.keyEnd()));
}

void AppModel::openMeetingLink(const MeetingLink& link) {
    const bool prefersApps = services_.defaults.boolValue(prefs::openMeetingsInApps).value_or(true);
    const QUrl tried = prefersApps ? link.appURL() : link.webURL();
    QPointer<AppModel> self(this);
    // The result may arrive after the model is gone, hence the guarded pointer. The web address is
    // tried once more only if it differs from the one that failed; a failure of that second try is
    // ignored.
    openInWorkspace_(tried, [self, link, tried](bool opened) {
        if (opened) return;
        const QUrl web = link.webURL();
        if (web == tried || !self) return;
        self->openInWorkspace_(web, [](bool) {});
    });
}

std::optional<MeetingAlertChoice> AppModel::currentMeetingAlert() const {
    const bool shows = services_.defaults.boolValue(prefs::showsMeetingAlerts).value_or(true);
    if (!shows) return std::nullopt;
    // Handled meetings are passed along so that the choice can take them into account.
    return pickMeetingAlert(store_->joinableMeetings(now_), now_, handledMeetingIDs_);
}

std::optional<AgendaEvent> AppModel::meetingToJoin() const {
    // The alert's meeting comes first, so joining acts on the one the user is being shown.
    if (std::optional<MeetingAlertChoice> alert = currentMeetingAlert()) return alert->event;
    // Handled meetings and the alert switch do not matter here.
    const QList<AgendaEvent> joinable = store_->joinableMeetings(now_);
    if (joinable.isEmpty()) return std::nullopt;
    return joinable.first();
}

void AppModel::joinCurrentMeeting() {
    const std::optional<AgendaEvent> event = meetingToJoin();
    if (!event) {
        beep();
        return;
    }
    // Leaves before anything changes: without a link the meeting is not marked and the panel stays
    // open.
    if (!event->meetingLink()) return;
    markMeetingHandled(*event);
    dismissPanel_();
    openMeetingLink(*event->meetingLink());
}

void AppModel::openInMaps(const QString& place, std::optional<double> latitude, std::optional<double> longitude) {
    // Coordinates count only as a pair.
    if (!latitude || !longitude) latitude = longitude = std::nullopt;
    // Checked before the panel is dismissed, so a place that gives no valid address leaves it
    // open. With a latitude but no longitude, the check and the call both use the place name
    // alone.
    if (!workspace::geoUrl(place, latitude, longitude).isValid()) return;
    dismissPanel_();
    services_.openInMaps(place, latitude, longitude);
}

}  // namespace quillet
