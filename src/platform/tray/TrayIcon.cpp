#include "platform/tray/TrayIcon.h"

#include <QPixmap>
#include <algorithm>

namespace quillet {

TrayIcon TrayIcon::fromImages(QList<QImage> images) {
    TrayIcon icon;
    for (const QImage& image : images) {
        if (!image.isNull()) icon.images_.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    std::stable_sort(icon.images_.begin(), icon.images_.end(), [](const QImage& a, const QImage& b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    return icon;
}

TrayIcon TrayIcon::fromPainter(const Painter& painter, const QList<int>& sizes) {
    QList<QImage> images;
    if (!painter) return {};
    for (int side : sizes) {
        if (side <= 0) continue;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            painter(p, image.size());
        }
        images.append(image);
    }
    return fromImages(images);
}

QList<int> TrayIcon::standardSizes() { return {16, 22, 24, 32, 48, 64}; }

IconPixmapList TrayIcon::pixmaps() const {
    IconPixmapList out;
    out.reserve(images_.size());
    for (const QImage& image : images_) out.append(iconPixmap(image));
    return out;
}

QIcon TrayIcon::icon() const {
    QIcon icon;
    for (const QImage& image : images_) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace quillet
