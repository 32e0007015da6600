// What the model does when the panel opens and closes: the kept state.

#include "app/model/AppModel.h"

#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "kit/MotionSingleton.h"
#include "kit/UndoManager.h"
#include "platform/defaults/Defaults.h"

#include <limits>

namespace quillet {

namespace {

// "keepsStateMinutes" in milliseconds; a missing or foreign value reads as 0,
// one too large to multiply saturates.
qint64 keptStateMs(const Defaults& defaults) {
    const qint64 minutes = defaults.intValue(prefs::keepsStateMinutes).value_or(0);
    if (minutes <= 0) return 0;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    if (minutes > kMax / 60'000) return kMax;
    return minutes * 60'000;
}

}  // namespace

void AppModel::panelDidClose() {
    setPanelOpen(false);
    setPendingDeletion(std::nullopt);
    setClosedAt(currentTime());
}

void AppModel::panelDidOpen() {
    setPanelOpen(true);
    const QDateTime current = currentTime();
    setNow(current);
    store_->reload();

    const qint64 keptMs = keptStateMs(services_.defaults);
    const bool survives = keptMs > 0 && closedAt_ && closedAt_->msecsTo(current) < keptMs &&
                          calendar().isInDay(*closedAt_, current, 0);
    // Nothing is seen moving as the panel goes back to today behind its
    // fade-in: a detail sliding out, the overdue group closing.
    if (!survives) MotionSingleton::instance()->withoutAnimation([this] { resetPanelState(); });

    clearQuickEntryUndoHistory();
    if (!quickEntry_->isCommitting()) quickEntry_->textDidChange();
    quickEntry_->prewarmLanguageModel();
}

void AppModel::resetPanelState() {
    if (!(route_.isEditor() && hasUnsavedEdits_)) {
        setRoute(Route::agenda());
        setHighlightedEventID(std::nullopt);
    }
    setShowsOverdueReminders(false);
    quickEntry_->clearDayHint();
    goToToday(false);
}

void AppModel::clearQuickEntryUndoHistory() {
    if (UndoManager* manager = quickEntry_->undoManager()) manager->removeAllActions();
    quickEntry_->clearUndoTokens();
}

}  // namespace quillet
