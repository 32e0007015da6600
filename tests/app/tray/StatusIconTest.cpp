#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimeZone>
#include <array>
#include <cmath>

#include "app/tray/StatusIcon.h"
#include "platform/format/CalendarContext.h"
#include "platform/tray/TrayIcon.h"

namespace {

using namespace quillet;

const QList<int> kSizes{16, 22, 24, 32};
const QList<int> kAllSizes{16, 22, 24, 32, 48, 64};

// Writes the icons where QUILLET_SCREENSHOT_DIR points, to be looked at.
void keepShot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The bounding box of the pixels inside `area` whose opacity is at least half.
QRect inkBounds(const QImage& image, const QRect& area) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) >= 128) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The pixels inside the frame's stroke, below the band.
QRect innerBody(const StatusIconLayout& layout) {
    const qreal half = layout.lineWidth / 2;
    const QRectF inner = layout.body.adjusted(half, 0, -half, -half);
    return QRect(QPoint(int(std::ceil(inner.left())), int(std::ceil(inner.top()))),
                 QPoint(int(std::floor(inner.right())) - 1, int(std::floor(inner.bottom())) - 1));
}

struct LayoutCase {
    int size;
    bool video;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.size << " px" << (c.video ? " with camera" : ""); }

class StatusIconLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(StatusIconLayoutTest, PutsBandBodyAndCameraInPlace) {
    const auto [size, video] = GetParam();
    const StatusIconLayout layout = statusIconLayout(size, video, std::nullopt);
    const qreal s = layout.scale;
    // The box fills the square less the halo's margin on both sides.
    const int margin = statusIconHaloWidth(size);
    EXPECT_DOUBLE_EQ(s, (size - 2 * margin) / (video ? 21.0 : 19.0));

    // The frame's stroke stays inside the margin.
    const qreal half = layout.lineWidth / 2;
    EXPECT_GE(layout.frame.left() - half, margin);
    EXPECT_GE(layout.frame.top() - half, margin);
    EXPECT_LE(layout.frame.right() + half, size - margin);
    EXPECT_LE(layout.frame.bottom() + half, size - margin);
    EXPECT_NEAR(layout.frame.width(), 17 * s, 1.0);
    EXPECT_NEAR(layout.frame.height(), 14.5 * s, 1.0);
    EXPECT_GE(layout.lineWidth, 1.0);
    EXPECT_NEAR(layout.lineWidth, 1.3 * s, 0.5);
    EXPECT_DOUBLE_EQ(layout.cornerRadius, 3.5 * s);

    // The band is the frame's top 4 points, the body the rest below it.
    EXPECT_EQ(layout.band.top(), layout.frame.top());
    EXPECT_EQ(layout.band.left(), layout.frame.left());
    EXPECT_EQ(layout.band.right(), layout.frame.right());
    EXPECT_NEAR(layout.band.height(), 4 * s, 0.5);
    EXPECT_EQ(layout.body.top(), layout.band.bottom());
    EXPECT_EQ(layout.body.bottom(), layout.frame.bottom());
    EXPECT_EQ(layout.body.left(), layout.frame.left());
    EXPECT_EQ(layout.body.right(), layout.frame.right());
    EXPECT_DOUBLE_EQ(layout.dayPixelSize, 9 * s);
    EXPECT_DOUBLE_EQ(layout.dayRaise, 0.25 * s);

