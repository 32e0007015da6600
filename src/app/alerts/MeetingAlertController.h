#pragma once

// The meeting alert: decides, from the app model, whether the meeting pill
// shows, for which meeting and in which form; plays the start or error sound
// once per pill; keeps the alert window under the tray item.
//
//   MeetingAlertController alerts(model, defaults, scheduler, feedback,
//       [&](MeetingAlertController& c) { return makeAlertWindow(c); });
//   // whenever the model's now, its panel's open state, the event cache or
//   // the handled meetings change:
//   alerts.invalidate();
//   // when the screens change or the tray host gives a new anchor:
//   alerts.anchorMoved();
//
// The pill (MeetingPill.qml) reads the properties below and calls `join`,
// `dismiss` and `pillDidHide`. Main thread only.

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/alerts/MeetingAlertState.h"
#include "app/alerts/MeetingPillContent.h"
#include "app/model/MeetingAlert.h"
#include "kit/FeedbackEvent.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class Defaults;
class MeetingAlertController;

// What the alert reads of the app model and the actions it calls.
class MeetingAlertModel {
public:
    virtual ~MeetingAlertModel() = default;

    // The model's clock (set at every whole minute and at the meetings' own
    // starts, see MinuteClock.h).
    virtual QDateTime now() const = 0;
    virtual bool isPanelOpen() const = 0;
    // The store's joinable meetings at `now`, nearest start first.
    virtual QList<AgendaEvent> joinableMeetings(const QDateTime& now) const = 0;
    // Occurrences the user joined or dismissed; they get no alert.
    virtual QSet<QString> handledMeetingIDs() const = 0;

    virtual void markMeetingHandled(const AgendaEvent& event) = 0;
    // Closes the calendar panel before another application comes to the front.
    virtual void dismissPanel() = 0;
    virtual void openMeetingLink(const MeetingLink& link) = 0;
};

// Where the alert's sounds go.
class AlertFeedback {
public:
    virtual ~AlertFeedback() = default;
    virtual void play(FeedbackEvent event) = 0;
};

// The kit's feedback sounds, unvaried.
class KitAlertFeedback final : public AlertFeedback {
public:
    void play(FeedbackEvent event) override;
};

// The window that holds the pill: clear, never focused, above other
// windows. Made on the first alert.
class MeetingAlertPanel {
public:
    virtual ~MeetingAlertPanel() = default;

    virtual bool isVisible() const = 0;
    // Moves the window to hang from the tray item; says where the pill then
    // sits in the window, or none when no screen is known (the window keeps
    // its place).
    virtual std::optional<Qt::Alignment> place() = 0;
    // Shows the window above others without activating it.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

using MeetingAlertPanelFactory = std::function<std::unique_ptr<MeetingAlertPanel>(MeetingAlertController&)>;

class MeetingAlertController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app makes the one meeting alert controller.")
    // The shown pill's MeetingPillID; null while the pill is hidden.
    Q_PROPERTY(QVariant pillId READ pillId NOTIFY pillIdChanged)
    Q_PROPERTY(int lateMinutes READ lateMinutes NOTIFY lateMinutesChanged)
    Q_PROPERTY(QString lateText READ lateText NOTIFY lateMinutesChanged)
    // The late text around its number: {before, minutes, after}.
    Q_PROPERTY(QStringList lateTextParts READ lateTextParts NOTIFY lateMinutesChanged)
    // Qt::Alignment flags: where the pill sits in its window.
    Q_PROPERTY(int anchor READ anchor NOTIFY anchorChanged)
    Q_PROPERTY(QString joinText READ joinText CONSTANT)
    Q_PROPERTY(QString dismissText READ dismissText CONSTANT)

public:
    // `makePanel` is called once, on the first alert that shows a pill; an
    // empty one means no window (the state still follows the alerts).
    // The first refresh runs at once.
    MeetingAlertController(MeetingAlertModel& model, Defaults& defaults, Scheduler& scheduler,
                           AlertFeedback& feedback, MeetingAlertPanelFactory makePanel = {},
                           QObject* parent = nullptr);
    ~MeetingAlertController() override;

    const MeetingAlertState& state() const { return state_; }
    const SoundedPills& sounded() const { return sounded_; }
    const std::optional<QString>& placedFor() const { return placedFor_; }
    MeetingAlertPanel* panel() const { return panel_.get(); }

    QVariant pillId() const;
    int lateMinutes() const { return state_.lateMinutes; }
    QString lateText() const { return meetingLateText(state_.lateMinutes); }
    QStringList lateTextParts() const { return meetingLateTextParts(state_.lateMinutes); }
    int anchor() const { return int(state_.anchor); }
    QString joinText() const { return meetingJoinText(); }
    QString dismissText() const { return meetingDismissText(); }

    // What the pill `pillId` shows: the current meeting while that pill is
    // the one shown, else empty.
    Q_INVOKABLE quillet::MeetingPillContent contentFor(const QVariant& pillId) const;

    // Join: for a meeting with a link, marks it handled, closes the calendar
    // panel and opens the link; nothing for one without.
    Q_INVOKABLE void join(const quillet::MeetingPillContent& content);
    // Dismiss and close: marks the meeting handled.
    Q_INVOKABLE void dismiss(const quillet::MeetingPillContent& content);
    // The pill finished hiding: the window goes unless a new pill came.
    Q_INVOKABLE void pillDidHide();

public slots:
    // Something the alert reads changed: refresh once, on the next turn of
    // the event loop, however many changes arrive meanwhile.
    void invalidate();
    // Recomputes the alert now: the sound, then the pill (hidden while the
    // calendar panel is open).
    void refresh();
    // The screens or the tray item's place changed: a shown pill's window is
    // placed again.
    void anchorMoved();

signals:
    void pillIdChanged();
    void eventChanged();
    void lateMinutesChanged();
    void anchorChanged();
    // A refresh played `event` (after it went to the feedback player).
    void soundPlayed(quillet::FeedbackEvent event);
    // Join or Dismiss marked `event` handled.
    void meetingHandled(const quillet::AgendaEvent& event);

private:
    bool showsMeetingAlerts() const;
    void present(const std::optional<MeetingAlertChoice>& alert);
    void placePanel(MeetingAlertState& state);
    void setState(const MeetingAlertState& state);

    MeetingAlertModel& model_;
    Defaults& defaults_;
    Scheduler& scheduler_;
    AlertFeedback& feedback_;
    MeetingAlertPanelFactory makePanel_;
    std::unique_ptr<MeetingAlertPanel> panel_;

    MeetingAlertState state_;
    SoundedPills sounded_;
    std::optional<QString> placedFor_;
    TimerToken pendingRefresh_ = 0;
};

}  // namespace quillet
