/*
 * Copies the quick entry's draft into one snapshot, compares it with the last and announces a
 * difference through a single signal; the accessible texts are built on demand from that same
 * snapshot.
 */
#include "quickentry/DraftPreviewModel.h"

#include "quickentry/DraftPreviewTexts.h"
#include "quickentry/QuickEntryModel.h"
#include "quickentry/QuickEntryTarget.h"

namespace quillet {

DraftPreviewModel::DraftPreviewModel(QObject* parent) : QuickEntryFollower(parent) {}

void DraftPreviewModel::refresh() {
    // Starting from the old snapshot lets the branch without a draft clear one flag and keep the
    // rest, marker colour and kind included.
    Shown next = shown_;
    const QuickEntryModel* entry = model();
    if (!entry || !entry->draft()) {
        next.hasDraft = false;
    } else {
        const EventDraft& draft = *entry->draft();
        next.hasDraft = true;
        next.isReminder = entry->targetsReminderList();
        next.title = draft.title;
        next.dateText = DraftPreviewTexts::dateText(draft, next.isReminder, entry->calendar());
        next.location = draft.location.value_or(QString());
        // Tests whether a value is present, so an alert 0 minutes before still gets its text.
        next.alertText = !next.isReminder && draft.alertMinutesBefore
                             ? DraftPreviewTexts::alertText(*draft.alertMinutesBefore)
                             : QString();
        const std::optional<CalendarChoice> target = QuickEntryTarget::selected(*entry);
        next.markerColor = target ? target->color : QColor();
    }
    // The snapshot must be stored before the signal, since bindings reread the getters during it.
    if (next == shown_) return;
    shown_ = next;
    emit changed();
}

QString DraftPreviewModel::accessibleName() const {
    return DraftPreviewTexts::accessibleName(shown_.title, shown_.dateText, shown_.location, shown_.alertText);
}

QString DraftPreviewModel::accessibleDescription() const {
    return DraftPreviewTexts::accessibleDescription(shown_.isReminder);
}

}  // namespace quillet
