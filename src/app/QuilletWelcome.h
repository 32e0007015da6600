#pragma once

// The program's own welcome: the kit's checklist with three steps, read
// again from the system every second: access to the calendars, access to
// the reminders (only while reminders are shown in the panel), and opening
// at login. "Allow" creates the calendar store; once access has been
// refused, "Open Settings" opens the folder where the user can give it back.
// When every step is done the checklist says where the program lives and
// which hot key opens it, and "Show My Calendar" finishes.
//
// Also the program's colours for every onboarding screen: its accent colour
// and the palette of its hero wallpaper, made once per process.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "kit/onboarding/HeroPalette.h"
#include "kit/onboarding/WelcomeModel.h"
#include "kit/onboarding/WelcomeStep.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class Appearance;
class CalendarStore;
class Defaults;
class GlobalShortcuts;
class LoginItem;

class QuilletWelcome : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTick{1000};

    // The accent colour ("AccentColor"): the coral of the icon's band.
    static const QColor& tint();
    // Six warm colours for the light look and six deep ones for the dark.
    static const HeroPalette& palette();

    struct Services {
        CalendarStore& store;
        Defaults& defaults;
        Scheduler& scheduler;
        LoginItem& loginItem;
        GlobalShortcuts* shortcuts = nullptr;  // may be null: no hot key
        Appearance* appearance = nullptr;
        // Opens a folder in the file manager; the workspace's folder opener when empty.
        std::function<void(const QString& folder)> openFolder;
        // How feedback is given; the kit's when empty.
        std::function<void(FeedbackEvent event)> feedback;
    };

    QuilletWelcome(Services services, std::function<void()> onFinish, QObject* parent = nullptr);
    ~QuilletWelcome() override;

    // The checklist the view shows; owned by this object.
    WelcomeModel* model() const { return model_; }

    // The steps as the system has them now.
    QList<WelcomeStep> steps() const;
    WelcomeStep calendarStep() const;
    WelcomeStep remindersStep() const;
    WelcomeStep loginStep() const;
    // "Quillet lives in the menu bar …", with the panel's hot key when one is set.
    QString hint() const;
    bool showsReminders() const;
    bool skipsLogin() const { return skipsLogin_; }
    // "Not Now" under the login step.
    void skipLogin();

    // Reads every state again (what the once-a-second tick does).
    void refresh();

private:
    WelcomeStep accessStep(bool reminders) const;
    void openFolder(const QString& folder) const;

    Services services_;
    bool skipsLogin_ = false;
    WelcomeModel* model_ = nullptr;
    TimerToken tick_ = 0;
};

}  // namespace quillet
