#pragma once

// The state of a morphing surface apart from its drawing: the last
// measurement of shown content, the glass identities and the generation of
// shows and hides, by which late completions are recognised.
//
// The owner tells it what happens (content measured, the shown identifier
// or the corner radius changed, the surface went away) and runs the phase
// animations that `sequence` starts; when one ends it hands the phase back to
// `complete`, which says whether that phase may still report.

#include <QSizeF>
#include <QVariant>
#include <optional>

namespace quillet {

// The last measurement of shown content.
struct MorphMeasurement {
    QVariant id;                        // what was measured
    qint64 glassID = 0;                 // the glass identity of that content
    QSizeF size;                        // its ideal size
    std::optional<double> cornerRadius; // the surface's corner radius at the time
    bool isFromBeforeHide = false;      // the surface was hidden since

    bool operator==(const MorphMeasurement&) const = default;
};

class MorphSurfaceLogic {
public:
    // One show or hide, numbered by the generation it started.
    struct Phase {
        qint64 token = 0;
        bool showing = false;
        QVariant id;  // what is shown; null when hiding

        bool operator==(const Phase&) const = default;
    };

    struct Completion {
        enum class Kind { None, Shown, Hidden };
        Kind kind = Kind::None;
        QVariant id;  // for `Shown`

        bool operator==(const Completion&) const = default;
    };

    // An identifier is set unless it is invalid (undefined) or null.
    static bool isPresented(const QVariant& id);

    const std::optional<MorphMeasurement>& measured() const { return measured_; }
    qint64 glassCount() const { return glassCount_; }
    qint64 change() const { return change_; }

    // The measurement to lay out with while `id` is shown: the one of `id`,
    // or that of the previous content while the new one is not measured yet
    // (unless the surface was hidden in between); none while nothing is shown.
    std::optional<MorphMeasurement> visibleMeasurement(const QVariant& id) const;
    // The visible measurement's size, else the seed.
    QSizeF currentSize(const QVariant& id, QSizeF seed) const;
    // The outline's corner radius: half the current height, or less when the
    // visible measurement's radius (else the surface's) is smaller.
    double shapeCornerRadius(const QVariant& id, std::optional<double> cornerRadius, QSizeF seed) const;
    // The glass: the visible measurement's size and its own radius (at most
    // half its height), or the seed as a capsule.
    QSizeF glassSize(const QVariant& id, QSizeF seed) const;
    double glassCornerRadius(const QVariant& id, QSizeF seed) const;
    // The visible measurement's glass identity; 0 for the seed's glass.
    qint64 glassIdentity(const QVariant& id) const;

    // Content `id` was measured at `size`. New content gets a new glass
    // identity; a new size of the same content keeps it.
    void measure(QSizeF size, const QVariant& id, std::optional<double> cornerRadius);
    // The surface's corner radius changed (after it first appeared).
    void cornerRadiusChanged(const QVariant& id, std::optional<double> cornerRadius);
    // Whether something is shown changed (after it first appeared).
    void presentedChanged(bool presented, const QVariant& id, std::optional<double> cornerRadius);

    // The shown identifier went from `from` to `to` (both the same when the
    // surface first appears). Starts a new generation and returns its phase,
    // or none when nothing was and nothing is shown.
    std::optional<Phase> sequence(const QVariant& from, const QVariant& to);
    // What the end of `phase` reports: nothing once a later phase started or
    // the surface went away.
    Completion complete(const Phase& phase) const;
    // The surface left its container: phases still running report nothing.
    void disappear();

private:
    std::optional<MorphMeasurement> measured_;
    qint64 glassCount_ = 0;
    qint64 change_ = 0;
};

}  // namespace quillet
