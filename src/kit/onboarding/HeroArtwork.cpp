/*
 * Gives QML a hero's icon, tint and backdrop, and paints the wallpaper and the image icon from
 * them. The artwork's choices are fixed at construction, so the items watch only their own
 * properties: setters ignore equal values, then emit a change signal that schedules a repaint.
 * When painting, the backdrop item gathers its state into HeroWallpaperInputs and draws the image
 * HeroWallpaper returns for them, while the icon item asks the artwork for an image at its size in
 * device pixels. Both items keep a plain pointer to an artwork they do not own, so it must stay
 * alive while set.
 */
#include "kit/onboarding/HeroArtwork.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QQuickWindow>

#include "kit/onboarding/HeroWallpaper.h"

namespace quillet {

HeroArtwork::HeroArtwork(HeroIcon icon, QColor tint, HeroBackdrop backdrop, QObject* parent)
    : QObject(parent), icon_(std::move(icon)), tint_(tint), backdrop_(std::move(backdrop)) {}

QString HeroArtwork::iconKind() const {
    switch (icon_.kind) {
    case HeroIcon::Kind::image:
        return QStringLiteral("image");
    case HeroIcon::Kind::symbol:
        return QStringLiteral("symbol");
    case HeroIcon::Kind::appIcon:
        return QStringLiteral("appIcon");
    }
    return {};
}

// A caller's image comes back at its own size, whatever the side. The window icon is looked up on
// each call, whereas its palette is kept from first use. A symbol icon, or a program without a
// window icon, gives a null image, which HeroIconImage::paint skips.
QImage HeroArtwork::iconImage(int side) const {
    if (icon_.kind == HeroIcon::Kind::image) return icon_.image;
    if (icon_.kind == HeroIcon::Kind::appIcon) {
        const QIcon icon = QGuiApplication::windowIcon();
        if (!icon.isNull()) return icon.pixmap(QSize(side, side)).toImage();
    }
    return {};
}

HeroPalette HeroArtwork::wallpaperPalette(const QColor& tint) const {
    // The program icon's palette is read only when it can be used.
    const bool usesIcon = !backdrop_.palette && icon_.kind == HeroIcon::Kind::appIcon;
    return quillet::wallpaperPalette(backdrop_, icon_, tint.isValid() ? tint : tint_,
                                     usesIcon ? HeroPalette::appIcon() : std::nullopt);
}

HeroBackdropItem::HeroBackdropItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setFillColor(Qt::transparent);
    connect(this, &HeroBackdropItem::inputsChanged, this, [this] { update(); });
    // Width is one of the wallpaper's inputs, so a resize must repaint and notify as a setter
    // does; height is not one, as the wallpaper works out its own.
    connect(this, &QQuickItem::widthChanged, this, &HeroBackdropItem::inputsChanged);
}

void HeroBackdropItem::setArtwork(HeroArtwork* artwork) {
    if (artwork_ == artwork) return;
    artwork_ = artwork;
    emit inputsChanged();
}

void HeroBackdropItem::setIconCentre(double centre) {
    if (iconCentre_ == centre) return;
    iconCentre_ = centre;
    emit inputsChanged();
}

void HeroBackdropItem::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    emit inputsChanged();
}

void HeroBackdropItem::setTint(const QColor& tint) {
    if (tint_ == tint) return;
    tint_ = tint;
    emit inputsChanged();
}

double HeroBackdropItem::paintedHeight() const {
    if (!artwork_ || !artwork_->paintsWallpaper()) return 0;
    return HeroWallpaper::imageSize(inputs()).height();
}

HeroWallpaperInputs HeroBackdropItem::inputs() const {
    HeroWallpaperInputs in;
    if (artwork_) {
        in.palette = artwork_->wallpaperPalette(tint_);
        in.look = artwork_->backdrop().look;
    }
    in.iconCentre = iconCentre_;
    in.width = width();
    in.dark = dark_;
    in.devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return in;
}

void HeroBackdropItem::paint(QPainter* painter) {
    if (!artwork_ || !artwork_->paintsWallpaper() || width() <= 0) return;
    painter->drawImage(QPointF(0, 0), HeroWallpaper::image(inputs()));
}

HeroIconImage::HeroIconImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setFillColor(Qt::transparent);
    setAntialiasing(true);
    connect(this, &HeroIconImage::artworkChanged, this, [this] { update(); });
}

void HeroIconImage::setArtwork(HeroArtwork* artwork) {
    if (artwork_ == artwork) return;
    artwork_ = artwork;
    emit artworkChanged();
}

void HeroIconImage::paint(QPainter* painter) {
    if (!artwork_) return;
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
    const int side = int(std::ceil(std::min(width(), height()) * dpr));
    const QImage image = artwork_->iconImage(side);
    if (image.isNull() || side <= 0) return;
    // Only the proportions of the image count here: a 200 by 100 image in a 64 by 64 item becomes
    // 64 by 32, drawn 16 down.
    QSizeF fitted = image.size();
    fitted.scale(size(), Qt::KeepAspectRatio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), image);
}

}  // namespace quillet
