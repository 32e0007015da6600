/*
 * Decides what the panel shows and what its shortcuts do, from values passed in; no state is kept
 * between calls. The screen, overlay and shortcut rules are plain functions without side effects,
 * and only openURL() and trigger() act on the model. trigger() asks effect() for the outcome and
 * then carries it out, so a change to a rule belongs in effect() and a change to how it is done in
 * trigger().
 */
#include "app/panel/PanelScreens.h"

#include "calendar/MeetingLink.h"

namespace quillet {

using RouteKind = AppModel::Route::Kind;

PanelScreen PanelRootView::screen(CalendarAccess access, RouteKind route) {
    // Checked before the route, so access lost in the middle of an edit shows the prompt. The
    // route itself is untouched and decides again once access is granted.
    if (access != CalendarAccess::granted) return PanelScreen::accessPrompt;
    switch (route) {
        case RouteKind::agenda: return PanelScreen::agenda;
        case RouteKind::detail:
        case RouteKind::editEvent: return PanelScreen::event;
        case RouteKind::editReminder: return PanelScreen::reminderEditor;
    }
    return PanelScreen::agenda;
}

bool PanelRootView::hasShortcuts(CalendarAccess access) { return access == CalendarAccess::granted; }

bool PanelRootView::openURL(AppModel& model, const QUrl& url) {
    const std::optional<MeetingLink> link = MeetingLink::fromURL(url);
    // Returns before anything is changed, so the panel is still open when the caller passes the
    // link on.
    if (!link) return false;
    // The first call fetches the callback and the second runs it; the callback may be empty, in
    // which case the panel stays open.
    if (model.dismissPanel()) model.dismissPanel()();
    model.openMeetingLink(*link);
    return true;
}

AgendaOverlay AgendaScreen::overlay(bool hasPendingDeletion, bool hasConfirmation) {
    if (hasPendingDeletion) return AgendaOverlay::deleteQuestion;
    return hasConfirmation ? AgendaOverlay::toast : AgendaOverlay::none;
}

EditQuestion AgendaScreen::deletionQuestion(const AppModel::PendingDeletion& deletion) {
    // Works for each kind of item that has a forDeletion() overload; a new kind without one fails
    // to compile here.
    return std::visit([](const auto& item) { return EditQuestion::forDeletion(item); }, deletion.item);
}

QString PanelShortcuts::title(PanelShortcut shortcut) {
    switch (shortcut) {
        case PanelShortcut::today: return QStringLiteral("Today");
        case PanelShortcut::back: return QStringLiteral("Back");
        case PanelShortcut::nextMonth: return QStringLiteral("Next Month");
        case PanelShortcut::edit: return QStringLiteral("Edit");
        case PanelShortcut::showInfo: return QStringLiteral("Show Info");
        case PanelShortcut::settings: return QStringLiteral("Settings");
    }
    return {};
}

QString PanelShortcuts::key(PanelShortcut shortcut) {
    switch (shortcut) {
        case PanelShortcut::today: return QStringLiteral("t");
        case PanelShortcut::back: return QStringLiteral("[");
        case PanelShortcut::nextMonth: return QStringLiteral("]");
        case PanelShortcut::edit: return QStringLiteral("e");
        case PanelShortcut::showInfo: return QStringLiteral("i");
        case PanelShortcut::settings: return QStringLiteral(",");
    }
    return {};
}

ShortcutEffect PanelShortcuts::effect(PanelShortcut shortcut, RouteKind route, bool hasUnsavedEdits) {
    const bool onAgenda = route == RouteKind::agenda;
    switch (shortcut) {
        case PanelShortcut::today: return hasUnsavedEdits ? ShortcutEffect::beep : ShortcutEffect::goToToday;
        case PanelShortcut::back:
            // On the agenda this steps back a month without looking at unsaved edits. On the other
            // routes it leaves the screen: with unsaved edits it beeps, without them it closes.
            if (onAgenda) return ShortcutEffect::previousMonth;
            return hasUnsavedEdits ? ShortcutEffect::beep : ShortcutEffect::closeEditor;
        case PanelShortcut::nextMonth: return onAgenda ? ShortcutEffect::nextMonth : ShortcutEffect::nothing;
        case PanelShortcut::edit:
        // Both give the same effect on each route and ignore unsaved edits; what is current is
        // left to the model.
        case PanelShortcut::showInfo: return ShortcutEffect::editCurrent;
        case PanelShortcut::settings: return ShortcutEffect::openSettings;
    }
    return ShortcutEffect::nothing;
}

void PanelShortcuts::trigger(PanelShortcut shortcut, AppModel& model, const std::function<void()>& beep,
                             const std::function<void()>& openSettings) {
    // The effect is settled before the model is touched, so the route change made below cannot
    // alter it.
    switch (effect(shortcut, model.route().kind(), model.hasUnsavedEdits())) {
        case ShortcutEffect::nothing: return;
        case ShortcutEffect::beep:
            if (beep) beep();
            return;
        case ShortcutEffect::goToToday:
            // Leaves a detail or editor first, so that the scroll to today acts on the agenda.
            model.backToAgenda();
            model.goToToday(true);
            return;
        case ShortcutEffect::previousMonth: model.stepMonth(-1); return;
        case ShortcutEffect::nextMonth: model.stepMonth(1); return;
        case ShortcutEffect::closeEditor: model.closeEditor(); return;
        case ShortcutEffect::editCurrent: model.editCurrent(); return;
        case ShortcutEffect::openSettings:
            if (model.dismissPanel()) model.dismissPanel()();
            if (openSettings) openSettings();
            return;
    }
}

}  // namespace quillet
