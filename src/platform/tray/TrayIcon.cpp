/*
 * Stores a tray picture as images of several sizes and hands it out as bus pixmaps or as a QIcon.
 * Both factories end in fromImages, which drops null images, unifies the format and sorts, and
 * pixmaps() keeps that order. A painter is kept only if it produced at least one image; icon()
 * then returns an engine that paints on request instead of choosing among the stored images.
 */
#include "platform/tray/TrayIcon.h"

#include <QIconEngine>
#include <QPixmap>
#include <algorithm>

namespace quillet {
namespace {

QImage paintedImage(const TrayIcon::Painter& painter, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so they are cleared before anything is drawn over them.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    painter(p, image.size());
    return image;
}

// Draws the picture at exactly the size the tray asks for, so that it is
// never a scaled copy of another size.
class PaintedIconEngine : public QIconEngine {
public:
    // The engine holds its own copies, so an icon made from it may outlive the TrayIcon.
    PaintedIconEngine(TrayIcon::Painter painter, QList<QSize> sizes)
        : painter_(std::move(painter)), sizes_(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The rectangle is in logical units, so it is multiplied by the device's ratio: 16 × 16 at
        // ratio 2 is painted at 32 × 32 and then fills the same rectangle pixel for pixel.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QImage image = paintedImage(painter_, (QSizeF(rect.size()) * ratio).toSize());
        painter->drawImage(QRectF(rect), image);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (size.isEmpty()) return QPixmap();
        return QPixmap::fromImage(paintedImage(painter_, size));
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap out = pixmap((QSizeF(size) * scale).toSize(), mode, state);
        // A size of 22 at scale 2 is painted at 44 pixels; the ratio makes it still measure 22 in
        // layout.
        out.setDevicePixelRatio(scale);
        return out;
    }
    // Every size can be painted, so the requested one is granted as it is.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QIconEngine* clone() const override { return new PaintedIconEngine(painter_, sizes_); }
    QString key() const override { return QStringLiteral("QuilletPaintedTrayIcon"); }

private:
    TrayIcon::Painter painter_;
    QList<QSize> sizes_;
};

}  // namespace

TrayIcon TrayIcon::fromImages(QList<QImage> images) {
    TrayIcon icon;
    for (const QImage& image : images) {
        if (!image.isNull()) icon.images_.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Sorted by area, in 64 bits against overflow: 22 × 22 (484) comes before 16 × 32 (512).
    // Images of equal area keep the order they were given in.
    std::stable_sort(icon.images_.begin(), icon.images_.end(), [](const QImage& a, const QImage& b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    return icon;
}

TrayIcon TrayIcon::fromPainter(const Painter& painter, const QList<int>& sizes) {
    QList<QImage> images;
    // Calling an empty std::function would throw, so no painter means a null icon.
    if (!painter) return {};
    for (int side : sizes) {
        // Sizes of zero or less are skipped; if none is left the result is null and the painter is
        // not kept.
        if (side > 0) images.append(paintedImage(painter, QSize(side, side)));
    }
    TrayIcon icon = fromImages(images);
    if (!icon.isNull()) icon.painter_ = painter;
    return icon;
}

QList<int> TrayIcon::standardSizes() { return {16, 20, 22, 24, 28, 32, 40, 48, 64}; }

IconPixmapList TrayIcon::pixmaps() const {
    IconPixmapList out;
    out.reserve(images_.size());
    for (const QImage& image : images_) out.append(iconPixmap(image));
    return out;
}

QIcon TrayIcon::icon() const {
    if (painter_) {
        QList<QSize> sizes;
        for (const QImage& image : images_) sizes << image.size();
        // QIcon takes ownership of the engine.
        return QIcon(new PaintedIconEngine(painter_, sizes));
    }
    QIcon icon;
    for (const QImage& image : images_) icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

}  // namespace quillet
