/*
 * Chooses the access prompt's texts and carries out its button's action. The content carries the
 * action to run, and the caller hands it back to perform(). The overload on the app model only
 * wraps the store, panel and opener in callbacks; the other overload decides which of them run and
 * in what order.
 */
#include "app/panel/AccessPrompt.h"

#include "app/model/AppModel.h"
#include "calendar/CalendarStore.h"
#include "platform/store/EventStore.h"
#include "platform/workspace/FolderOpener.h"

#include <QCoreApplication>

namespace quillet::PermissionView {

namespace {
QString tr(const char* source) { return QCoreApplication::translate("PermissionView", source); }
}  // namespace

AccessPromptContent content(CalendarAccess access) {
    if (access == CalendarAccess::denied) {
        return {tr("Calendar access is off"), tr("Turn on Quillet in Privacy & Security > Calendars to see your events."),
                tr("Open Privacy Settings"), AccessPromptAction::openPrivacySettings};
    }
    return {tr("See your calendars here"),
            tr("Quillet shows the events from the calendars you\u2019ve added to Calendar."),
            tr("Allow Calendar Access"), AccessPromptAction::requestAccess};
}

void perform(AccessPromptAction action, const QString& storeRoot, CalendarAccess access, const Actions& actions) {
    switch (action) {
        case AccessPromptAction::requestAccess:
            // Calling an empty std::function throws, so a callback that was not set is skipped.
            if (actions.requestAccess) actions.requestAccess();
            return;
        case AccessPromptAction::openPrivacySettings:
            // The panel window has the stays-on-top flag, so left open it could cover the folder's
            // window.
            if (actions.dismissPanel) actions.dismissPanel();
            if (actions.openFolder) actions.openFolder(privacySettingsFolder(storeRoot, access));
            return;
    }
}

void perform(AccessPromptAction action, AppModel& model, const workspace::FolderOpener& opener) {
    CalendarStore& store = model.store();
    // The lambdas hold references to the store and the opener; this is enough because `actions`
    // lives only until this call returns.
    const Actions actions{
        .requestAccess = [&store] { store.requestAccess(); },
        .dismissPanel = model.dismissPanel(),
        .openFolder = [&opener](const QString& folder) { opener.open(folder); },
    };
    perform(action, store.eventStore().root(), store.access(), actions);
}

}  // namespace quillet::PermissionView
