/*
 * Forwards the app model's calls to the owned quick-entry model and translates its confirmation
 * into the port's own type. Reading builds a new value each time; undoing goes the other way, from
 * an id back to the model's own confirmation. So an id read earlier works only while the model
 * still holds that confirmation.
 */
#include "app/model/QuickEntryModelPort.h"

namespace quillet {

// Copies field by field: a field added to the port's struct keeps its default until it is also set
// here.
QuickEntryConfirmation portConfirmation(const QuickEntryModel::Confirmation& c) {
    QuickEntryConfirmation out;
    out.id = c.id;
    out.kind = c.isReminder() ? QuickEntryConfirmation::Kind::reminder : QuickEntryConfirmation::Kind::event;
    out.eventIdentifier = c.eventIdentifier;
    out.title = c.title;
    out.start = c.start;
    out.isAllDay = c.isAllDay;
    out.listTitle = c.listTitle;
    out.agendaEventID = c.agendaEventID;
    return out;
}

QuickEntryModelPort::QuickEntryModelPort(QuickEntryModel::Services services)
    : model_(std::make_unique<QuickEntryModel>(std::move(services))) {}

QuickEntryModelPort::~QuickEntryModelPort() = default;

void QuickEntryModelPort::setUndoManager(UndoManager* manager) { model_->setUndoManager(manager); }
UndoManager* QuickEntryModelPort::undoManager() const { return model_->undoManager(); }
void QuickEntryModelPort::clearUndoTokens() { model_->clearUndoTokens(); }
bool QuickEntryModelPort::isCommitting() const { return model_->isCommitting(); }
void QuickEntryModelPort::textDidChange() { model_->textDidChange(); }
void QuickEntryModelPort::clearDayHint() { model_->clearDayHint(); }
void QuickEntryModelPort::prepare(const QDateTime& day, bool isReminder) { model_->prepare(day, isReminder); }

std::optional<QuickEntryConfirmation> QuickEntryModelPort::confirmation() const {
    const auto& current = model_->confirmation();
    if (!current) return std::nullopt;
    return portConfirmation(*current);
}

void QuickEntryModelPort::undoConfirmation(const QUuid& id) {
    const auto& current = model_->confirmation();
    if (!current || current->id != id) return;
    // Undoing may clear or replace the model's current confirmation; the local copy keeps the
    // argument intact for the whole call.
    const QuickEntryModel::Confirmation confirmation = *current;
    model_->undoConfirmation(confirmation);
}

void QuickEntryModelPort::prewarmLanguageModel() { model_->prewarmLanguageModel(); }

}  // namespace quillet
