#pragma once

// The tray item's picture: a small calendar page with today's day number,
// and a video camera while a meeting can be joined.
//
// The page is drawn in points on a 19 × 16 box: a rounded frame (1, 0.75,
// 17, 14.5), radius 3.5, stroked 1.3 wide; its top 4 points filled as a
// band; the day number in a bold 9-point font centred in the body below the
// band, raised by 0.25. Tray icons are square: a margin as wide as the halo
// (below) is kept free on every side, and the box is scaled to the width of
// what is left and centred in it. With the video glyph the page and the
// camera share a square box, the page at its top left and the camera in its
// bottom-right corner, cut free of the page by a thin gap. Frame and band
// edges are put on whole device pixels so that small icons stay sharp.
//
// Everything is drawn in one ink on a transparent background: dark ink for
// light panels, light ink for dark ones. A development build adds the kit's
// orange dot in the top-right corner. Trays rarely say what shade their bar
// is, so the tray's icons carry a thin halo in the other shade: invisible on
// the bar the ink was chosen for, and keeping the page readable on the other.

#include "kit/DevelopmentBuild.h"
#include "platform/format/CalendarContext.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

namespace quillet {

// The design of the page, in points.
namespace statusicon {
inline constexpr qreal kBoxWidth = 19.0;
inline constexpr qreal kBoxHeight = 16.0;
inline const QRectF kFrame{1.0, 0.75, 17.0, 14.5};  // y down from the box's top
inline constexpr qreal kCornerRadius = 3.5;
inline constexpr qreal kLineWidth = 1.3;
inline constexpr qreal kBandHeight = 4.0;
inline constexpr qreal kDayFontSize = 9.0;
inline constexpr qreal kDayRaise = 0.25;
}  // namespace statusicon

struct StatusIconSpec {
    int day = 1;  // the day of the month
    bool showsVideo = false;
    bool darkPanel = false;  // light ink on a dark panel
    std::optional<DevelopmentBuild::Badge> badge;
    bool halo = false;  // outlined in the other shade

    bool operator==(const StatusIconSpec&) const = default;
};

// Where the parts of the icon go in a square of `pixelSize` device pixels
// (origin top left).
struct StatusIconLayout {
    // The square less the halo's margin on every side: everything is drawn
    // inside it.
    QRect room;
    qreal scale = 1;        // device pixels per point of the page
    QRectF frame;           // the frame's path (the stroke is centred on it)
    qreal lineWidth = 1;    // of the frame's stroke
    qreal cornerRadius = 1;
    QRectF band;            // the filled top band, clipped to the frame's path
    QRectF body;            // the frame below the band; the day is centred in it
    qreal dayPixelSize = 9;  // of the day's font
    qreal dayRaise = 0;     // the day is drawn this much above the body's centre
    std::optional<QRectF> video;  // the camera, when shown
    qreal videoGap = 0;     // cleared around the camera
    std::optional<QRectF> badge;
    qreal badgeGap = 0;     // cleared around the badge

    bool operator==(const StatusIconLayout&) const = default;
};

StatusIconLayout statusIconLayout(int pixelSize, bool showsVideo,
                                  const std::optional<DevelopmentBuild::Badge>& badge);

// The ink for a light or a dark panel.
QColor statusIconInk(bool darkPanel);

// The halo around the ink: the other shade, mostly opaque.
QColor statusIconHalo(bool darkPanel);
// How far the halo reaches beyond the ink, in device pixels.
int statusIconHaloWidth(int pixelSize);

// The font of the day number at a pixel size: the system font in bold.
QFont statusIconDayFont(qreal pixelSize);

// The day number as the icon shows it: plain decimal digits.
QString statusIconDayText(int day);

// The day of the month of `date` in `calendar`.
int statusIconDay(const QDateTime& date, const format::CalendarContext& calendar);

// Draws the day number of `layout` alone: horizontally centred by its
// advance, vertically by the digits' ink, raised by `dayRaise`.
void paintStatusIconDay(QPainter& painter, const StatusIconLayout& layout, int day, const QColor& ink);

// Draws the icon into `size` (device pixels; a square, or the smaller side
// is used) on whatever `painter` holds; the area starts transparent.
void paintStatusIcon(QPainter& painter, const QSize& size, const StatusIconSpec& spec);

// The icon as a transparent ARGB32 (premultiplied) image of `pixelSize`².
QImage statusIconImage(const StatusIconSpec& spec, int pixelSize);

// What the icon says to assistive technologies: the date in the locale's
// full style without a time ("Thursday, March 5, 2026").
QString statusIconDescription(const QDateTime& date, const format::CalendarContext& calendar);

}  // namespace quillet
