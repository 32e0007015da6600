/*
 * Paints the icon in code on a 100 by 100 grid that is scaled to the requested side, so one set of
 * coordinates serves the sizes from 16 to 256 pixels. Layers go down back to front: shadow, page,
 * band, rings, days. The accent is taken from the welcome's tint, so changing it there recolours
 * the icon too.
 */
#include "app/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/QuilletWelcome.h"

namespace quillet::AppIcon {

QImage image(int side) {
    QImage image(std::max(1, side), std::max(1, side), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At side 32 the scale is 0.32, so the page, 84 units wide, covers about 27 pixels.
    painter.scale(side / 100.0, side / 100.0);

    // The page, a little inset so that its shadow fits.
    const QRectF page(8, 10, 84, 82);
    const double radius = 18;
    QPainterPath outline;
    outline.addRoundedRect(page, radius, radius);
    painter.fillPath(outline.translated(0, 2), QColor(0, 0, 0, 40));
    painter.fillPath(outline, QColor(0xfd, 0xfb, 0xf9));

    // The band along the top.
    const QColor accent = QuilletWelcome::tint();
    QLinearGradient band(0, page.top(), 0, page.top() + 28);
    band.setColorAt(0, accent.lighter(112));
    band.setColorAt(1, accent);
    painter.save();
    // The clip rounds the band's top corners to the page's; restoring lifts it before the rings,
    // which begin at y 4, above the page's top at 10.
    painter.setClipPath(outline);
    painter.fillRect(QRectF(page.left(), page.top(), page.width(), 28), band);
    painter.restore();

    // Two binding rings standing over the band.
    for (double x : {30.0, 70.0}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xfd, 0xfb, 0xf9));
        painter.drawRoundedRect(QRectF(x - 4, 4, 8, 16), 4, 4);
        painter.setBrush(accent.darker(140));
        painter.drawEllipse(QPointF(x, 16), 2.2, 2.2);
    }

    // Three weeks of days; today is marked.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRectF day(19 + column * 17, 46 + row * 14, 11, 9);
            // A fixed cell, not the current date: row 1, column 2 lies at x 53, y 60.
            const bool today = row == 1 && column == 2;
            painter.setBrush(today ? accent : QColor(0xd9, 0xd4, 0xcf));
            painter.drawRoundedRect(day, 2.5, 2.5);
        }
    }
    return image;
}

QIcon icon() {
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(image(side)));
    return icon;
}

}  // namespace quillet::AppIcon
