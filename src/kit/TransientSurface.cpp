/*
 * Implements the surface's state machine: `handle` picks one handler per event type, and that
 * handler moves `stage_` and returns the effects it collected. Stage changes towards peek or
 * expanded go through `enter`, which clears the timers and arms those the new stage needs;
 * `beginDismiss` and `onDismissed` make up the way out. One counter numbers both timer arms and
 * dismissals, and an answer counts only while its token is still the one stored in `armed_` or
 * `dismissal_`. `pointerInside_` outlives stage changes and decides which timers a stage starts
 * with.
 */
#include "kit/TransientSurface.h"

namespace quillet {

namespace {

// Joins the lambdas' call operators into one object so that `std::visit` picks by type. An
// alternative that no lambda accepts fails to compile, so a new event or effect cannot be
// forgotten here.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Prints whole milliseconds as such and anything finer exactly: 450,000,000 ns gives "450ms",
// 1,500,000 ns gives "1500000ns".
QString formatDuration(TransientSurface::Duration d) {
    const auto ns = d.count();
    if (ns % 1'000'000 == 0) return QStringLiteral("%1ms").arg(ns / 1'000'000);
    return QStringLiteral("%1ns").arg(ns);
}

}  // namespace

TransientSurface::TransientSurface(const Timing& timing) : timing_(timing) {}

TransientSurface::Effects TransientSurface::handle(const Event& event) {
    return std::visit(Overloaded{
                          [this](const Reveal& e) { return onReveal(e.stage); },
                          [this](const TimerFired& e) { return onTimerFired(e.timer, e.token); },
                          [this](const Dismissed& e) { return onDismissed(e.token); },
                          [this](const PointerEntered&) { return onPointerEntered(); },
                          [this](const PointerExited&) { return onPointerExited(); },
                          [this](const Expand&) {
                              Effects out;
                              // Only a peeking surface can grow; in the other stages the event
                              // returns an empty list.
                              if (stage_ == Stage::peek) enter(Stage::expanded, out);
                              return out;
                          },
                          [this](const Escape&) { return onEscapeOrClose(); },
                          [this](const Close&) { return onEscapeOrClose(); },
                      },
                      event);
}

TransientSurface::Effects TransientSurface::onReveal(Stage target) {
    Effects out;
    // A reveal can only ask for a shown stage; hiding has to go through the exit.
    if (target == Stage::hidden || target == Stage::dismissing) return out;
    switch (stage_) {
    case Stage::hidden:
    case Stage::dismissing:
        // From dismissing this brings the surface back and drops the exit.
        enter(target, out);
        break;
    case Stage::peek:
    case Stage::expanded:
        // Stages compare by raw value: expanded over peek is 2 > 1 and enters, while peek over
        // expanded is 1 > 2, so the surface stays expanded and only its timers restart.
        if (target > stage_) {
            enter(target, out);
        } else {
            refresh(out);
        }
        break;
    }
    return out;
}

TransientSurface::Effects TransientSurface::onTimerFired(Timer timer, Token token) {
    Effects out;
    const auto it = armed_.find(timer);
    if (it == armed_.end() || it->second != token) return out;  // cancelled or replaced
    // The timer has already run out, so its entry goes before any stage change; otherwise
    // `cancelAllTimers` would emit a `Cancel` for it.
    armed_.erase(it);
    const bool shown = stage_ == Stage::peek || stage_ == Stage::expanded;
    switch (timer) {
    case Timer::dwell:
        // A hover dwell over a hidden surface goes straight to expanded.
        if (stage_ == Stage::hidden || stage_ == Stage::peek) enter(Stage::expanded, out);
        break;
    case Timer::leaveGrace:
    case Timer::autoHide:
        // Not requested by the user, so a returning pointer may still undo this dismissal.
        if (shown) beginDismiss(false, out);
        break;
    }
    return out;
}

TransientSurface::Effects TransientSurface::onDismissed(Token token) {
    Effects out;
    // The stage alone is not enough: if the surface came back and is leaving a second time, the
    // first exit's completion still carries the older token and must not hide it early.
    if (stage_ != Stage::dismissing || dismissal_ != token) return out;
    dismissal_.reset();
    leaving_.reset();
    cancelAllTimers(out);
    // `pointerInside_` is left as it is and no dwell starts, so a hover reveal needs another
    // `PointerEntered`.
    stage_ = Stage::hidden;
    return out;
}

TransientSurface::Effects TransientSurface::onPointerEntered() {
    Effects out;
    // Recorded in every stage, even where the entry has no effect, because `enter` reads it later.
    pointerInside_ = true;
    switch (stage_) {
    case Stage::hidden:
        if (timing_.hoverReveals) arm(Timer::dwell, out);
        break;
    case Stage::peek:
        cancelIfArmed(Timer::leaveGrace, out);
        cancelIfArmed(Timer::autoHide, out);
        // The hide timers are stopped first, so that resting on the peek leads to expanded and not
        // to a dismissal.
        arm(Timer::dwell, out);
        break;
    case Stage::expanded:
        cancelIfArmed(Timer::leaveGrace, out);
        cancelIfArmed(Timer::autoHide, out);
        break;
    case Stage::dismissing:
        // A dismissal that a timer started is abandoned when the pointer
        // comes back; one the user asked for is not.
        if (leaving_ && !leaving_->requested) enter(leaving_->stage, out);
        break;
    }
    return out;
}

TransientSurface::Effects TransientSurface::onPointerExited() {
    Effects out;
    pointerInside_ = false;
    switch (stage_) {
    case Stage::hidden:
        cancelIfArmed(Timer::dwell, out);
        break;
    case Stage::peek:
        cancelIfArmed(Timer::dwell, out);
        // Exactly one hide timer follows a peek that loses the pointer: the automatic hide if one
        // is set, else the leave grace.
        arm(timing_.autoHide ? Timer::autoHide : Timer::leaveGrace, out);
        break;
    case Stage::expanded:
        // Replaces an earlier leave grace; that one's firing carries an
        // outdated token and is ignored.
        arm(Timer::leaveGrace, out);
        break;
    case Stage::dismissing:
        break;
    }
    return out;
}

TransientSurface::Effects TransientSurface::onEscapeOrClose() {
    Effects out;
    switch (stage_) {
    case Stage::hidden:
        // A hover dwell may be running over the hidden surface; without this it would still expand
        // after the user pressed escape.
        cancelIfArmed(Timer::dwell, out);
        break;
    case Stage::peek:
    case Stage::expanded:
        beginDismiss(true, out);
        break;
    case Stage::dismissing:
        // The exit already under way goes on with its token, so no second `Dismiss` is sent; only
        // the way back by pointer is closed.
        if (leaving_) leaving_->requested = true;
        break;
    }
    return out;
}

// The same fresh token is stored and sent out. Overwriting the map entry is what makes an earlier
// arm of this timer stale, and the duration is read now, so later timing changes do not reach it.
void TransientSurface::arm(Timer timer, Effects& out) {
    ++token_;
    armed_[timer] = token_;
    out.push_back(Arm{timer, durationOf(timer), token_});
}

void TransientSurface::cancelIfArmed(Timer timer, Effects& out) {
    // Emits nothing for a timer that is not armed, so callers need not check first.
    if (armed_.erase(timer) > 0) out.push_back(Cancel{timer});
}

void TransientSurface::cancelAllTimers(Effects& out) {
    for (const Timer timer : allTimers) cancelIfArmed(timer, out);
}

// Cancelling comes first, since afterwards it would also remove the new arms. Going from peek to
// expanded with the pointer outside and a 3 s automatic hide yields `Cancel{autoHide}`, then
// `Arm{autoHide, 3 s}` with a new token. Clearing `dismissal_` makes the completion of an
// abandoned exit stale.
void TransientSurface::enter(Stage stage, Effects& out) {
    cancelAllTimers(out);
    stage_ = stage;
    if (stage == Stage::dismissing) return;
    dismissal_.reset();
    leaving_.reset();
    switch (stage) {
    case Stage::peek:
        // With the pointer outside and no automatic hide, nothing is armed and the peek stays
        // until another event.
        if (pointerInside_) {
            arm(Timer::dwell, out);
        } else if (timing_.autoHide) {
            arm(Timer::autoHide, out);
        }
        break;
    case Stage::expanded:
        if (!pointerInside_ && timing_.autoHide) arm(Timer::autoHide, out);
        break;
    case Stage::hidden:
    case Stage::dismissing:
        break;
    }
}

void TransientSurface::refresh(Effects& out) {
    // A running leave grace starts again from the beginning.
    const bool graceWasArmed = armed_.contains(Timer::leaveGrace);
    enter(stage_, out);
    // The flag had to be read before `enter`, which cancels the grace. Only an expanded surface
    // gets it back; it can then run beside the automatic hide, and whichever fires first
    // dismisses.
    if (graceWasArmed && stage_ == Stage::expanded && !pointerInside_) arm(Timer::leaveGrace, out);
}

// The stage is saved before it is overwritten, so that a returning pointer can restore it. Cancels
// precede the `Dismiss` in the list, and from here until the surface returns no timer is armed.
void TransientSurface::beginDismiss(bool requested, Effects& out) {
    const Stage from = stage_;
    cancelAllTimers(out);
    stage_ = Stage::dismissing;
    ++token_;
    dismissal_ = token_;
    leaving_ = Leaving{from, requested};
    out.push_back(Dismiss{token_});
}

TransientSurface::Duration TransientSurface::durationOf(Timer timer) const {
    switch (timer) {
    case Timer::dwell:
        return timing_.dwell;
    case Timer::leaveGrace:
        return timing_.leaveGrace;
    case Timer::autoHide:
        // Only armed while an automatic hide is set.
        return timing_.autoHide.value_or(Duration::zero());
    }
    return Duration::zero();
}

QString toString(TransientSurface::Stage stage) {
    switch (stage) {
    case TransientSurface::Stage::hidden:
        return QStringLiteral("hidden");
    case TransientSurface::Stage::peek:
        return QStringLiteral("peek");
    case TransientSurface::Stage::expanded:
        return QStringLiteral("expanded");
    case TransientSurface::Stage::dismissing:
        return QStringLiteral("dismissing");
    }
    // Reached only by a value outside the enumeration, printed as its number.
    return QStringLiteral("stage(%1)").arg(int(stage));
}

QString toString(TransientSurface::Timer timer) {
    switch (timer) {
    case TransientSurface::Timer::dwell:
        return QStringLiteral("dwell");
    case TransientSurface::Timer::leaveGrace:
        return QStringLiteral("leaveGrace");
    case TransientSurface::Timer::autoHide:
        return QStringLiteral("autoHide");
    }
    return QStringLiteral("timer(%1)").arg(int(timer));
}

QString toString(const TransientSurface::Event& event) {
    using S = TransientSurface;
    return std::visit(Overloaded{
                          [](const S::Reveal& e) { return QStringLiteral("reveal(%1)").arg(toString(e.stage)); },
                          [](const S::TimerFired& e) {
                              return QStringLiteral("timerFired(%1, %2)").arg(toString(e.timer)).arg(e.token);
                          },
                          [](const S::Dismissed& e) { return QStringLiteral("dismissed(%1)").arg(e.token); },
                          [](const S::PointerEntered&) { return QStringLiteral("pointerEntered"); },
                          [](const S::PointerExited&) { return QStringLiteral("pointerExited"); },
                          [](const S::Expand&) { return QStringLiteral("expand"); },
                          [](const S::Escape&) { return QStringLiteral("escape"); },
                          [](const S::Close&) { return QStringLiteral("close"); },
                      },
                      event);
}

QString toString(const TransientSurface::Effect& effect) {
    using S = TransientSurface;
    return std::visit(Overloaded{
                          [](const S::Arm& e) {
                              // The two-argument `arg` fills %1 and %2 in one pass, leaving %3 for
                              // the token.
                              return QStringLiteral("arm(%1, %2, %3)")
                                  .arg(toString(e.timer), formatDuration(e.after))
                                  .arg(e.token);
                          },
                          [](const S::Cancel& e) { return QStringLiteral("cancel(%1)").arg(toString(e.timer)); },
                          [](const S::Dismiss& e) { return QStringLiteral("dismiss(%1)").arg(e.token); },
                      },
                      effect);
}

}  // namespace quillet