    // Without the camera the page is centred in the square.
    if (!video) {
        EXPECT_FALSE(layout.video.has_value());
        EXPECT_NEAR(layout.frame.center().y(), size / 2.0, 0.5);
        EXPECT_NEAR(layout.frame.center().x(), size / 2.0, 0.5);
        return;
    }
    // With it, the camera fills the bottom-right corner inside the margin,
    // below the body's middle and right of its middle.
    ASSERT_TRUE(layout.video.has_value());
    EXPECT_EQ(layout.video->bottomRight(), QPointF(size - margin, size - margin));
    EXPECT_GT(layout.video->top(), layout.body.center().y());
    EXPECT_GE(layout.video->left(), size / 3.0);
    EXPECT_GT(layout.video->width(), layout.video->height());
    EXPECT_GE(layout.videoGap, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatusIconLayoutTest,
                         testing::Values(LayoutCase{16, false}, LayoutCase{16, true}, LayoutCase{22, false},
                                         LayoutCase{22, true}, LayoutCase{24, false}, LayoutCase{24, true},
                                         LayoutCase{32, false}, LayoutCase{32, true}, LayoutCase{64, false},
                                         LayoutCase{64, true}));

// Frame and band edges sit on whole pixels: the band's bottom is a pixel
// edge, and a stroke of odd width is centred on a pixel's middle.
TEST(StatusIconLayout, KeepsEdgesOnWholePixels) {
    for (const int size : kAllSizes) {
        for (const bool video : {false, true}) {
            const StatusIconLayout layout = statusIconLayout(size, video, std::nullopt);
            SCOPED_TRACE(size);
            const qreal offset = int(layout.lineWidth) % 2 == 1 ? 0.5 : 0.0;
            for (const qreal edge : {layout.frame.left(), layout.frame.top(), layout.frame.right(),
                                     layout.frame.bottom()}) {
                EXPECT_DOUBLE_EQ(edge - std::floor(edge), offset);
            }
            EXPECT_DOUBLE_EQ(layout.band.bottom(), std::round(layout.band.bottom()));
            EXPECT_DOUBLE_EQ(layout.lineWidth, std::round(layout.lineWidth));
        }
    }
}

TEST(StatusIconLayout, PlacesTheBadgeInTheTopRightCorner) {
    const DevelopmentBuild::Badge badge;
    for (const int size : kAllSizes) {
        const StatusIconLayout layout = statusIconLayout(size, false, badge);
        const int margin = statusIconHaloWidth(size);
        const qreal s = (size - 2 * margin) / 19.0;
        ASSERT_TRUE(layout.badge.has_value());
        EXPECT_DOUBLE_EQ(layout.badge->right(), size - margin - 1 * s);
        EXPECT_DOUBLE_EQ(layout.badge->top(), margin + 2 * s);
        EXPECT_DOUBLE_EQ(layout.badge->width(), 6 * s);
        EXPECT_DOUBLE_EQ(layout.badge->height(), 6 * s);
    }
    EXPECT_FALSE(statusIconLayout(22, false, std::nullopt).badge.has_value());
}

TEST(StatusIcon, FillsTheBandInTheInkOfThePanel) {
    for (const int size : kAllSizes) {
        for (const bool dark : {false, true}) {
            const QImage image = statusIconImage(StatusIconSpec{12, false, dark, std::nullopt}, size);
            const StatusIconLayout layout = statusIconLayout(size, false, std::nullopt);
            const int y = int(layout.band.center().y());
            const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
            for (int x = int(std::ceil(layout.frame.left() + layout.cornerRadius));
                 x < int(layout.frame.right() - layout.cornerRadius); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                ASSERT_EQ(pixel.alpha(), 255) << size << " at " << x << "," << y;
                ASSERT_EQ(pixel.rgb(), ink.rgb()) << size << " at " << x << "," << y;
            }
            // Outside the frame the icon stays transparent.
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(image.pixel(size / 2, size - 1)), 0);
        }
    }
}

