#pragma once

// The looks of the kit's view transitions and effects, as pure functions of
// an animated progress. QML animates the progress; these say what the view
// looks like on the way.
//
// Progress runs from 0 (the transition's active state: the view is out) to 1
// (identity: the view is in place).

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "kit/Edge.h"
#include "kit/Motion.h"

class QJSEngine;
class QQmlEngine;

namespace quillet {

// How a view is drawn at one moment of a transition. The parts apply in the
// order blur, scale (about the centre), opacity, offset; the offset moves the
// drawing only, never the layout.
struct EffectState {
    Q_GADGET
    QML_VALUE_TYPE(effectState)
    Q_PROPERTY(double blur MEMBER blur)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double dx MEMBER dx)
    Q_PROPERTY(double dy MEMBER dy)

public:
    double blur = 0;  // radius in points; the blur spreads past the edges
    double scale = 1;
    double opacity = 1;
    double dx = 0;
    double dy = 0;  // positive is down

    bool operator==(const EffectState&) const = default;
};

namespace ViewEffects {

enum class Kind {
    BlurRise,     // in: sharpens, fades in and rises 6 points; out: fades
    Materialize,  // in and out: grows from 96 %, sharpens and fades in
    Slide,        // in and out: moves from an edge, fading
    BlurReplace,  // in: grows from 90 %, sharpens, fades in; out: the reverse;
                  // the same under reduced motion
};

// Seconds that one shake takes.
inline constexpr double shakeDuration = 0.45;
// Points that a shake swings to each side.
inline constexpr double shakeAmplitude = 7;

EffectState identity();

// Blur 14·(1 − p), opacity p, 6·(1 − p) points low.
EffectState blurRise(double progress);
// Scale 0.96 + 0.04·p, blur 10·(1 − p), opacity p.
EffectState materialize(double progress);
// Moved towards `edge` by the view's own extent along it, times (1 − p),
// with opacity p. `Edge::None` only fades.
EffectState slide(Edge edge, QSizeF size, double progress);
// Opacity p alone.
EffectState fade(double progress);
// Scale 0.9 + 0.1·p, blur 8·(1 − p), opacity p: a view that comes in grows
// into place and one that goes out shrinks away, both through a blur.
EffectState blurReplace(double progress);

// The look of a view that `kind` inserts (`insertion`) or removes (`removal`)
// at `progress`. Under reduced motion every transition but the blur-replace
// is a plain fade; a blur-rise also leaves with a plain fade.
EffectState insertion(Kind kind, double progress, bool reduceMotion, Edge edge = Edge::None, QSizeF size = {});
EffectState removal(Kind kind, double progress, bool reduceMotion, Edge edge = Edge::None, QSizeF size = {});

// A shake: while the travel goes from n to n + 1 the view swings twice to
// each side and comes back, sin(4π·travel)·7 points to the right.
double shakeOffset(double travel);
// Where the travel heads when the trigger changes: the trigger, or 0 (no
// movement at all) under reduced motion.
double shakeTarget(int trigger, bool reduceMotion);

}  // namespace ViewEffects

// `ViewEffects` in QML, for the kit's transition components.
class ViewEffectsSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ViewEffects)
    QML_SINGLETON
    Q_PROPERTY(int shakeDurationMs READ shakeDurationMs CONSTANT)
    // The fade that removes a revealed text (TextReveal.qml).
    Q_PROPERTY(quillet::MotionAnimation textRevealRemoval READ textRevealRemoval CONSTANT)

public:
    enum Kind {
        BlurRise = int(ViewEffects::Kind::BlurRise),
        Materialize = int(ViewEffects::Kind::Materialize),
        Slide = int(ViewEffects::Kind::Slide),
        BlurReplace = int(ViewEffects::Kind::BlurReplace),
    };
    Q_ENUM(Kind)

    static ViewEffectsSingleton* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    int shakeDurationMs() const;
    MotionAnimation textRevealRemoval() const;

    Q_INVOKABLE quillet::EffectState blurRise(double progress) const;
    Q_INVOKABLE quillet::EffectState materialize(double progress) const;
    Q_INVOKABLE quillet::EffectState slide(quillet::Edges::Edge edge, QSizeF size, double progress) const;
    Q_INVOKABLE quillet::EffectState insertion(int kind, double progress, bool reduceMotion,
                                               quillet::Edges::Edge edge, QSizeF size) const;
    Q_INVOKABLE quillet::EffectState removal(int kind, double progress, bool reduceMotion,
                                             quillet::Edges::Edge edge, QSizeF size) const;
    Q_INVOKABLE double shakeOffset(double travel) const;
    Q_INVOKABLE double shakeTarget(int trigger, bool reduceMotion) const;

private:
    using QObject::QObject;
};

}  // namespace quillet
