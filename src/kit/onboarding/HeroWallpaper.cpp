#include "kit/onboarding/HeroWallpaper.h"

#include <QCache>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "kit/ImageBlur.h"
#include "kit/onboarding/WaveEdge.h"

namespace quillet {
namespace {

// The desktop's neutral grey, for a palette list that is empty.
const QColor kSystemGrey(0x8e, 0x8e, 0x93);

// Blurs are drawn at a lower resolution when they are wide, where this many
// pixels of deviation give the same picture once scaled back up.
constexpr double kBlurDeviationPixels = 3;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha * colour.alphaF(), 0.0, 1.0)));
    return colour;
}

QImage blankImage(QSizeF points, double dpr) {
    QImage image(std::max(1, int(std::ceil(points.width() * dpr))), std::max(1, int(std::ceil(points.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Draws into `target`, at `area` (points) and in the target's composition
// mode, what `draw` paints in the rectangle (0, 0, area's size), blurred with
// a deviation of `sigma` points, and coloured in `tint` when it is given (a
// shadow). Wide blurs are drawn small and scaled up.
void drawBlurred(QPainter& target, const QRectF& area, double sigma, double dpr,
                 const std::function<void(QPainter&)>& draw, const QColor& tint = QColor()) {
    const double scale = std::min(dpr, kBlurDeviationPixels / sigma);
    const double margin = 3 * sigma;
    QImage small(std::max(1, int(std::ceil((area.width() + 2 * margin) * scale))),
                 std::max(1, int(std::ceil((area.height() + 2 * margin) * scale))), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(margin, margin);
        draw(painter);
    }
    gaussianBlur(small, sigma * scale);
    if (tint.isValid()) {
        QPainter painter(&small);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(small.rect(), tint);
    }
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform);
    target.drawImage(area, small, QRectF(margin * scale, margin * scale, area.width() * scale, area.height() * scale));
    target.restore();
}

// An elliptical gradient filling `rect`, through `stops` from its centre
// out to the inscribed ellipse.
void fillEllipse(QPainter& painter, const QRectF& rect, const QGradientStops& stops) {
    QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setStops(stops);
    painter.fillRect(rect, gradient);
}

class Painter {
public:
    explicit Painter(const HeroWallpaperInputs& inputs)
        : in_(inputs), colours_(inputs.dark ? inputs.palette.dark : inputs.palette.light) {
        if (colours_.isEmpty()) colours_ = {kSystemGrey};
    }

    QImage paint() const {
        const double h = HeroWallpaper::contentHeight(in_.look, in_.iconCentre);
        QImage image = blankImage(HeroWallpaper::imageSize(in_), in_.devicePixelRatio);
        QPainter painter(&image);
        switch (in_.look) {
        case HeroWallpaperLook::wave: {
            const WaveEdge edge{0.42, 0.86, 0.1, false};
            QImage colour = field(0, h);
            {
                QPainter mask(&colour);
                mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                drawBlurred(mask, QRectF(0, 0, in_.width, h), 7, in_.devicePixelRatio, [&](QPainter& p) {
                    p.fillPath(edge.path(QRectF(0, 0, in_.width, h)), Qt::white);
                });
            }
            painter.drawImage(QPointF(0, 0), colour);
            drawCrest(painter, edge, h);
            break;
        }
        case HeroWallpaperLook::layers: {
            struct Layer {
                int seed;
                WaveEdge edge;
            };
            const std::array<Layer, 3> layers{Layer{2, {0.92, 0.62, 0.2, false}}, Layer{1, {0.5, 0.86, 0.12, false}},
                                              Layer{0, {0.36, 0.5, -0.12, false}}};
            for (const Layer& layer : layers) drawLayer(painter, layer.seed, layer.edge, h);
            break;
        }
        case HeroWallpaperLook::haze: {
            QImage colour = field(0, h);
            {
                QPainter mask(&colour);
                mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                QLinearGradient fade(0, 0, 0, h);
                fade.setColorAt(0, Qt::black);
                fade.setColorAt(0.4, withAlpha(Qt::black, 0.8));
                fade.setColorAt(1, Qt::transparent);
                mask.fillRect(QRectF(0, 0, in_.width, h), fade);
            }
            painter.drawImage(QPointF(0, 0), colour);
            break;
        }
        }
        return image;
    }

private:
    double intensity() const { return in_.dark ? 0.7 : 1.0; }
    QColor colour(qsizetype index) const { return colours_.at(index % colours_.size()); }

    // The colour field: a faint diagonal gradient, the blurred blobs, and in
    // the light look a glow behind the icon, flattened into one image.
    QImage field(int seed, double h) const {
        QImage image = blankImage(QSizeF(in_.width, h), in_.devicePixelRatio);
        QPainter painter(&image);
        paintField(painter, seed, h);
        return image;
    }

    // The field's parts, drawn one over the other into `painter`.
    void paintField(QPainter& painter, int seed, double h) const {
        const double w = in_.width;
        const qsizetype n = colours_.size();
        painter.setRenderHint(QPainter::Antialiasing);
        const double backgroundOpacity = in_.dark ? 0.18 : 0.3;
        QLinearGradient background(0, 0, w, h);
        background.setColorAt(0, withAlpha(colour(seed), backgroundOpacity));
        background.setColorAt(1, withAlpha(colour(seed + n / 2), backgroundOpacity));
        painter.fillRect(QRectF(0, 0, w, h), background);

        const double i0 = intensity();
        drawBlurred(painter, QRectF(0, 0, w, h), 20, in_.devicePixelRatio, [&](QPainter& p) {
            for (qsizetype i = 0; i < n; ++i) {
                const QColor c = colour(seed + i);
                const QPointF centre((i + 0.5) * w / n, (i % 2 == 0 ? 0.3 : 0.62) * h);
                const QSizeF size(0.85 * w, 1.3 * h);
                fillEllipse(p, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                            {{0, withAlpha(c, i0)}, {0.5, withAlpha(c, 0.5 * i0)}, {1, withAlpha(c, 0)}});
            }
        });
        if (!in_.dark) {
            fillEllipse(painter, QRectF(w / 2 - 120, in_.iconCentre - 100, 240, 200),
                        {{0, withAlpha(Qt::white, 0.3)}, {1, withAlpha(Qt::white, 0)}});
        }
    }

    // The bright line along a wave, fading in at the left and out at the
    // right; drawn into `target` over the band of rows that it touches.
    void drawCrest(QPainter& target, const WaveEdge& edge, double h) const {
        const WaveEdge line{edge.start, edge.end, edge.bend, true};
        const QPainterPath path = line.path(QRectF(0, 0, in_.width, h));
        constexpr double sigma = 0.75;
        const double reach = 3 * sigma + 1.5;
        const double top = std::floor(path.boundingRect().top() - reach);
        const double bottom = std::ceil(path.boundingRect().bottom() + reach);
        const QSizeF band(in_.width, bottom - top);
        QImage image = blankImage(band, in_.devicePixelRatio);
        QPainter painter(&image);
        drawBlurred(painter, QRectF(QPointF(0, 0), band), sigma, in_.devicePixelRatio, [&](QPainter& p) {
            QPen pen(withAlpha(Qt::white, in_.dark ? 0.3 : 0.8), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.translate(0, -top);
            p.strokePath(path, pen);
        });
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, in_.width, 0);
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(1.0 / 3, Qt::white);
        fade.setColorAt(2.0 / 3, Qt::white);
        fade.setColorAt(1, Qt::transparent);
        painter.fillRect(QRectF(QPointF(0, 0), band), fade);
        painter.end();
        target.drawImage(QPointF(0, top), image);
    }

    // One of the layers look's sheets: the field on its backing, cut by
    // the wave, with its shadow and crest.
    void drawLayer(QPainter& target, int seed, const WaveEdge& edge, double h) const {
        const double w = in_.width;
        QImage sheet = blankImage(QSizeF(w, h), in_.devicePixelRatio);
        {
            QPainter painter(&sheet);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(QRectF(0, 0, w, h), in_.dark ? withAlpha(Qt::black, 0.4) : QColor(Qt::white));
            // Drawn straight over the backing, which is the same as the
            // flattened field drawn over it.
            paintField(painter, seed, h);
            // Cut away what lies below the wave.
            const auto [first, second] = edge.controlPoints(QRectF(0, 0, w, h));
            QPainterPath below;
            below.moveTo(0, edge.start * h);
            below.cubicTo(first, second, QPointF(w, edge.end * h));
            below.lineTo(w, h + 1);
            below.lineTo(0, h + 1);
            below.closeSubpath();
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(below, Qt::black);
        }
        // The shadow, 6 down: the light backing is opaque, so there the
        // sheet's coverage is the wave's own.
        drawBlurred(
            target, QRectF(0, 6, w, h + HeroWallpaper::kShadowRoom - 6), 5, in_.devicePixelRatio,
            [&](QPainter& p) {
                if (in_.dark) {
                    p.drawImage(QPointF(0, 0), sheet);
                } else {
                    p.fillPath(edge.path(QRectF(0, 0, w, h)), Qt::black);
                }
            },
            withAlpha(Qt::black, in_.dark ? 0.45 : 0.14));
        target.drawImage(QPointF(0, 0), sheet);
        drawCrest(target, edge, h);
    }

    const HeroWallpaperInputs& in_;
    QList<QColor> colours_;
};

QCache<HeroWallpaperInputs, QImage>& cache() {
    // About a dozen wallpapers of a 460-point window at twice the resolution.
    static QCache<HeroWallpaperInputs, QImage> images(24 * 1024 * 1024);
    return images;
}

}  // namespace

size_t qHash(const HeroWallpaperInputs& inputs, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    for (const QList<QColor>* list : {&inputs.palette.light, &inputs.palette.dark}) {
        seed = combine(seed, list->size());
        for (const QColor& c : *list) seed = combine(seed, c.rgba64().operator quint64());
    }
    seed = combine(seed, int(inputs.look));
    seed = combine(seed, inputs.iconCentre);
    seed = combine(seed, inputs.width);
    seed = combine(seed, inputs.dark);
    seed = combine(seed, inputs.devicePixelRatio);
    return seed;
}

namespace HeroWallpaper {

double contentHeight(HeroWallpaperLook look, double iconCentre) {
    switch (look) {
    case HeroWallpaperLook::wave:
        return iconCentre + 110;
    case HeroWallpaperLook::layers:
        return iconCentre + 76;
    case HeroWallpaperLook::haze:
        return iconCentre + 220;
    }
    return iconCentre;
}

QSizeF imageSize(const HeroWallpaperInputs& inputs) {
    return QSizeF(inputs.width, contentHeight(inputs.look, inputs.iconCentre) + kShadowRoom);
}

QImage paint(const HeroWallpaperInputs& inputs) {
    if (!(inputs.width > 0) || !(inputs.devicePixelRatio > 0)) return {};
    return Painter(inputs).paint();
}

QImage image(const HeroWallpaperInputs& inputs) {
    if (const QImage* cached = cache().object(inputs)) return *cached;
    QImage painted = paint(inputs);
    const qsizetype cost = painted.sizeInBytes();
    auto* kept = new QImage(painted);
    cache().insert(inputs, kept, cost);
    return painted;
}

void clearCache() { cache().clear(); }

}  // namespace HeroWallpaper
}  // namespace quillet
