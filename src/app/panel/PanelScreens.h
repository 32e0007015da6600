#pragma once

// What the panel's root view and agenda screen show, and what the panel's
// hidden Command shortcuts do: the access prompt while the calendars may not
// be read, else the screen of the app model's route; at the agenda's foot the
// delete question before the quick-entry toast.

#include "app/model/AppModel.h"
#include "calendar/CalendarAccess.h"
#include "editing/EditQuestion.h"

#include <QString>
#include <QUrl>
#include <array>
#include <functional>

namespace quillet {

enum class PanelScreen {
    accessPrompt,    // PermissionView
    agenda,          // AgendaScreen
    event,           // EventScreen: the detail view or the event editor
    reminderEditor,  // the reminder editor
};

// What sits over the agenda screen's bottom edge.
enum class AgendaOverlay { none, deleteQuestion, toast };

enum class PanelShortcut { today, back, nextMonth, edit, showInfo, settings };

inline constexpr std::array<PanelShortcut, 6> allPanelShortcuts{PanelShortcut::today,    PanelShortcut::back,
                                                                PanelShortcut::nextMonth, PanelShortcut::edit,
                                                                PanelShortcut::showInfo,  PanelShortcut::settings};

// What a shortcut does in a given state.
enum class ShortcutEffect {
    nothing,
    beep,               // refused: an editor has unsaved changes
    goToToday,          // back to the agenda, then scroll to today (animated)
    previousMonth,
    nextMonth,
    closeEditor,
    editCurrent,
    openSettings,       // close the panel, then open the settings window
};

namespace PanelRootView {

PanelScreen screen(CalendarAccess access, AppModel::Route::Kind route);
// The hidden shortcut buttons exist only while access is granted.
bool hasShortcuts(CalendarAccess access);

// A link opened inside the panel: a meeting link closes the panel and joins
// through the app model (true: handled); anything else is left to the
// desktop (false).
bool openURL(AppModel& model, const QUrl& url);

}  // namespace PanelRootView

namespace AgendaScreen {

// The delete question wins over the toast.
AgendaOverlay overlay(bool hasPendingDeletion, bool hasConfirmation);
// The question for the item waiting to be deleted.
EditQuestion deletionQuestion(const AppModel::PendingDeletion& deletion);

}  // namespace AgendaScreen

namespace PanelShortcuts {

// The button's title ("Today", "Back", "Next Month", "Edit", "Show Info",
// "Settings") and its key with Command ("t", "[", "]", "e", "i", ",").
QString title(PanelShortcut shortcut);
QString key(PanelShortcut shortcut);

ShortcutEffect effect(PanelShortcut shortcut, AppModel::Route::Kind route, bool hasUnsavedEdits);

// Carries the effect out on the model; `beep` sounds the system alert and
// `openSettings` shows the settings window.
void trigger(PanelShortcut shortcut, AppModel& model, const std::function<void()>& beep,
             const std::function<void()>& openSettings);

}  // namespace PanelShortcuts

}  // namespace quillet
