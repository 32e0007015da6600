// The icon's pixels as the host receives them: ARGB32, most significant byte
// first, not premultiplied, at every size asked for.

#include <gtest/gtest.h>

#include <QPainter>

#include "platform/tray/TrayIcon.h"

using namespace quillet;

namespace {

// Takes ints so that values such as 0xFF can be written without a narrowing error; the cast keeps
// the low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// On a little-endian machine the first pixel lies in memory as 33 22 11 FF, so copying the image's
// memory would fail here. In the half-transparent case blue must stay 0xFF and not be scaled down
// by the alpha of 0x80.
TEST(TrayIconTest, PixelsGoOutAsArgbInNetworkByteOrder) {
    const struct {
        QRgb pixel;
        QByteArray expected;
    } cases[] = {
        {qRgba(0x11, 0x22, 0x33, 0xFF), bytes({0xFF, 0x11, 0x22, 0x33})},
        {qRgba(0xFF, 0x00, 0x00, 0xFF), bytes({0xFF, 0xFF, 0x00, 0x00})},
        {qRgba(0x00, 0x00, 0xFF, 0x80), bytes({0x80, 0x00, 0x00, 0xFF})},
        {qRgba(0, 0, 0, 0), bytes({0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, c.pixel);
        const IconPixmap pixmap = iconPixmap(image);
        EXPECT_EQ(pixmap.width, 1);
        EXPECT_EQ(pixmap.height, 1);
        EXPECT_EQ(pixmap.bytes, c.expected) << std::hex << c.pixel;
    }
}

TEST(TrayIconTest, PremultipliedImagesAreSentStraight) {
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Stored premultiplied, red becomes 200 * 128 / 255, about 100. Turning it back gives 100 *
    // 255 / 128, about 199, hence the tolerance of 2 below.
    image.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    image.setPixelColor(1, 0, QColor(10, 20, 30));
    const IconPixmap pixmap = iconPixmap(image);
    ASSERT_EQ(pixmap.bytes.size(), 8);
    EXPECT_EQ(quint8(pixmap.bytes[0]), 128);
    // Within the rounding of premultiplication.
    EXPECT_NEAR(quint8(pixmap.bytes[1]), 200, 2);
    EXPECT_NEAR(quint8(pixmap.bytes[2]), 100, 2);
    EXPECT_NEAR(quint8(pixmap.bytes[3]), 50, 2);
    // An opaque pixel loses nothing to premultiplication, so it is compared exactly.
    EXPECT_EQ(pixmap.bytes.mid(4), bytes({0xFF, 10, 20, 30}));
}

TEST(TrayIconTest, RowsFollowEachOtherTopFirst) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(1, 2, 3, 4));
    image.setPixel(1, 0, qRgba(5, 6, 7, 8));
    image.setPixel(0, 1, qRgba(9, 10, 11, 12));
    image.setPixel(1, 1, qRgba(13, 14, 15, 16));
    // Two rows of 2 * 4 bytes with nothing between them, each pixel with its alpha first.
    EXPECT_EQ(iconPixmap(image).bytes, bytes({4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}));
    // The alphas are tiny on purpose of the check: premultiplied, a red of 5 at alpha 8 would
    // round to 0, so an equal image shows that neither direction goes through that form.
    EXPECT_EQ(imageFromIconPixmap(iconPixmap(image)), image);
}

TEST(TrayIconTest, BrokenPixmapsGiveNoImage) {
    // A 2 by 2 pixmap needs 2 * 2 * 4 = 16 bytes; one byte short has to be refused, not read past
    // the end.
    EXPECT_TRUE(imageFromIconPixmap(IconPixmap{2, 2, QByteArray(15, 0)}).isNull());
    EXPECT_TRUE(imageFromIconPixmap(IconPixmap{0, 0, {}}).isNull());
    // The other direction is just as quiet: a null image becomes an empty pixmap.
    EXPECT_EQ(iconPixmap(QImage()), IconPixmap{});
}

TEST(TrayIconTest, PainterDrawsEverySizeSmallestFirst) {
    QList<QSize> asked;
    const TrayIcon icon = TrayIcon::fromPainter(
        [&](QPainter& p, const QSize& size) {
            asked << size;
            p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
        },
        {32, 16, 22});
    // The painter is called once per size, in the order given. The sorting shows in the pixmaps
    // below, which come out as 16, 22, 32.
    EXPECT_EQ(asked, (QList<QSize>{QSize(32, 32), QSize(16, 16), QSize(22, 22)}));
    const IconPixmapList pixmaps = icon.pixmaps();
    ASSERT_EQ(pixmaps.size(), 3);
    EXPECT_EQ(pixmaps[0].width, 16);
    EXPECT_EQ(pixmaps[1].width, 22);
    EXPECT_EQ(pixmaps[2].width, 32);
    EXPECT_EQ(pixmaps[0].bytes.left(4), bytes({0xFF, 0, 0, 0}));
    // With no painter there is nothing to draw, so the list is empty although no sizes were ruled
    // out.
    EXPECT_EQ(TrayIcon::fromPainter({}).pixmaps(), IconPixmapList{});
    EXPECT_EQ(TrayIcon::standardSizes(), (QList<int>{16, 20, 22, 24, 28, 32, 40, 48, 64}));
}

// A new QImage has undefined contents, so the image must be cleared before the painter gets it. A
// painter that draws nothing makes that visible: 16 * 16 * 4 = 1024 zero bytes.
TEST(TrayIconTest, PainterImagesStartTransparent) {
    const TrayIcon icon = TrayIcon::fromPainter([](QPainter&, const QSize&) {}, {16});
    ASSERT_EQ(icon.images().size(), 1);
    EXPECT_EQ(icon.pixmaps()[0].bytes, QByteArray(16 * 16 * 4, 0));
    EXPECT_FALSE(icon.icon().isNull());
}

TEST(TrayIconTest, FallbackIconIsDrawnAtTheTraysOwnSize) {
    // The icon keeps the painter and calls it again later, so this list has to outlive the icon.
    QList<QSize> asked;
    const TrayIcon icon = TrayIcon::fromPainter(
        [&](QPainter& p, const QSize& size) {
            asked << size;
            // A one-pixel frame: any scaled copy would blur or lose it.
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
        },
        {16, 32});
    // Drops the two draws made by `fromPainter`, so that what follows counts the sizes drawn on
    // demand.
    asked.clear();
    // None of these sizes was drawn beforehand. For 19, the frame must be solid at (18, 9) and the
    // middle at (9, 9) clear, which holds for a sharp frame drawn at exactly that size.
    for (const int side : {19, 26, 30}) {
        const QImage image = icon.icon().pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(image.pixel(side - 1, side / 2)), 255) << side;
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 0) << side;
    }
    EXPECT_EQ(asked, (QList<QSize>{QSize(19, 19), QSize(26, 26), QSize(30, 30)}));
    // Sizes drawn on demand do not join the list: it still names those given at the start.
    EXPECT_EQ(icon.icon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // Finished images stay as they are.
    const TrayIcon fixed = TrayIcon::fromImages(icon.images());
    EXPECT_EQ(fixed.icon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

}  // namespace
