/*
 * Owns the controller, logs each event with the stage it led to, and passes dismissals on to the
 * page as exitRequested with their token.
 */
#include "GalleryTransient.h"

#include "GalleryReport.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
const TransientSurface::Timing kTiming{400ms, 700ms, std::nullopt, true};

}  // namespace

GalleryTransient::GalleryTransient(Scheduler& scheduler, QObject* parent)
    : QObject(parent), controller_(kTiming, scheduler) {
    controller_.setOnEvent([this](const TransientSurface::Event& event, TransientSurface::Stage stage) {
        const QString line = toString(event) + QStringLiteral(" → ") + toString(stage);
        gallery::report(QStringLiteral("surface %1").arg(line));
        // Newest first: an eleventh line pushes the oldest off the end.
        log_.prepend(line);
        if (log_.size() > 10) log_.removeLast();
        emit changed();
    });
    controller_.setOnDismiss([this](TransientSurface::Token token) { emit exitRequested(token); });
    connect(&controller_, &TransientSurfaceController::surfaceChanged, this, &GalleryTransient::changed);
}

void GalleryTransient::setAutoHide(bool on) {
    if (autoHide() == on) return;
    // Starts from the timing in force so that the other settings survive the switch; only autoHide
    // is replaced.
    TransientSurface::Timing timing = controller_.timing();
    timing.autoHide = on ? std::optional<TransientSurface::Duration>(3s) : std::nullopt;
    controller_.setTiming(timing);
    emit changed();
}

}  // namespace quillet
