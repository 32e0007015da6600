#pragma once

// The fill and the timing of a morphing surface, and the animations that
// follow from them.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "kit/Motion.h"
#include "kit/ViewEffects.h"

namespace quillet {

namespace MorphFills {
Q_NAMESPACE
QML_NAMED_ELEMENT(MorphFill)

enum class Fill { Black, Glass };
Q_ENUM_NS(Fill)

}  // namespace MorphFills

using MorphFill = MorphFills::Fill;

// The constants of every animation of a morphing surface.
struct MorphTiming {
    Q_GADGET
    QML_VALUE_TYPE(morphTiming)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double contentDelay MEMBER contentDelay)
    Q_PROPERTY(double blur MEMBER blur)
    Q_PROPERTY(double speed MEMBER speed)

public:
    double duration = 0.4;       // response (s) of the critically damped morph spring
    double contentDelay = 0.09;  // s that incoming content waits
    double blur = 8.0;           // points of blur of content as it starts to come in
    double speed = 1.0;          // factor on the speed of every animation

    bool operator==(const MorphTiming&) const = default;

    static const MorphTiming& defaults();
};

// An animation that waits `delay` seconds before it runs.
struct DelayedAnimation {
    MotionAnimation animation;
    double delay = 0;

    bool operator==(const DelayedAnimation&) const = default;
    int delayMs() const;
};

// What a morphing surface animates with. Every duration and delay is
// divided by `timing.speed`.
namespace MorphAnimations {

// `animation` run `speed` times as fast.
MotionAnimation atSpeed(MotionAnimation animation, double speed);

// The spring of size, outline and fill changes (response `duration`,
// critically damped); under reduced motion the 0.15 s ease-in-out.
MotionAnimation morph(const MorphTiming& timing, bool reduceMotion);
// Size and identity changes: the morph spring, not animated at all under
// reduced motion.
std::optional<MotionAnimation> resize(const MorphTiming& timing, bool reduceMotion);
// The fade of the glass or black in and out: none under reduced motion and
// while content is shown on a seed that is already solid.
std::optional<MotionAnimation> fade(const MorphTiming& timing, bool reduceMotion, bool presented, bool seedIsSolid);

// Incoming content: the morph spring after `contentDelay`; under reduced
// motion a 0.15 s ease-in-out at once.
DelayedAnimation contentInsertion(const MorphTiming& timing, bool reduceMotion);
// Outgoing content: a 0.14 s ease-out; under reduced motion the 0.15 s
// ease-in-out.
MotionAnimation contentRemoval(const MorphTiming& timing, bool reduceMotion);
// Where incoming content starts (blur `timing.blur`, scale 0.9, clear) and
// where outgoing content ends (half that blur, scale 0.96, clear); under
// reduced motion only the opacity changes.
EffectState contentInsertionStart(const MorphTiming& timing, bool reduceMotion);
EffectState contentRemovalEnd(const MorphTiming& timing, bool reduceMotion);

// The animation whose end reports a show or a hide: when showing, the morph
// spring after `contentDelay`; when hiding, a spring of response at least
// 0.14 s; under reduced motion the 0.15 s ease-in-out at once.
DelayedAnimation phase(const MorphTiming& timing, bool reduceMotion, bool showing);
// Seconds from the start of a phase to its report: a show reports when its
// animation is logically complete (a spring after its response, while it
// still settles the last percent), a hide when its animation is over.
double phaseCompletion(const MorphTiming& timing, bool reduceMotion, bool showing);

}  // namespace MorphAnimations

}  // namespace quillet
