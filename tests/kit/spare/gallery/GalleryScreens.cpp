/*
 * Describes the connected displays and a few made-up ones as lines of text. The layout is computed
 * afresh at each read, and the display source's change signal is passed on so that the page knows
 * to read again. The notch examples use fixed numbers and so don't depend on the machine.
 */
#include "GalleryScreens.h"

#include "kit/spare/OverlayPanel.h"
#include "kit/spare/ScreenLayout.h"

namespace quillet {
namespace {

QString describe(const QRectF& r) {
    return QStringLiteral("%1, %2, %3 × %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

GalleryScreens::GalleryScreens(DisplaySource& displays, QObject* parent) : QObject(parent), displays_(displays) {
    connect(&displays_, &DisplaySource::changed, this, &GalleryScreens::changed);
}

QStringList GalleryScreens::layout() const {
    QStringList out;
    for (const ScreenLayout& s : screenLayout(displays_.displays())) {
        out << QStringLiteral("%1 — frame %2, visible %3, scale %4, top inset %5")
                   .arg(s.id, describe(s.frame), describe(s.visible))
                   .arg(s.scale)
                   .arg(s.safeTop);
    }
    return out;
}

QStringList GalleryScreens::notchExamples() const {
    const QRectF screen(0, 0, 1512, 982);
    struct Example {
        const char* name;
        qreal safeTop;
        std::optional<QRectF> left, right;
    };
    // The first example leaves 200 points free between 800 and 1000. In the third the right area
    // starts where the left one ends, and 800 + 712 fills the 1512 width, so no gap remains.
    const Example examples[] = {
        {"Built-in 1512 × 982, areas to 800 and from 1000, inset 32", 32, QRectF(0, 0, 800, 32),
         QRectF(1000, 0, 512, 32)},
        {"The same areas, inset 0", 0, QRectF(0, 0, 800, 32), QRectF(1000, 0, 512, 32)},
        {"Areas that touch", 32, QRectF(0, 0, 800, 32), QRectF(800, 0, 712, 32)},
        {"No areas (every Linux screen)", 32, std::nullopt, std::nullopt},
    };
    QStringList out;
    for (const Example& e : examples) {
        const std::optional<QRectF> notch = OverlayPanel::notchGap(screen, e.safeTop, e.left, e.right);
        out << QStringLiteral("%1: %2").arg(QString::fromUtf8(e.name),
                                            notch ? describe(*notch) : QStringLiteral("no notch"));
    }
    return out;
}

}  // namespace quillet
