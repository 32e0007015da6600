#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace quillet {

// The show-and-hide sequencing of a surface that comes up over other content
// and goes away again (a drop-down panel, a hover card, a pop-over).
//
// It is a plain value without clock, thread, window or animation: `handle`
// applies one event, changes the value and returns the effects that the owner
// must carry out, in order. The owner never hears "show": after each `handle`
// it reads `stage()` and presents the surface accordingly (a stage that went
// from `dismissing` back to `peek` or `expanded` means the exit animation must
// be abandoned).
//
// What the owner does with each effect:
// - `Arm{timer, after, token}`: start a one-shot timer that delivers
//   `TimerFired{timer, token}` after `after`. An arm replaces any pending
//   timer for the same `timer` (the machine sometimes re-arms without a
//   cancel first).
// - `Cancel{timer}`: stop that pending timer. A firing that still arrives is
//   harmless: its token is no longer armed, so it is ignored.
// - `Dismiss{token}`: run the exit and, when it has finished, deliver
//   `Dismissed{token}`; take the surface off screen only if `dismissal()`
//   still equals `token` then, since the surface may have come back.
//
// Late answers (a timer fired after it was cancelled, an exit that ends after
// the surface came back) are recognised by tokens and ignored. Events, timer
// firings and exit completions must be delivered one at a time on one thread.
class TransientSurface {
public:
    // Exact time spans; owners round up to their timer's resolution.
    using Duration = std::chrono::nanoseconds;
    using Token = qint64;

    // Ordered by raw value: a reveal never lowers a peeking or expanded
    // surface.
    enum class Stage : int {
        hidden = 0,      // not on screen
        peek = 1,        // shown in a small or partial form
        expanded = 2,    // shown fully
        dismissing = 3,  // on its way out; the owner is running the exit
    };

    enum class Timer {
        dwell,       // pointer resting on a peeking (or, with hover reveal, hidden) surface
        leaveGrace,  // pointer gone; dismiss when it stays away
        autoHide,    // dismiss a surface the pointer is not on
    };
    // Every timer, in the order in which "cancel all" walks them.
    static constexpr std::array<Timer, 3> allTimers{Timer::dwell, Timer::leaveGrace, Timer::autoHide};

    struct Timing {
        // How long the pointer must rest on a peeking surface (or, with
        // `hoverReveals`, over a hidden one) before it expands.
        Duration dwell{};
        // How long after the pointer leaves before the surface is dismissed.
        Duration leaveGrace{};
        // When set, a peeking or expanded surface that the pointer is not on
        // is dismissed after this time; unset means never.
        std::optional<Duration> autoHide;
        // Whether the pointer entering a hidden surface's area starts the dwell.
        bool hoverReveals = false;

        bool operator==(const Timing&) const = default;
    };

    // Events, in the order the owner may send them.
    struct Reveal {
        Stage stage;
        bool operator==(const Reveal&) const = default;
    };
    struct TimerFired {
        Timer timer;
        Token token;
        bool operator==(const TimerFired&) const = default;
    };
    struct Dismissed {
        Token token;
        bool operator==(const Dismissed&) const = default;
    };
    struct PointerEntered {
        bool operator==(const PointerEntered&) const = default;
    };
    struct PointerExited {
        bool operator==(const PointerExited&) const = default;
    };
    struct Expand {
        bool operator==(const Expand&) const = default;
    };
    struct Escape {
        bool operator==(const Escape&) const = default;
    };
    struct Close {
        bool operator==(const Close&) const = default;
    };
    using Event = std::variant<Reveal, TimerFired, Dismissed, PointerEntered, PointerExited, Expand, Escape, Close>;

    // Effects for the owner to carry out (see the class comment).
    struct Arm {
        Timer timer;
        Duration after;
        Token token;
        bool operator==(const Arm&) const = default;
    };
    struct Cancel {
        Timer timer;
        bool operator==(const Cancel&) const = default;
    };
    struct Dismiss {
        Token token;
        bool operator==(const Dismiss&) const = default;
    };
    using Effect = std::variant<Arm, Cancel, Dismiss>;
    using Effects = std::vector<Effect>;

    // Hidden, pointer outside, nothing armed, no dismissal.
    explicit TransientSurface(const Timing& timing);

    // Changing the timing affects only timers armed later.
    const Timing& timing() const { return timing_; }
    void setTiming(const Timing& timing) { timing_ = timing; }

    Stage stage() const { return stage_; }
    bool isVisible() const { return stage_ != Stage::hidden; }
    // True when the last pointer event was an entry.
    bool isPointerInside() const { return pointerInside_; }
    // The token of every timer that is armed now.
    const std::map<Timer, Token>& armed() const { return armed_; }
    // The token of the dismissal under way (only while `dismissing`).
    std::optional<Token> dismissal() const { return dismissal_; }

    // Applies one event and returns the effects, in order (possibly none).
    // Events that do not apply to the current stage and answers with stale
    // tokens change nothing and yield no effects.
    Effects handle(const Event& event);

    // Equal when every field is: timing, stage, pointer, armed timers,
    // dismissal, how it is leaving and the token counter. Two surfaces that
    // went through different events to the same state are equal.
    bool operator==(const TransientSurface&) const = default;

private:
    // Where a dismissal started, and whether it was asked for (escape or
    // close) rather than started by a timer; once asked for, a returning
    // pointer no longer brings the surface back.
    struct Leaving {
        Stage stage;
        bool requested;
        bool operator==(const Leaving&) const = default;
    };

    Effects onReveal(Stage target);
    Effects onTimerFired(Timer timer, Token token);
    Effects onDismissed(Token token);
    Effects onPointerEntered();
    Effects onPointerExited();
    Effects onEscapeOrClose();

    void arm(Timer timer, Effects& out);
    void cancelIfArmed(Timer timer, Effects& out);
    void cancelAllTimers(Effects& out);
    void enter(Stage stage, Effects& out);
    void refresh(Effects& out);
    void beginDismiss(bool requested, Effects& out);
    Duration durationOf(Timer timer) const;

    Timing timing_;
    Stage stage_ = Stage::hidden;
    bool pointerInside_ = false;
    std::map<Timer, Token> armed_;
    std::optional<Token> dismissal_;
    std::optional<Leaving> leaving_;
    // One counter for timer arms and dismissals: it only grows, so no two
    // live tokens are ever equal. The first token handed out is 1.
    Token token_ = 0;
};

// Readable forms for logs and test failures, e.g. "arm(leaveGrace, 450ms, 3)".
QString toString(TransientSurface::Stage stage);
QString toString(TransientSurface::Timer timer);
QString toString(const TransientSurface::Event& event);
QString toString(const TransientSurface::Effect& effect);

}  // namespace quillet
