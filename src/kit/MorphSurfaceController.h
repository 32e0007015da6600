#pragma once

// The part of `MorphSurface` (MorphSurface.qml) that decides: what size and
// outline the surface has, which animations its changes take, and which
// show or hide may still report when its animation ends.
//
// The view sets the inputs, calls `appear()` once it is on screen,
// `measure()` whenever shown content reports its ideal size and
// `disappear()` when it goes away. For every show or hide the controller
// emits `phaseStarted`; the view runs an animation of that length and hands
// the token back to `complete()`, which emits `shown` or `hidden` only for
// the latest phase.

#include <QObject>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "kit/MorphSurfaceLogic.h"
#include "kit/MorphTiming.h"

namespace quillet {

class MorphSurfaceController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant surfaceId READ surfaceId WRITE setSurfaceId NOTIFY surfaceIdChanged)
    Q_PROPERTY(QVariant cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(quillet::MorphFills::Fill fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(quillet::MorphTiming timing READ timing WRITE setTiming NOTIFY timingChanged)
    Q_PROPERTY(QSizeF seed READ seed WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(bool seedIsSolid READ seedIsSolid WRITE setSeedIsSolid NOTIFY seedIsSolidChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY darkModeChanged)

    Q_PROPERTY(bool presented READ presented NOTIFY surfaceIdChanged)
    Q_PROPERTY(bool contentDark READ contentDark NOTIFY contentDarkChanged)
    Q_PROPERTY(QSizeF currentSize READ currentSize NOTIFY layoutChanged)
    Q_PROPERTY(double shapeCornerRadius READ shapeCornerRadius NOTIFY layoutChanged)
    Q_PROPERTY(QSizeF glassSize READ glassSize NOTIFY layoutChanged)
    Q_PROPERTY(double glassCornerRadius READ glassCornerRadius NOTIFY layoutChanged)
    Q_PROPERTY(qint64 glassIdentity READ glassIdentity NOTIFY layoutChanged)
    Q_PROPERTY(qint64 change READ change NOTIFY changeChanged)

    Q_PROPERTY(bool resizeAnimated READ resizeAnimated NOTIFY animationsChanged)
    Q_PROPERTY(quillet::MotionAnimation resizeMotion READ resizeMotion NOTIFY animationsChanged)
    Q_PROPERTY(bool fadeAnimated READ fadeAnimated NOTIFY animationsChanged)
    Q_PROPERTY(quillet::MotionAnimation fadeMotion READ fadeMotion NOTIFY animationsChanged)
    Q_PROPERTY(quillet::MotionAnimation fillMotion READ fillMotion NOTIFY animationsChanged)
    Q_PROPERTY(quillet::MotionAnimation contentInMotion READ contentInMotion NOTIFY animationsChanged)
    Q_PROPERTY(int contentInDelayMs READ contentInDelayMs NOTIFY animationsChanged)
    Q_PROPERTY(quillet::MotionAnimation contentOutMotion READ contentOutMotion NOTIFY animationsChanged)
    Q_PROPERTY(quillet::EffectState contentInStart READ contentInStart NOTIFY animationsChanged)
    Q_PROPERTY(quillet::EffectState contentOutEnd READ contentOutEnd NOTIFY animationsChanged)

public:
    explicit MorphSurfaceController(QObject* parent = nullptr);

    QVariant surfaceId() const { return id_; }
    void setSurfaceId(const QVariant& id);
    // A number, or undefined / null for none (round ends).
    QVariant cornerRadius() const;
    void setCornerRadius(const QVariant& radius);
    MorphFill fill() const { return fill_; }
    void setFill(MorphFill fill);
    MorphTiming timing() const { return timing_; }
    void setTiming(const MorphTiming& timing);
    QSizeF seed() const { return seed_; }
    void setSeed(QSizeF seed);
    bool seedIsSolid() const { return seedIsSolid_; }
    void setSeedIsSolid(bool solid);
    bool reducedMotion() const { return reducedMotion_; }
    void setReducedMotion(bool reduced);
    bool darkMode() const { return darkMode_; }
    void setDarkMode(bool dark);

    bool presented() const { return MorphSurfaceLogic::isPresented(id_); }
    // Black surfaces show their content in the dark scheme; glass keeps the
    // surrounding one.
    bool contentDark() const { return fill_ == MorphFill::Black || darkMode_; }
    QSizeF currentSize() const;
    double shapeCornerRadius() const;
    QSizeF glassSize() const;
    double glassCornerRadius() const;
    qint64 glassIdentity() const;
    qint64 change() const { return logic_.change(); }
    const MorphSurfaceLogic& logic() const { return logic_; }

    bool resizeAnimated() const;
    MotionAnimation resizeMotion() const;
    bool fadeAnimated() const;
    MotionAnimation fadeMotion() const;
    MotionAnimation fillMotion() const;
    MotionAnimation contentInMotion() const;
    int contentInDelayMs() const;
    MotionAnimation contentOutMotion() const;
    EffectState contentInStart() const;
    EffectState contentOutEnd() const;

    // The surface is on screen: the first show starts when something is
    // shown. Later calls do nothing.
    Q_INVOKABLE void appear();
    // The surface left the screen: running phases report nothing.
    Q_INVOKABLE void disappear();
    // Content `id` has this ideal size.
    Q_INVOKABLE void measure(QSizeF size, const QVariant& id);
    // The animation of the phase numbered `token` ended.
    Q_INVOKABLE void complete(qint64 token);

signals:
    void surfaceIdChanged();
    void cornerRadiusChanged();
    void fillChanged();
    void timingChanged();
    void seedChanged();
    void seedIsSolidChanged();
    void reducedMotionChanged();
    void darkModeChanged();
    void contentDarkChanged();
    void layoutChanged();
    void changeChanged();
    void animationsChanged();

    // A show (`showing`) or hide started; its animation waits `delayMs` and
    // reports after `completionMs` in all.
    void phaseStarted(qint64 token, bool showing, int delayMs, int completionMs);
    void shown(const QVariant& surfaceId);
    void hidden();

private:
    template <typename Change>
    void changing(Change&& apply);
    void startPhase(const QVariant& from, const QVariant& to);

    MorphSurfaceLogic logic_;
    QVariant id_;
    std::optional<double> cornerRadius_;
    MorphFill fill_ = MorphFill::Glass;
    MorphTiming timing_;
    QSizeF seed_{56, 28};
    bool seedIsSolid_ = false;
    bool reducedMotion_ = false;
    bool darkMode_ = false;
    bool appeared_ = false;
    std::optional<MorphSurfaceLogic::Phase> lastPhase_;
};

}  // namespace quillet
