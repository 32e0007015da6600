#include "app/tray/StatusIcon.h"

#include "platform/format/DateFormatter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace quillet {
namespace {

using namespace statusicon;

// With the camera, the page and the camera share a box of this size (points):
// the page at its top left, the camera's bottom-right corner at the box's.
constexpr qreal kVideoBoxSide = 21.0;
constexpr qreal kVideoWidth = 11.5;
constexpr qreal kVideoHeight = 6.0;
constexpr qreal kVideoGap = 1.0;
// Cleared around the development badge so that it stands off the band.
constexpr qreal kBadgeGap = 0.75;

// A coordinate where a line of `lineWidth` device pixels, centred on it,
// covers whole pixels: on a pixel centre for odd widths, an edge for even.
qreal snapped(qreal v, qreal lineWidth) {
    const bool odd = int(std::lround(lineWidth)) % 2 == 1;
    return odd ? std::floor(v) + 0.5 : std::round(v);
}

QPainterPath framePath(const StatusIconLayout& layout) {
    QPainterPath path;
    path.addRoundedRect(layout.frame, layout.cornerRadius, layout.cornerRadius);
    return path;
}

// The camera: a rounded body and a lens that widens to the right.
QPainterPath videoPath(const QRectF& r) {
    QPainterPath path;
    const qreal bodyWidth = r.width() * 0.66;
    const qreal radius = r.height() * 0.2;
    path.addRoundedRect(QRectF(r.left(), r.top(), bodyWidth, r.height()), radius, radius);
    const qreal lensLeft = r.left() + bodyWidth + r.width() * 0.04;
    QPolygonF lens;
    lens << QPointF(lensLeft, r.top() + r.height() * 0.36) << QPointF(r.right(), r.top() + r.height() * 0.08)
         << QPointF(r.right(), r.bottom() - r.height() * 0.08) << QPointF(lensLeft, r.bottom() - r.height() * 0.36);
    lens << lens.first();
    QPainterPath lensPath;
    lensPath.addPolygon(lens);
    return path.united(lensPath);
}

}  // namespace

StatusIconLayout statusIconLayout(int pixelSize, bool showsVideo,
                                  const std::optional<DevelopmentBuild::Badge>& badge) {
    const qreal side = qMax(pixelSize, 1);
    // Room for the halo on every side, so that it is never cut by the
    // square's edge; the icon is laid out the same with or without it.
    const int margin = qMin(statusIconHaloWidth(int(side)), (int(side) - 1) / 2);
    const qreal room = side - 2 * margin;
    // The box that is centred in the room: the page alone, or the square
    // shared by the page (top left) and the camera (bottom right, over the
    // page's lower corner).
    const QSizeF box = showsVideo ? QSizeF(kVideoBoxSide, kVideoBoxSide) : QSizeF(kBoxWidth, kBoxHeight);
    StatusIconLayout layout;
    layout.room = QRect(margin, margin, int(room), int(room));
    layout.scale = room / box.width();
    const qreal s = layout.scale;
    const QPointF origin(margin + (room - box.width() * s) / 2, margin + (room - box.height() * s) / 2);
    layout.lineWidth = qMax(1.0, std::round(kLineWidth * s));
    layout.cornerRadius = kCornerRadius * s;

    // The frame's edges go on whole pixels, and so that its stroke ends
    // inside the room.
    const qreal half = layout.lineWidth / 2;
    const qreal left = qMax(snapped(origin.x() + kFrame.left() * s, layout.lineWidth), margin + half);
    const qreal top = qMax(snapped(origin.y() + kFrame.top() * s, layout.lineWidth), margin + half);
    const qreal right = qMin(snapped(origin.x() + kFrame.right() * s, layout.lineWidth), side - margin - half);
    const qreal bottom = qMin(snapped(origin.y() + kFrame.bottom() * s, layout.lineWidth), side - margin - half);
    layout.frame = QRectF(QPointF(left, top), QPointF(right, bottom));

    const qreal bandBottom = std::round(top + kBandHeight * s);
    layout.band = QRectF(QPointF(left, top), QPointF(right, bandBottom));
    layout.body = QRectF(QPointF(left, bandBottom), QPointF(right, bottom));
    layout.dayPixelSize = kDayFontSize * s;
    layout.dayRaise = kDayRaise * s;

    if (showsVideo) {
        const QPointF corner(side - margin, side - margin);
        layout.video = QRectF(QPointF(std::round(corner.x() - kVideoWidth * s), std::round(corner.y() - kVideoHeight * s)),
                              corner);
        layout.videoGap = qMax(1.0, std::round(kVideoGap * s));
    }

    if (badge) {
        DevelopmentBuild::Badge scaled = *badge;
        scaled.diameter *= s;
        scaled.cornerRadius *= s;
        scaled.trailingInset *= s;
        scaled.topInset *= s;
        layout.badge = scaled.frameIn(QSizeF(room, room)).translated(margin, margin);
        layout.badgeGap = qMax(1.0, std::round(kBadgeGap * s));
    }
    return layout;
}

