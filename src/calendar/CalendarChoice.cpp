/*
 * Builds picker entries from store calendars, with the display title resolved up front, and paints
 * each entry's colour as a small disc.
 */
#include "calendar/CalendarChoice.h"

#include "calendar/DisplayTitle.h"
#include "calendar/ValueHash.h"
#include "platform/store/StoreTypes.h"

#include <QPainter>
#include <cmath>

namespace quillet {

namespace {

constexpr qreal kDotSize = 10;   // points
constexpr qreal kDotInset = 1;   // points on every side

}  // namespace

CalendarChoice CalendarChoice::fromStore(const store::StoreCalendar& calendar) {
    return CalendarChoice{calendar.identifier, displayTitle(calendar), calendar.source.title, calendar.color};
}

QImage CalendarChoice::dot(qreal devicePixelRatio) const {
    // Zero, a negative ratio and NaN all fall back to 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounded up so that the disc is not cut off: a ratio of 1.25 needs 12.5 pixels and gets 13.
    const int pixels = static_cast<int>(std::ceil(kDotSize * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the drawing below is in points at every ratio.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, kDotSize, kDotSize).adjusted(kDotInset, kDotInset, -kDotInset, -kDotInset));
    painter.end();
    return image;
}

size_t qHash(const CalendarChoice& c, size_t seed) {
    return qHashMulti(seed, c.id, c.title, c.sourceTitle, colorHashKey(c.color));
}

}  // namespace quillet
