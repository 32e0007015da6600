#pragma once

// The tray item's picture, given as finished images (one per size) or as a
// painter that draws it for any square size. StatusNotifier hosts pick the
// size that suits their panel from the pixmaps, so it is offered at several;
// the XEmbed fallback's icon asks the painter for the tray's own pixel size.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
#include <functional>

#include "platform/tray/TrayDBusTypes.h"

namespace quillet {

class TrayIcon {
public:
    // Draws the icon into a transparent image of `size` (device pixels).
    using Painter = std::function<void(QPainter& painter, const QSize& size)>;

    TrayIcon() = default;
    static TrayIcon fromImages(QList<QImage> images);
    static TrayIcon fromPainter(const Painter& painter, const QList<int>& sizes = standardSizes());

    // 16, 20, 22, 24, 28, 32, 40, 48 and 64 pixels square: the common panel
    // heights, so that most hosts show a pixmap at its own size.
    static QList<int> standardSizes();

    bool isNull() const { return images_.isEmpty(); }
    // The images, smallest first, each in ARGB32 (premultiplied).
    const QList<QImage>& images() const { return images_; }
    // The images as the item's pixmaps.
    IconPixmapList pixmaps() const;
    // With a painter: an icon drawn afresh at every size asked for;
    // otherwise the images.
    QIcon icon() const;

private:
    QList<QImage> images_;
    Painter painter_;
};

}  // namespace quillet