TEST(StatusIcon, CentresTheDayInTheBodyBelowTheBand) {
    for (const int size : kAllSizes) {
        const StatusIconLayout layout = statusIconLayout(size, false, std::nullopt);
        const QRect inside = innerBody(layout);
        const QPointF centre(layout.body.center().x(), layout.body.center().y() - layout.dayRaise);
        std::optional<qreal> firstMiddle;
        for (const int day : {1, 8, 19, 31}) {
            SCOPED_TRACE(testing::Message() << size << " px, day " << day);
            QImage alone(size, size, QImage::Format_ARGB32_Premultiplied);
            alone.fill(Qt::transparent);
            QPainter painter(&alone);
            painter.setRenderHint(QPainter::Antialiasing);
            paintStatusIconDay(painter, layout, day, Qt::black);
            painter.end();
            const QRect ink = inkBounds(alone, alone.rect());
            ASSERT_FALSE(ink.isEmpty());
            // Clear of the band and the frame's stroke on every side.
            EXPECT_TRUE(inside.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                              << ink.height();
            const QPointF middle((ink.left() + ink.right() + 1) / 2.0, (ink.top() + ink.bottom() + 1) / 2.0);
            EXPECT_NEAR(middle.x(), centre.x(), 1.0 + size / 32.0);
            EXPECT_NEAR(middle.y(), centre.y(), 1.0);
            // One- and two-digit days stand at the same height.
            if (!firstMiddle) firstMiddle = middle.y();
            EXPECT_NEAR(middle.y(), *firstMiddle, 0.5);

            // The whole icon shows the same digits.
            const QImage icon = statusIconImage(StatusIconSpec{day, false, false, std::nullopt}, size);
            for (int y = ink.top(); y <= ink.bottom(); ++y) {
                for (int x = ink.left(); x <= ink.right(); ++x) {
                    ASSERT_EQ(icon.pixel(x, y), alone.pixel(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST(StatusIcon, DrawsTheCameraOnlyWhenAsked) {
    for (const int size : kAllSizes) {
        SCOPED_TRACE(size);
        const StatusIconLayout layout = statusIconLayout(size, true, std::nullopt);
        ASSERT_TRUE(layout.video.has_value());
        // The middle of the camera's body.
        const QPoint body(int(layout.video->left() + layout.video->width() * 0.3),
                          int(layout.video->center().y()));
        const QImage with = statusIconImage(StatusIconSpec{5, true, false, std::nullopt}, size);
        const QImage without = statusIconImage(StatusIconSpec{5, false, false, std::nullopt}, size);
        EXPECT_EQ(qAlpha(with.pixel(body)), 255);
        const QPoint bottomRow(body.x(), layout.room.bottom());
        EXPECT_EQ(qAlpha(with.pixel(bottomRow)), 255);
        EXPECT_EQ(qAlpha(without.pixel(bottomRow)), 0);
        // A gap parts the camera from the page: the pixel just above the
        // camera's body, where the page's bottom stroke would run, is clear.
        const int gapRow = int(layout.video->top()) - 1;
        EXPECT_LT(qAlpha(with.pixel(body.x(), gapRow)), 64);
        // The page's top-left keeps its ink.
        EXPECT_EQ(qAlpha(with.pixel(int(layout.band.left() + layout.cornerRadius + 1), int(layout.band.center().y()))),
                  255);
    }
}

TEST(StatusIcon, MarksDevelopmentBuildsWithTheOrangeDot) {
    const DevelopmentBuild::Badge badge;
    for (const int size : kAllSizes) {
        for (const bool dark : {false, true}) {
            const StatusIconLayout layout = statusIconLayout(size, false, badge);
            const QPoint centre = layout.badge->center().toPoint();
            const QImage badged = statusIconImage(StatusIconSpec{5, false, dark, badge}, size);
            const QImage plain = statusIconImage(StatusIconSpec{5, false, dark, std::nullopt}, size);
            EXPECT_EQ(badged.pixelColor(centre).rgb(), badge.color.rgb()) << size;
            EXPECT_NE(plain.pixelColor(centre).rgb(), badge.color.rgb()) << size;
        }
    }
}

// The icons as the tray item offers them: each of its sizes, drawn through
// its painter.
QList<QImage> offeredImages(const StatusIconSpec& spec) {
    return TrayIcon::fromPainter([spec](QPainter& p, const QSize& size) { paintStatusIcon(p, size, spec); })
        .images();
}

// How near the nearest pixel with any ink lies to each edge of the square:
// left, top, right, bottom; the side itself when nothing is drawn.
std::array<int, 4> clearance(const QImage& image) {
    std::array<int, 4> out{image.width(), image.height(), image.width(), image.height()};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            out[0] = qMin(out[0], x);
            out[1] = qMin(out[1], y);
            out[2] = qMin(out[2], image.width() - 1 - x);
            out[3] = qMin(out[3], image.height() - 1 - y);
        }
    }
    return out;
}

// Page, camera and badge stay inside the square with room for the halo on
// every side, at every size the tray item offers: a host that shows any of
// them gets the whole picture, halo included, centred.
TEST(StatusIcon, KeepsEveryPartInsideTheSquareAtEveryOfferedSize) {
    for (const bool video : {false, true}) {
        for (const bool development : {false, true}) {
            for (const bool dark : {false, true}) {
                const StatusIconSpec spec{28, video, dark,
                                          development ? std::optional(DevelopmentBuild::Badge{}) : std::nullopt};
                StatusIconSpec haloed = spec;
                haloed.halo = true;
                const QList<QImage> images = offeredImages(spec);
                const QList<QImage> haloedImages = offeredImages(haloed);
                ASSERT_EQ(images.size(), TrayIcon::standardSizes().size());
                ASSERT_EQ(haloedImages.size(), images.size());
                for (qsizetype i = 0; i < images.size(); ++i) {
                    const QImage& image = images[i];
                    const int side = image.width();
                    const int reach = statusIconHaloWidth(side);
                    SCOPED_TRACE(testing::Message() << side << " px" << (video ? ", camera" : "")
                                                    << (development ? ", badge" : "") << (dark ? ", dark" : ""));
                    const std::array<int, 4> clear = clearance(image);
                    EXPECT_GE(clear[0], reach) << "left";
                    EXPECT_GE(clear[1], reach) << "top";
                    EXPECT_GE(clear[2], reach) << "right";
                    EXPECT_GE(clear[3], reach) << "bottom";
                    // Centred: as much room on the left as on the right, at
                    // the top as at the bottom.
                    EXPECT_LE(std::abs(clear[0] - clear[2]), 1) << clear[0] << " left, " << clear[2] << " right";
                    EXPECT_LE(std::abs(clear[1] - clear[3]), 1) << clear[1] << " top, " << clear[3] << " bottom";

                    // The haloed icon the tray gets fills out the same room:
                    // its halo reaches the edge at most, never past it.
                    const std::array<int, 4> haloClear = clearance(haloedImages[i]);
                    for (int edge = 0; edge < 4; ++edge) EXPECT_EQ(haloClear[edge], clear[edge] - reach) << edge;
                }
            }
        }
    }
}

// The haloed icons of both inks have one shape: the halo reaches as far
// around light ink as around dark. The sheets written along the way show the
// tray's icons at every size it offers during a meeting, magnified: light and
// dark ink, each on the bar it is meant for and on the other shade, without
// and with the development badge.
TEST(StatusIcon, DrawsTheHaloedMeetingIconInOneShapeForBothInks) {
    const QList<int> sizes = TrayIcon::standardSizes();
    const int zoom = 4;
    int width = 8;
    for (const int size : sizes) width += size * zoom + 8;
    const int cell = sizes.last() * zoom + 8;
    for (const bool development : {false, true}) {
        QImage sheet(width, cell * 4 + 8, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&sheet);
        int row = 0;
        for (const bool dark : {false, true}) {
            for (const bool rightBar : {true, false}) {
                StatusIconSpec spec{28, true, dark,
                                    development ? std::optional(DevelopmentBuild::Badge{}) : std::nullopt};
                spec.halo = true;
                const QList<QImage> images = offeredImages(spec);
                StatusIconSpec otherInk = spec;
                otherInk.darkPanel = !dark;
                const QList<QImage> others = offeredImages(otherInk);
                ASSERT_EQ(images.size(), sizes.size());
                ASSERT_EQ(others.size(), sizes.size());
                int x = 8;
                for (qsizetype i = 0; i < images.size(); ++i) {
                    const QImage& image = images[i];
                    EXPECT_EQ(image.convertToFormat(QImage::Format_Alpha8),
                              others[i].convertToFormat(QImage::Format_Alpha8))
                        << image.width();
                    const QRect target(x, 8 + row * cell, image.width() * zoom, image.height() * zoom);
                    p.fillRect(target, dark == rightBar ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xe8, 0xe8, 0xe8));
                    p.drawImage(target, image);
                    x += image.width() * zoom + 8;
                }
                ++row;
            }
        }
        p.end();
        keepShot(sheet, QStringLiteral("meeting-icons%1").arg(development ? "-dev" : ""));
    }
}

TEST(StatusIcon, TakesTheDayFromTheCalendar) {
    // 22:30 UTC on 31 March 2026 is 00:30 on 1 April in Berlin.
    const QDateTime lateMarch(QDate(2026, 3, 31), QTime(22, 30), QTimeZone::utc());
    EXPECT_EQ(statusIconDay(lateMarch, format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"))), 1);
    EXPECT_EQ(statusIconDay(lateMarch, format::CalendarContext(QStringLiteral("UTC"), QStringLiteral("en_US"))), 31);
    EXPECT_EQ(statusIconDayText(7), QStringLiteral("7"));
    EXPECT_EQ(statusIconDayText(31), QStringLiteral("31"));
}

TEST(StatusIcon, DescribesTheFullDate) {
    const QDateTime march5(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());
    EXPECT_EQ(statusIconDescription(march5, format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"))),
              QStringLiteral("Thursday, March 5, 2026"));
    EXPECT_EQ(statusIconDescription(march5, format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"))),
              QStringLiteral("Donnerstag, 5. März 2026"));
}

TEST(StatusIcon, DrawsThroughAnyPainter) {
    // The tray asks for pictures through a painter of its own.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintStatusIcon(painter, image.size(), StatusIconSpec{9, true, false, std::nullopt});
    painter.end();
    EXPECT_EQ(image, statusIconImage(StatusIconSpec{9, true, false, std::nullopt}, 24));
}

// Light and dark icons differ only in their ink. The sheets written along
// the way show every size, both panels, with and without the camera and the
// badge.
TEST(StatusIcon, DrawsTheSameShapeForLightAndDarkPanels) {
    for (const int size : kSizes) {
      for (const bool development : {false, true}) {
        const int cell = size * 8 + 16;
        QImage sheet(cell * 3, cell * 4, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        int row = 0;
        for (const bool dark : {false, true}) {
            for (const bool video : {false, true}) {
                int column = 0;
                for (const int day : {1, 8, 31}) {
                    const StatusIconSpec spec{day, video, dark,
                                              development ? std::optional(DevelopmentBuild::Badge{}) : std::nullopt};
                    const QImage image = statusIconImage(spec, size);
                    ASSERT_EQ(image.size(), QSize(size, size));
                    StatusIconSpec other = spec;
                    other.darkPanel = !dark;
                    EXPECT_EQ(image.convertToFormat(QImage::Format_Alpha8),
                              statusIconImage(other, size).convertToFormat(QImage::Format_Alpha8));
                    const QRect target(column * cell + 8, row * cell + 8, size * 8, size * 8);
                    p.fillRect(target, dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xe8, 0xe8, 0xe8));
                    p.drawImage(target, image);
                    ++column;
                }
                ++row;
            }
        }
        p.end();
        keepShot(sheet, QStringLiteral("icons-%1%2").arg(size).arg(development ? "-dev" : ""));
      }
    }
}

}  // namespace

namespace {

using namespace quillet;

// Contrast of the ink against the bar: the mean distance in grey between the
// icon drawn on `bar` and the bar itself, over the pixels the icon touches.
double visibleInk(const QImage& icon, const QColor& bar) {
    QImage onBar(icon.size(), QImage::Format_ARGB32_Premultiplied);
    onBar.fill(bar);
    QPainter p(&onBar);
    p.drawImage(0, 0, icon);
    p.end();
    double total = 0;
    for (int y = 0; y < onBar.height(); ++y) {
        for (int x = 0; x < onBar.width(); ++x) total += std::abs(qGray(onBar.pixel(x, y)) - qGray(bar.rgb()));
    }
    return total / (onBar.width() * onBar.height());
}

// The tray's icons are haloed: dark ink stays readable on a dark bar and
// light ink on a light one, while on the bar the ink was meant for the halo
// takes nothing away.
TEST(StatusIcon, HaloKeepsTheInkReadableOnABarOfTheOtherShade) {
    const QColor darkBar(0x23, 0x23, 0x23);
    const QColor lightBar(0xf0, 0xf0, 0xf0);
    for (const int size : {16, 22, 24, 32, 48}) {
        for (const bool dark : {false, true}) {
            const StatusIconSpec plain{8, false, dark, std::nullopt};
            StatusIconSpec haloed = plain;
            haloed.halo = true;
            const QImage withHalo = statusIconImage(haloed, size);
            const QImage without = statusIconImage(plain, size);
            const QColor wrongBar = dark ? lightBar : darkBar;
            const QColor rightBar = dark ? darkBar : lightBar;
            // Black on a dark grey bar barely shows; the halo makes it stand out.
            EXPECT_GT(visibleInk(withHalo, wrongBar), 3 * visibleInk(without, wrongBar)) << size;
            EXPECT_NEAR(visibleInk(withHalo, rightBar), visibleInk(without, rightBar), 8.0) << size;
            // The page's band keeps the ink's colour.
            const StatusIconLayout layout = statusIconLayout(size, false, std::nullopt);
            const QPoint band = layout.band.center().toPoint();
            EXPECT_EQ(withHalo.pixelColor(band).rgb(), statusIconInk(dark).rgb()) << size;
        }
        QImage sheet(size * 4 + 12, size * 2 + 8, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(darkBar);
        QPainter p(&sheet);
        p.fillRect(QRect(0, size + 4, sheet.width(), size + 4), lightBar);
        for (const bool dark : {false, true}) {
            for (const bool halo : {false, true}) {
                StatusIconSpec spec{8, false, dark, std::nullopt};
                spec.halo = halo;
                const int column = (dark ? 2 : 0) + (halo ? 1 : 0);
                p.drawImage(QPoint(2 + column * (size + 2), 2), statusIconImage(spec, size));
                p.drawImage(QPoint(2 + column * (size + 2), size + 6), statusIconImage(spec, size));
            }
        }
        p.end();
        keepShot(sheet, QStringLiteral("halo-%1").arg(size));
    }
}

}  // namespace
