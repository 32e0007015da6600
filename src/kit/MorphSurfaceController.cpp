/*
 * Keeps the inputs of a morphing surface and turns changes of them into signals and show or hide
 * phases. Layout and animation values are not stored: the getters compute them from `logic_` and
 * `MorphAnimations` on each call. `changing` therefore reads them before and after a mutation and
 * emits only for the groups that differ. Until `appear()` an identifier is merely kept; afterwards
 * a change of it goes through `startPhase`, which remembers the phase in `lastPhase_` for
 * `complete()` to match.
 */
#include "kit/MorphSurfaceController.h"

#include <cmath>

namespace quillet {

namespace {

// Undefined, null, text that is no number and infinite values all mean no radius. NaN has to go
// too: it never equals itself, so the equality test in `setCornerRadius` would see a change on
// every call.
std::optional<double> radiusFrom(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const double radius = value.toDouble(&ok);
    if (!ok || !std::isfinite(radius)) return std::nullopt;
    return radius;
}

// The values announced by `layoutChanged`. A property added under that signal needs a field here,
// or its changes pass unannounced. `QSizeF` compares with a tolerance, so sizes that differ only
// by rounding count as equal.
struct LayoutSnapshot {
    QSizeF size, glass;
    double shapeRadius = 0, glassRadius = 0;
    qint64 glassIdentity = 0;
    bool operator==(const LayoutSnapshot&) const = default;
};

struct AnimationSnapshot {
    bool resizeAnimated = false, fadeAnimated = false;
    MotionAnimation resize, fade, fill, contentIn, contentOut;
    int contentInDelay = 0;
    EffectState inStart, outEnd;
    bool operator==(const AnimationSnapshot&) const = default;
};

}  // namespace

MorphSurfaceController::MorphSurfaceController(QObject* parent) : QObject(parent) {}

// Runs `apply` and announces what it changed among the derived values.
template <typename Change>
void MorphSurfaceController::changing(Change&& apply) {
    const auto layout = [this] {
        return LayoutSnapshot{currentSize(), glassSize(), shapeCornerRadius(), glassCornerRadius(), glassIdentity()};
    };
    const auto animations = [this] {
        return AnimationSnapshot{resizeAnimated(),   fadeAnimated(),   resizeMotion(),     fadeMotion(),
                                 fillMotion(),       contentInMotion(), contentOutMotion(), contentInDelayMs(),
                                 contentInStart(),   contentOutEnd()};
    };
    const LayoutSnapshot layoutBefore = layout();
    const AnimationSnapshot animationsBefore = animations();
    const qint64 changeBefore = change();
    const bool darkBefore = contentDark();
    apply();
    // Emitted after `apply` has finished, so handlers read the new state. The values are computed
    // anew for each test: if a handler changes an input, later tests see that too and may repeat a
    // signal the nested call already sent.
    if (!(layout() == layoutBefore)) emit layoutChanged();
    if (!(animations() == animationsBefore)) emit animationsChanged();
    if (change() != changeBefore) emit changeChanged();
    if (contentDark() != darkBefore) emit contentDarkChanged();
}

void MorphSurfaceController::setSurfaceId(const QVariant& id) {
    // Nothing shown stays nothing shown, whether undefined or null.
    if (id_ == id || (!presented() && !MorphSurfaceLogic::isPresented(id))) return;
    const QVariant from = id_;
    const bool wasPresented = presented();
    changing([&] {
        id_ = id;
        // The logic hears only of a switch between something and nothing shown. Going straight
        // from one content to another skips this, so the old measurement stays visible until the
        // new content is measured.
        if (appeared_ && wasPresented != presented()) logic_.presentedChanged(presented(), id_, cornerRadius_);
    });
    emit surfaceIdChanged();
    if (appeared_) startPhase(from, id_);
}

QVariant MorphSurfaceController::cornerRadius() const {
    return cornerRadius_ ? QVariant(*cornerRadius_) : QVariant();
}

void MorphSurfaceController::setCornerRadius(const QVariant& value) {
    const std::optional<double> radius = radiusFrom(value);
    if (cornerRadius_ == radius) return;
    changing([&] {
        cornerRadius_ = radius;
        // A stored measurement carries its own radius, which `shapeCornerRadius` prefers to
        // `cornerRadius_`; without this call the outline would keep the old one.
        if (appeared_) logic_.cornerRadiusChanged(id_, cornerRadius_);
    });
    emit cornerRadiusChanged();
}

void MorphSurfaceController::setFill(MorphFill fill) {
    if (fill_ == fill) return;
    // Among the derived values only `contentDark` depends on the fill: going from glass to black
    // announces it in light mode, but not when `darkMode_` already made it true.
    changing([&] { fill_ = fill; });
    emit fillChanged();
}

void MorphSurfaceController::setTiming(const MorphTiming& timing) {
    if (timing_ == timing) return;
    changing([&] { timing_ = timing; });
    emit timingChanged();
}

void MorphSurfaceController::setSeed(QSizeF seed) {
    if (seed_ == seed) return;
    // Moves the layout only while no measurement is visible.
    changing([&] { seed_ = seed; });
    emit seedChanged();
}

void MorphSurfaceController::setSeedIsSolid(bool solid) {
    if (seedIsSolid_ == solid) return;
    changing([&] { seedIsSolid_ = solid; });
    emit seedIsSolidChanged();
}

void MorphSurfaceController::setReducedMotion(bool reduced) {
    if (reducedMotion_ == reduced) return;
    changing([&] { reducedMotion_ = reduced; });
    emit reducedMotionChanged();
}

void MorphSurfaceController::setDarkMode(bool dark) {
    if (darkMode_ == dark) return;
    changing([&] { darkMode_ = dark; });
    emit darkModeChanged();
}

QSizeF MorphSurfaceController::currentSize() const { return logic_.currentSize(id_, seed_); }

double MorphSurfaceController::shapeCornerRadius() const {
    return logic_.shapeCornerRadius(id_, cornerRadius_, seed_);
}

QSizeF MorphSurfaceController::glassSize() const { return logic_.glassSize(id_, seed_); }

double MorphSurfaceController::glassCornerRadius() const { return logic_.glassCornerRadius(id_, seed_); }

qint64 MorphSurfaceController::glassIdentity() const { return logic_.glassIdentity(id_); }

bool MorphSurfaceController::resizeAnimated() const {
    return MorphAnimations::resize(timing_, reducedMotion_).has_value();
}

MotionAnimation MorphSurfaceController::resizeMotion() const {
    return MorphAnimations::morph(timing_, reducedMotion_);
}

bool MorphSurfaceController::fadeAnimated() const {
    return MorphAnimations::fade(timing_, reducedMotion_, presented(), seedIsSolid_).has_value();
}

// Where no fade applies, a zero-length linear animation stands in, so the property has a value
// whatever `fadeAnimated` says.
MotionAnimation MorphSurfaceController::fadeMotion() const {
    return MorphAnimations::fade(timing_, reducedMotion_, presented(), seedIsSolid_)
        .value_or(MotionAnimation::linear(0));
}

MotionAnimation MorphSurfaceController::fillMotion() const { return MorphAnimations::morph(timing_, reducedMotion_); }

MotionAnimation MorphSurfaceController::contentInMotion() const {
    return MorphAnimations::contentInsertion(timing_, reducedMotion_).animation;
}

int MorphSurfaceController::contentInDelayMs() const {
    return MorphAnimations::contentInsertion(timing_, reducedMotion_).delayMs();
}

MotionAnimation MorphSurfaceController::contentOutMotion() const {
    return MorphAnimations::contentRemoval(timing_, reducedMotion_);
}

EffectState MorphSurfaceController::contentInStart() const {
    return MorphAnimations::contentInsertionStart(timing_, reducedMotion_);
}

EffectState MorphSurfaceController::contentOutEnd() const {
    return MorphAnimations::contentRemovalEnd(timing_, reducedMotion_);
}

void MorphSurfaceController::appear() {
    if (appeared_) return;
    appeared_ = true;
    // The same identifier at both ends gives a showing phase if something is shown, and none
    // otherwise.
    startPhase(id_, id_);
}

// Raises the generation without starting a phase, so the old token is stale in the logic as well;
// with `lastPhase_` empty, `complete()` returns at its first check.
void MorphSurfaceController::disappear() {
    changing([&] { logic_.disappear(); });
    lastPhase_.reset();
}

void MorphSurfaceController::measure(QSizeF size, const QVariant& id) {
    if (!MorphSurfaceLogic::isPresented(id)) return;
    changing([&] { logic_.measure(size, id, cornerRadius_); });
}

// If show 3 is followed by hide 4 before it ends, `complete(3)` fails the token test and reports
// nothing, while `complete(4)` emits `hidden`.
void MorphSurfaceController::complete(qint64 token) {
    if (!lastPhase_ || lastPhase_->token != token) return;
    const MorphSurfaceLogic::Completion completion = logic_.complete(*lastPhase_);
    switch (completion.kind) {
    case MorphSurfaceLogic::Completion::Kind::None:
        return;
    case MorphSurfaceLogic::Completion::Kind::Shown:
        // Cleared before the signal: a second call with this token then reports nothing, and a
        // phase that a handler starts by setting a new identifier is not wiped afterwards.
        lastPhase_.reset();
        emit shown(completion.id);
        return;
    case MorphSurfaceLogic::Completion::Kind::Hidden:
        lastPhase_.reset();
        emit hidden();
        return;
    }
}

void MorphSurfaceController::startPhase(const QVariant& from, const QVariant& to) {
    std::optional<MorphSurfaceLogic::Phase> phase;
    changing([&] { phase = logic_.sequence(from, to); });
    if (!phase) return;
    // Stored before `phaseStarted`, so a handler that calls `complete()` straight away finds its
    // phase.
    lastPhase_ = phase;
    const DelayedAnimation animation = MorphAnimations::phase(timing_, reducedMotion_, phase->showing);
    const double completion = MorphAnimations::phaseCompletion(timing_, reducedMotion_, phase->showing);
    emit phaseStarted(phase->token, phase->showing, animation.delayMs(), int(std::lround(completion * 1000)));
}

}  // namespace quillet
