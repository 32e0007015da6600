#pragma once

// The tray item's picture, given as finished images (one per size) or as a
// painter that draws it for any square size. Hosts pick the size that suits
// their panel, so it is offered at several.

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

    // 16, 22, 24, 32, 48 and 64 pixels square.
    static QList<int> standardSizes();

    bool isNull() const { return images_.isEmpty(); }
    // The images, smallest first, each in ARGB32 (premultiplied).
    const QList<QImage>& images() const { return images_; }
    // The images as the item's pixmaps.
    IconPixmapList pixmaps() const;
    QIcon icon() const;

private:
    QList<QImage> images_;
};

}  // namespace quillet
