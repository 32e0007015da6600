#pragma once

// The prompt that fills the panel while the calendars may not be read: its
// texts by access state, and what its button does. Before the first request
// it asks for access; once access is refused it opens the place where the
// user can give it back: the folder that holds the calendar store, or (since
// the store itself cannot be opened then) the folder above it.

#include "calendar/CalendarAccess.h"

#include <QString>
#include <functional>

namespace quillet {

class AppModel;
namespace workspace {
class FolderOpener;
}

enum class AccessPromptAction { requestAccess, openPrivacySettings };

struct AccessPromptContent {
    QString title;
    QString message;
    QString buttonTitle;
    AccessPromptAction action = AccessPromptAction::requestAccess;

    bool operator==(const AccessPromptContent&) const = default;
};

namespace PermissionView {

// `denied`: "Calendar access is off", "Turn on Quillet in Privacy & Security
// > Calendars to see your events.", "Open Privacy Settings". Any other state:
// "See your calendars here", "Quillet shows the events from the calendars
// you’ve added to Calendar.", "Allow Calendar Access". Looked up for
// translation.
AccessPromptContent content(CalendarAccess access);

// What the button's action calls.
struct Actions {
    std::function<void()> requestAccess;
    std::function<void()> dismissPanel;  // may be empty
    std::function<void(const QString& folder)> openFolder;
};

// Runs the button's action: asks for access; or closes the panel first and
// then opens the privacy folder (privacySettingsFolder).
void perform(AccessPromptAction action, const QString& storeRoot, CalendarAccess access, const Actions& actions);
// The same on the app model's store and panel, opening the folder through
// `opener`.
void perform(AccessPromptAction action, AppModel& model, const workspace::FolderOpener& opener);

}  // namespace PermissionView

}  // namespace quillet
