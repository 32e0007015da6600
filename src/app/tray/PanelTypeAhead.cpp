/*
 * Runs one keyboard hold at a time, with a timer started once the hold succeeds. The panel taking
 * typing or the timer running out replays the keys, while hiding the panel or destroying this
 * object drops them.
 */
#include "app/tray/PanelTypeAhead.h"

#include "platform/log/Log.h"

#include <utility>

namespace quillet {
namespace {

const log::Logger& typeAheadLog() {
    static const log::Logger logger(log::kAppSubsystem, "Panel");
    return logger;
}

}  // namespace

PanelTypeAhead::PanelTypeAhead(Keyboard keyboard, Scheduler& scheduler)
    : keyboard_(std::move(keyboard)), scheduler_(scheduler) {}

PanelTypeAhead::~PanelTypeAhead() {
    if (holding_ && keyboard_.drop) keyboard_.drop();
    // The timer's callback captures this object, so it must not outlive it.
    scheduler_.cancel(limit_);
}

void PanelTypeAhead::panelShown(bool takesTyping) {
    // The hot key's press and the showing that follows can both call this; the second call leaves
    // the first hold and its timer alone.
    if (holding_ || takesTyping || !keyboard_.hold) return;
    if (!keyboard_.hold(kLimit)) return;
    holding_ = true;
    ++generation_;
    typeAheadLog().info("Holding the keys typed until the panel takes the keyboard");
    limit_ = scheduler_.after(kLimit, [this] {
        limit_ = 0;
        if (!holding_) return;
        typeAheadLog().notice("The panel did not become the active window within %d ms; it gets the keys typed",
                              int(kLimit.count()));
        handOver();
    });
}

void PanelTypeAhead::panelTakesTyping() {
    if (holding_) handOver();
}

void PanelTypeAhead::panelHidden() {
    if (!holding_) return;
    const int dropped = keyboard_.drop ? keyboard_.drop() : 0;
    end();
    if (dropped > 0) typeAheadLog().notice("The panel closed; %d keys typed for it are dropped", dropped);
}

void PanelTypeAhead::handOver() {
    // If this is 1 and replay closes and reopens the panel, the new hold makes it 2; ending then
    // would cancel the new hold's timer.
    const int generation = generation_;
    const int handed = keyboard_.replay ? keyboard_.replay() : 0;
    // A hot key among the last keys read may have closed the panel and
    // opened it again: that opening holds the keys anew.
    if (generation != generation_) return;
    end();
    if (handed > 0) typeAheadLog().info("Handed %d keys typed meanwhile to the panel", handed);
}

void PanelTypeAhead::end() {
    holding_ = false;
    scheduler_.cancel(limit_);
    limit_ = 0;
}

}  // namespace quillet
