/*
 * Connects the quick-entry field to the current AppModel: key actions go to the model, and the
 * field gets its own text model from behind the model's port. Without an app model, reads give
 * null, zero, false or nothing, and actions are dropped. The connections are held in a list so
 * that a change of model can cut those to the old one before new ones are made.
 */
#include "app/model/AppQuickEntryHost.h"

#include "app/model/AppModel.h"
#include "app/model/QuickEntryModelPort.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"

namespace quillet {

AppQuickEntryHost::AppQuickEntryHost(QObject* parent) : QuickEntryHost(parent) {}

AppQuickEntryHost::~AppQuickEntryHost() = default;

QObject* AppQuickEntryHost::appModelObject() const { return model_; }

void AppQuickEntryHost::setAppModelObject(QObject* model) { setAppModel(qobject_cast<AppModel*>(model)); }

void AppQuickEntryHost::setAppModel(AppModel* model) {
    if (model == model_) return;
    for (const QMetaObject::Connection& c : std::as_const(connections_)) disconnect(c);
    connections_.clear();
    model_ = model;
    if (model_) {
        // The model's signal is joined directly to the inherited one, so a focus request reaches
        // the field without a slot in between.
        connections_ << connect(model_, &AppModel::focusRequestChanged, this, &QuickEntryHost::focusRequestChanged)
                     << connect(model_, &QObject::destroyed, this, [this] {
                            // The guarded pointer is already null when destroyed() arrives, so the
                            // field reads a null quickEntry() here and can let go of it.
                            emit appModelChanged();
                            emit quickEntryChanged();
                        });
    }
    // Emitted after the pointer and connections are in place, so a handler that reads back gets
    // the new model's values.
    emit appModelChanged();
    emit quickEntryChanged();
    emit focusRequestChanged();
}

QuickEntryModel* AppQuickEntryHost::quickEntry() const {
    if (!model_) return nullptr;
    // The app model exposes an interface, and just this one implementation has a QuickEntryModel
    // to give; another one yields null.
    auto* port = dynamic_cast<QuickEntryModelPort*>(&model_->quickEntry());
    return port ? &port->model() : nullptr;
}

int AppQuickEntryHost::focusRequest() const { return model_ ? model_->focusRequest() : 0; }

void AppQuickEntryHost::moveHighlight(int step) {
    if (model_) model_->moveHighlight(step);
}

bool AppQuickEntryHost::hasPendingDeletion() const { return model_ && model_->pendingDeletion().has_value(); }

void AppQuickEntryHost::withdrawDeletion() {
    if (model_) model_->withdrawDeletion();
}

bool AppQuickEntryHost::hasHighlight() const { return model_ && model_->highlightedEventID().has_value(); }

void AppQuickEntryHost::clearHighlight() {
    if (model_) model_->setHighlightedEventID(std::nullopt);
}

void AppQuickEntryHost::dismissPanel() {
    // The first call fetches the stored function and the second pair of parentheses runs it. An
    // empty function is skipped, since calling one would throw.
    if (model_ && model_->dismissPanel()) model_->dismissPanel()();
}

// True needs more than the highlighted id: the model also looks for a day with an overdue count
// above zero.
bool AppQuickEntryHost::isOverdueGroupHighlighted() const { return model_ && model_->isOverdueRowHighlighted(); }

void AppQuickEntryHost::toggleOverdueReminders() {
    if (model_) model_->toggleOverdueReminders();
}

// Empty too when the highlighted item is an event or is no longer listed.
std::optional<AgendaReminder> AppQuickEntryHost::highlightedReminder() const {
    return model_ ? model_->highlightedReminder() : std::nullopt;
}

bool AppQuickEntryHost::isCompleted(const AgendaReminder& reminder) const {
    // Looked up by id in the store's current set, so the answer does not depend on how old the
    // passed copy is.
    return model_ && model_->store().reminders().completedIDs().contains(reminder.id);
}

void AppQuickEntryHost::setCompleted(const AgendaReminder& reminder, bool completed) {
    if (model_) model_->setCompleted(reminder, completed);
}

std::optional<AgendaEvent> AppQuickEntryHost::highlightedEvent() const {
    return model_ ? model_->highlightedEvent() : std::nullopt;
}

// Marking and opening are separate steps here; the model's joinCurrentMeeting() does both and
// dismisses the panel in between.
void AppQuickEntryHost::markMeetingHandled(const AgendaEvent& event) {
    if (model_) model_->markMeetingHandled(event);
}

void AppQuickEntryHost::openMeetingLink(const MeetingLink& link) {
    if (model_) model_->openMeetingLink(link);
}

void AppQuickEntryHost::open(const AgendaEvent& event) {
    if (model_) model_->open(event);
}

void AppQuickEntryHost::reveal(const QuickEntryModel::Confirmation& confirmation) {
    // The field's confirmation is converted to the port's type first. For an added event the model
    // then selects its day and highlights it; for a reminder it returns without a change.
    if (model_) model_->reveal(portConfirmation(confirmation));
}

}  // namespace quillet
