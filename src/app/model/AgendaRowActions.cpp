/*
 * Turns what the user does with an agenda row, by click, menu or drag, into calls on the app
 * model. Rows are known only by their ID: each action looks the ID up again in the model's current
 * days, so an ID whose row has gone does nothing. menuEntries() describes a row's menu as plain
 * maps for QML, and the action name in an entry comes back through trigger(), which calls the
 * matching method. The object also passes on the model's highlight and the store's completed
 * reminders, with change signals.
 */
#include "app/model/AgendaRowActions.h"

#include "agenda/CopyTexts.h"
#include "agenda/EventContextMenu.h"
#include "agenda/ReminderRowTexts.h"
#include "app/model/AppModel.h"
#include "calendar/AgendaItem.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "editing/EventSaveOperation.h"

#include <QVariantMap>

namespace quillet {

namespace {

// Searches day by day and returns a copy of the first match, so for an item that matches on
// several days the earliest in the list wins.
std::optional<AgendaItem> itemWithID(const QList<AgendaDay>& days, const QString& rowID) {
    if (rowID.isEmpty()) return std::nullopt;
    for (const AgendaDay& day : days)
        for (const AgendaItem& item : day.items())
            if (item.hasId(rowID)) return item;
    return std::nullopt;
}

// A divider carries its kind alone. For other entries "action" is the name that trigger() looks
// up, so both must go through actionName().
QVariantMap menuEntry(const RowMenuEntry& entry) {
    if (entry.isDivider()) return {{QStringLiteral("kind"), QStringLiteral("divider")}};
    return {
        {QStringLiteral("kind"), QStringLiteral("item")},
        {QStringLiteral("action"), AgendaRowActions::actionName(entry.action)},
        {QStringLiteral("title"), entry.title},
        {QStringLiteral("enabled"), entry.isEnabled},
        {QStringLiteral("destructive"), entry.isDestructive},
    };
}

QVariantMap moveSubmenu(const RowMenuEntry& entry, const MoveToCalendarMenu& menu) {
    QVariantList sections;
    for (const CalendarChoiceSection& section : menu.sections) {
        QVariantList choices;
        for (const CalendarChoice& choice : section.choices) {
            choices.append(QVariantMap{
                {QStringLiteral("id"), choice.id},
                {QStringLiteral("title"), choice.title},
                {QStringLiteral("color"), choice.color},
                {QStringLiteral("checked"), choice.id == menu.selectedID},
            });
        }
        sections.append(QVariantMap{{QStringLiteral("title"), section.source}, {QStringLiteral("choices"), choices}});
    }
    // Starts from the plain entry to keep its action and destructive flag; the inserts then
    // replace kind, title and enabled with the submenu's values.
    QVariantMap map = menuEntry(entry);
    map.insert(QStringLiteral("kind"), QStringLiteral("submenu"));
    map.insert(QStringLiteral("title"), menu.title);
    map.insert(QStringLiteral("enabled"), menu.isEnabled);
    map.insert(QStringLiteral("sections"), sections);
    return map;
}

}  // namespace

// The defaults act on the real clipboard, calendar and reminders; setShowers() replaces the last
// two.
AgendaRowActions::AgendaRowActions(QObject* parent)
    : QObject(parent),
      copier_([](const QString& text, const std::optional<QUrl>& url) { copyToPasteboard(text, url); }),
      showEvent_([](const AgendaEvent& event) { CalendarStore::showInCalendar(event); }),
      showReminder_([](const QString& id) { ReminderStore::showInReminders(id); }) {}

AgendaRowActions::~AgendaRowActions() {
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
}

QObject* AgendaRowActions::appModelObject() const { return model_.data(); }

void AgendaRowActions::setAppModelObject(QObject* model) { setAppModel(qobject_cast<AppModel*>(model)); }

void AgendaRowActions::setAppModel(AppModel* model) {
    if (model == model_) return;
    // Disconnected by handle, because one of the connections comes from the reminder store and not
    // from the model.
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
    // Read while model_ is still the old model, so that the signals below go out only for values
    // that differ under the new one.
    const QString highlightBefore = highlightedID();
    const QStringList completedBefore = completedIDs();
    model_ = model;
    if (model_) attach();
    emit appModelChanged();
    if (highlightedID() != highlightBefore) emit highlightedIDChanged();
    updateHighlightedDay();
    if (completedIDs() != completedBefore) emit completedIDsChanged();
}

void AgendaRowActions::attach() {
    connections_ << connect(model_.data(), &AppModel::highlightedEventIDChanged, this,
                            &AgendaRowActions::highlightedIDChanged);
    // The day follows the highlight, the selected day and the rows.
    for (auto signal : {&AppModel::highlightedEventIDChanged, &AppModel::selectedDateChanged, &AppModel::agendaChanged})
        connections_ << connect(model_.data(), signal, this, &AgendaRowActions::updateHighlightedDay);
    connections_ << connect(&model_->store().reminders(), &ReminderStore::completedIDsChanged, this,
                            &AgendaRowActions::completedIDsChanged);
}

// Either function may be empty; showInApp() checks before calling.
void AgendaRowActions::setShowers(EventShower event, ReminderShower reminder) {
    showEvent_ = std::move(event);
    showReminder_ = std::move(reminder);
}

void AgendaRowActions::updateHighlightedDay() {
    // An invalid QDateTime stands for no highlighted day, whether there is no model or no such
    // row.
    const QDateTime day = model_ ? model_->highlightedRowDay().value_or(QDateTime()) : QDateTime();
    if (day == highlightedDay_) return;
    highlightedDay_ = day;
    emit highlightedDayChanged();
}

QString AgendaRowActions::highlightedID() const { return model_ ? model_->highlightedEventIDText() : QString(); }

QStringList AgendaRowActions::completedIDs() const {
    if (!model_) return {};
    const QSet<QString>& ids = model_->store().reminders().completedIDs();
    // A QSet has no fixed order. Sorting makes equal sets give equal lists, which the comparison
    // in setAppModel() depends on.
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return list;
}

// A result implies that model_ is set, which is why the callers use model_ without checking it
// once they have an event. The event is a copy, since the item found is local to this call.
std::optional<AgendaEvent> AgendaRowActions::event(const QString& rowID) const {
    if (!model_) return std::nullopt;
    const std::optional<AgendaItem> item = itemWithID(model_->agendaDays(), rowID);
    if (!item || !item->event()) return std::nullopt;
    return *item->event();
}

// The counterpart of event(), with the same guarantee about model_. A row ID gives a result from
// at most one of the two.
std::optional<AgendaReminder> AgendaRowActions::reminder(const QString& rowID) const {
    if (!model_) return std::nullopt;
    const std::optional<AgendaItem> item = itemWithID(model_->agendaDays(), rowID);
    if (!item || !item->reminder()) return std::nullopt;
    return *item->reminder();
}

void AgendaRowActions::dismissPanel() const {
    // The first call fetches the model's dismiss function, which may be unset; the second pair of
    // parentheses runs it.
    if (model_ && model_->dismissPanel()) model_->dismissPanel()();
}

// A tapped reminder goes to the editor, whereas open() completes it; events are treated alike by
// both.
void AgendaRowActions::tap(const QString& rowID) {
    if (const std::optional<AgendaEvent> e = event(rowID)) {
        model_->open(*e);
    } else if (const std::optional<AgendaReminder> r = reminder(rowID)) {
        model_->edit(*r, false);
    }
}

void AgendaRowActions::open(const QString& rowID) {
    if (const std::optional<AgendaEvent> e = event(rowID)) {
        model_->open(*e);
    } else if (reminder(rowID)) {
        toggleCompletion(rowID);
    }
}

void AgendaRowActions::edit(const QString& rowID) {
    if (const std::optional<AgendaEvent> e = event(rowID)) {
        model_->edit(*e, false);
    } else if (const std::optional<AgendaReminder> r = reminder(rowID)) {
        model_->edit(*r, true);
    }
}

// Only hands the model a pending deletion; nothing is deleted here.
void AgendaRowActions::requestDeletion(const QString& rowID) {
    if (const std::optional<AgendaEvent> e = event(rowID)) {
        model_->requestDeletion(AppModel::PendingDeletion::event(*e));
    } else if (const std::optional<AgendaReminder> r = reminder(rowID)) {
        model_->requestDeletion(AppModel::PendingDeletion::reminder(*r));
    }
}

// Events only; for a reminder's row the lookup is empty and nothing happens.
void AgendaRowActions::duplicate(const QString& rowID) {
    if (const std::optional<AgendaEvent> e = event(rowID)) model_->duplicate(*e);
}

void AgendaRowActions::moveToCalendar(const QString& rowID, const QString& calendarID) {
    if (calendarID.isEmpty()) return;
    if (const std::optional<AgendaEvent> e = event(rowID)) model_->move(*e, calendarID);
}

void AgendaRowActions::toggleCompletion(const QString& rowID) {
    const std::optional<AgendaReminder> r = reminder(rowID);
    if (!r) return;
    // The store's set decides, by the reminder's own ID rather than the row's. A completed
    // reminder may still be listed, and this sets it back to open.
    const bool isCompleted = model_->store().reminders().completedIDs().contains(r->id);
    model_->setCompleted(*r, !isCompleted);
}

// Sets the given state whatever the present one is, so repeating a call asks for the same state,
// unlike toggleCompletion().
void AgendaRowActions::setCompleted(const QString& rowID, bool completed) {
    if (const std::optional<AgendaReminder> r = reminder(rowID)) model_->setCompleted(*r, completed);
}

void AgendaRowActions::toggleOverdueReminders() {
    if (model_) model_->toggleOverdueReminders();
}

void AgendaRowActions::join(const QString& rowID) {
    const std::optional<AgendaEvent> e = event(rowID);
    if (!e || !e->meetingLink()) return;
    const MeetingLink link = *e->meetingLink();
    // The meeting is marked and the panel dismissed before the link opens. The link is a local
    // copy and outlasts both calls; model_ is checked again after the dismissal, which runs a
    // function supplied from outside.
    model_->markMeetingHandled(*e);
    dismissPanel();
    if (model_) model_->openMeetingLink(link);
}

void AgendaRowActions::showInApp(const QString& rowID) {
    if (const std::optional<AgendaEvent> e = event(rowID)) {
        // The panel goes first; the event is a copy, so it stays valid whatever the dismissal does
        // to the rows.
        dismissPanel();
        if (showEvent_) showEvent_(*e);
    } else if (const std::optional<AgendaReminder> r = reminder(rowID)) {
        dismissPanel();
        if (showReminder_) showReminder_(r->id);
    }
}

void AgendaRowActions::copyDetails(const QString& rowID) {
    const QString text = dragText(rowID);
    // An unknown row gives an empty text, and the clipboard then keeps what it had.
    if (!text.isEmpty() && copier_) copier_(text, std::nullopt);
}

void AgendaRowActions::copyMeetingLink(const QString& rowID) {
    const std::optional<AgendaEvent> e = event(rowID);
    if (!e || !e->meetingLink() || !copier_) return;
    // Both the text form and the URL are handed over, while copyDetails() passes no URL.
    copier_(meetingLinkText(*e->meetingLink()), e->meetingLink()->url);
}

void AgendaRowActions::highlight(const QString& rowID) {
    // An empty ID clears the highlight.
    if (model_) model_->setHighlightedEventID(rowID.isEmpty() ? std::nullopt : std::optional<QString>(rowID));
}

// Serves both dragging and copyDetails(), so a dropped row and a copied one give the same text.
QString AgendaRowActions::dragText(const QString& rowID) const {
    if (const std::optional<AgendaEvent> e = event(rowID)) return eventDetailsText(*e, model_->calendar());
    if (const std::optional<AgendaReminder> r = reminder(rowID)) return reminderDetailsText(*r, model_->calendar());
    return {};
}

QVariantList AgendaRowActions::menuEntries(const QString& rowID) const {
    QVariantList menu;
    if (const std::optional<AgendaEvent> e = event(rowID)) {
        const CalendarStore& store = model_->store();
        // Read once, so that the entries and the submenu agree on whether a save is running.
        const bool isSaving = model_->eventSave().isSaving();
        for (const RowMenuEntry& entry : EventContextMenu::entries(EventContextMenu::state(*e, store, isSaving))) {
            // This entry alone becomes a submenu; its choices' IDs are what trigger() expects as
            // the argument.
            if (entry.action == RowMenuAction::moveToCalendar) {
                const auto choices = EventContextMenu::moveChoices(*e, store);
                menu.append(moveSubmenu(entry, EventContextMenu::moveMenu(*e, choices, isSaving)));
            } else {
                menu.append(menuEntry(entry));
            }
        }
    } else if (const std::optional<AgendaReminder> r = reminder(rowID)) {
        const bool isCompleted = model_->store().reminders().completedIDs().contains(r->id);
        for (const RowMenuEntry& entry : ReminderRow::contextMenu(isCompleted)) menu.append(menuEntry(entry));
    }
    return menu;
}

// For example, "moveToCalendar" with a calendar's ID as the argument calls moveToCalendar(rowID,
// argument); the other actions ignore the argument.
void AgendaRowActions::trigger(const QString& rowID, const QString& action, const QString& argument) {
    using A = RowMenuAction;
    // Built once, by running actionName() over the list, so names cannot differ between the two
    // directions. A new action needs a place in this list, in the switch below and in
    // actionName(); left out of the list, its name is ignored.
    static const QHash<QString, A> byName = [] {
        QHash<QString, A> names;
        for (A a : {A::joinMeeting, A::editEvent, A::showInCalendar, A::duplicate, A::moveToCalendar,
                    A::copyMeetingLink, A::copyEventDetails, A::deleteEvent, A::toggleCompletion, A::editReminder,
                    A::showInReminders, A::copyReminderDetails, A::deleteReminder})
            names.insert(actionName(a), a);
        return names;
    }();
    const auto found = byName.constFind(action);
    if (found == byName.constEnd()) return;
    switch (*found) {
    case A::divider: break;
    case A::joinMeeting: join(rowID); break;
    // Event and reminder variants share a method, because the method itself finds out which kind
    // the row is.
    case A::editEvent:
    case A::editReminder: edit(rowID); break;
    case A::showInCalendar:
    case A::showInReminders: showInApp(rowID); break;
    case A::duplicate: duplicate(rowID); break;
    case A::moveToCalendar: moveToCalendar(rowID, argument); break;
    case A::copyMeetingLink: copyMeetingLink(rowID); break;
    case A::copyEventDetails:
    case A::copyReminderDetails: copyDetails(rowID); break;
    case A::deleteEvent:
    case A::deleteReminder: requestDeletion(rowID); break;
    case A::toggleCompletion: toggleCompletion(rowID); break;
    }
}

// These strings pass through QML and back to trigger(), so QML that names an action must use the
// same spelling.
QString AgendaRowActions::actionName(RowMenuAction action) {
    using A = RowMenuAction;
    switch (action) {
    case A::divider: return QStringLiteral("divider");
    case A::joinMeeting: return QStringLiteral("joinMeeting");
    case A::editEvent: return QStringLiteral("editEvent");
    case A::showInCalendar: return QStringLiteral("showInCalendar");
    case A::duplicate: return QStringLiteral("duplicate");
    case A::moveToCalendar: return QStringLiteral("moveToCalendar");
    case A::copyMeetingLink: return QStringLiteral("copyMeetingLink");
    case A::copyEventDetails: return QStringLiteral("copyEventDetails");
    case A::deleteEvent: return QStringLiteral("deleteEvent");
    case A::toggleCompletion: return QStringLiteral("toggleCompletion");
    case A::editReminder: return QStringLiteral("editReminder");
    case A::showInReminders: return QStringLiteral("showInReminders");
    case A::copyReminderDetails: return QStringLiteral("copyReminderDetails");
    case A::deleteReminder: return QStringLiteral("deleteReminder");
    }
    // Reached only by a value that is none of the enumerators above.
    return {};
}

}  // namespace quillet