QColor statusIconInk(bool darkPanel) { return darkPanel ? QColor(Qt::white) : QColor(Qt::black); }

QColor statusIconHalo(bool darkPanel) {
    QColor halo = statusIconInk(!darkPanel);
    halo.setAlphaF(0.75f);
    return halo;
}

int statusIconHaloWidth(int pixelSize) { return qMax(1, int(std::lround(pixelSize / 24.0))); }

QFont statusIconDayFont(qreal pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    font.setPixelSize(qMax(1, int(std::lround(pixelSize))));
    return font;
}

QString statusIconDayText(int day) { return QString::number(day); }

int statusIconDay(const QDateTime& date, const format::CalendarContext& calendar) {
    return calendar.fields(date).day;
}

void paintStatusIconDay(QPainter& painter, const StatusIconLayout& layout, int day, const QColor& ink) {
    const QString text = statusIconDayText(day);
    const QFont font = statusIconDayFont(layout.dayPixelSize);
    const QFontMetricsF metrics(font);
    // Centred by the digits' ink, the same for every day, so that fonts
    // whose line box sits off the digits still centre them.
    const QRectF digits = metrics.tightBoundingRect(QStringLiteral("0123456789"));
    const qreal baseline = layout.body.center().y() - layout.dayRaise - (digits.top() + digits.bottom()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QPointF(layout.body.center().x() - metrics.horizontalAdvance(text) / 2, baseline), text);
    painter.restore();
}

namespace {

// The icon with `spec`'s halo: the plain icon, its silhouette in the halo's
// colour spread by the halo's width underneath.
void paintHaloedStatusIcon(QPainter& painter, int side, const StatusIconSpec& spec) {
    StatusIconSpec plain = spec;
    plain.halo = false;
    const QImage icon = statusIconImage(plain, side);
    QImage silhouette = icon;
    {
        QPainter p(&silhouette);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor opaque = statusIconHalo(spec.darkPanel);
        opaque.setAlpha(255);
        p.fillRect(silhouette.rect(), opaque);
    }
    QImage halo(icon.size(), QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    {
        QPainter p(&halo);
        const int reach = statusIconHaloWidth(side);
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (dx * dx + dy * dy <= reach * reach + reach) p.drawImage(QPoint(dx, dy), silhouette);
            }
        }
    }
    // The copies overlap into one opaque shape; the halo's own alpha applies
    // once, to all of it.
    painter.save();
    painter.setOpacity(painter.opacity() * statusIconHalo(spec.darkPanel).alphaF());
    painter.drawImage(QPoint(0, 0), halo);
    painter.restore();
    painter.drawImage(QPoint(0, 0), icon);
}

}  // namespace

void paintStatusIcon(QPainter& painter, const QSize& size, const StatusIconSpec& spec) {
    const int side = qMin(size.width(), size.height());
    if (spec.halo) {
        paintHaloedStatusIcon(painter, side, spec);
        return;
    }
    const StatusIconLayout layout = statusIconLayout(side, spec.showsVideo, spec.badge);
    const QColor ink = statusIconInk(spec.darkPanel);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The edges of the frame lie on the room's pixel edges; the rasteriser's
    // faint spill past the curves of its corners must not reach the margin.
    painter.setClipRect(layout.room, Qt::IntersectClip);

    const QPainterPath frame = framePath(layout);
    painter.setPen(QPen(ink, layout.lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);

    painter.save();
    painter.setClipPath(frame, Qt::IntersectClip);
    painter.fillRect(layout.band, ink);
    painter.restore();

    paintStatusIconDay(painter, layout, spec.day, ink);

    if (layout.video) {
        const QPainterPath camera = videoPath(*layout.video);
        // Cut the camera free of the page, then draw it.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.strokePath(camera, QPen(Qt::black, 2 * layout.videoGap, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(camera, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(camera, ink);
    }

    if (layout.badge && spec.badge) {
        const qreal radius = spec.badge->cornerRadius * layout.scale;
        const qreal gap = layout.badgeGap;
        painter.setPen(Qt::NoPen);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(layout.badge->adjusted(-gap, -gap, gap, gap), radius + gap, radius + gap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setBrush(spec.badge->color);
        painter.drawRoundedRect(*layout.badge, radius, radius);
    }
    painter.restore();
}

QImage statusIconImage(const StatusIconSpec& spec, int pixelSize) {
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintStatusIcon(painter, image.size(), spec);
    painter.end();
    return image;
}

QString statusIconDescription(const QDateTime& date, const format::CalendarContext& calendar) {
    return format::DateFormatter::fromStyles(format::DateStyle::Full, format::DateStyle::None, calendar).format(date);
}

}  // namespace quillet
