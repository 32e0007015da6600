/*
 * Builds the menu as a flat list of values from one snapshot of inputs, touching no widget or
 * service. Join entries come first, in the order the meetings arrive, and each carries its whole
 * event so that whoever handles the entry knows which meeting to join. The update state is read
 * once and decides both whether the offer appears and whether the update entries can be chosen.
 */
#include "app/tray/StatusMenu.h"

#include "app/tray/StatusTitle.h"
#include "app/tray/TitleElision.h"

namespace quillet {
namespace {

using Kind = StatusMenuEntry::Kind;

StatusMenuEntry entry(Kind kind, const QString& label, const QKeySequence& shortcut = {}, bool enabled = true) {
    StatusMenuEntry item;
    item.kind = kind;
    item.label = label;
    item.shortcut = shortcut;
    item.enabled = enabled;
    return item;
}

StatusMenuEntry separator() { return entry(Kind::separator, QString()); }

}  // namespace

QString joinItemLabel(const AgendaEvent& event) {
    return QStringLiteral("Join ") + elidedTitle(event.title(), kJoinTitleLimit);
}

QString joinItemSubtitle(const AgendaEvent& event, const QDateTime& now) {
    if (!event.meetingLink()) return QString();
    // Rounding up keeps "now" for a meeting that has really started: 10 s before the start gives 1
    // and "in 1 min", while the start itself gives 0 and anything later is not above 0.
    const qint64 minutes = minutesUntilRoundedUp(now, event.start);
    const QString when = minutes > 0 ? QStringLiteral("in ") + durationText(minutes) : QStringLiteral("now");
    return MeetingLink::displayName(event.meetingLink()->service) + QStringLiteral(" · ") + when;
}

QList<StatusMenuEntry> statusMenuEntries(const StatusMenuInputs& inputs) {
    QList<StatusMenuEntry> items;
    for (const AgendaEvent& meeting : inputs.joinableMeetings) {
        if (!meeting.meetingLink()) continue;
        StatusMenuEntry join = entry(Kind::join, joinItemLabel(meeting));
        join.subtitle = joinItemSubtitle(meeting, inputs.now);
        join.event = meeting;
        // The pick is matched by event equality, so when it equals no listed meeting the shortcut
        // is shown nowhere.
        if (inputs.meetingToJoin && *inputs.meetingToJoin == meeting) join.shortcut = inputs.joinMeetingShortcut;
        items.append(join);
    }
    if (!inputs.joinableMeetings.isEmpty()) items.append(separator());

    const UpdaterMenuState& updater = inputs.updater;
    // A waiting version is still offered while no check can start, but its entry is then disabled,
    // just like "Check for Updates…".
    const bool canCheck = updater.available && updater.canCheck;
    if (updater.available && updater.waitingVersion) {
        items.append(entry(Kind::installUpdate,
                           QStringLiteral("Update to Quillet ") + *updater.waitingVersion + QStringLiteral("…"), {},
                           canCheck));
        items.append(separator());
    }
    items.append(entry(Kind::settings, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    items.append(entry(Kind::openCalendar, QStringLiteral("Open Calendar")));
    items.append(entry(Kind::checkForUpdates, QStringLiteral("Check for Updates…"), {}, canCheck));
    items.append(separator());
    items.append(entry(Kind::quit, QStringLiteral("Quit Quillet"), QKeySequence(Qt::CTRL | Qt::Key_Q)));
    return items;
}

}  // namespace quillet
