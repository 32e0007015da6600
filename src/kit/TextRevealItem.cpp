/*
 * Lays a text out into positioned glyphs, then paints them one at a time with the look the timing
 * functions give for `elapsed_`. Setters that move glyphs or change their shape drop the cached
 * layout through `relayout`, and the next reader, a property or `paint`, builds it again; the
 * other setters only ask for a repaint. Nothing here advances the time: each new `elapsed` from
 * outside brings the next frame.
 */
#include "kit/TextRevealItem.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "kit/ImageBlur.h"
#include "kit/TextRevealTiming.h"

namespace quillet {

namespace {

// Lines wider than any text, for the first pass that measures lines.
constexpr double kUnbounded = 1e6;
// Blurs smaller than this (in points) are drawn sharp.
constexpr double kSharpBlur = 0.05;

// Lays out `layout`'s lines, each `width` wide, one below the other; returns
// the widest natural line width and the total height.
QSizeF layOutLines(QTextLayout& layout, double width) {
    const QFontMetricsF metrics(layout.font());
    double y = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line needs its width before the next createLine(), which goes on where this one ended.
        // With the leading included, height() also holds the gap to the line below.
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, std::max(y, 0.0)};
}

}  // namespace

// Works in two passes, because lines that do not wrap are aligned within the widest of them, which
// is known only once all are measured. The first pass finds that width without wrapping; the
// second breaks and aligns the lines for good.
TextRevealLayout TextRevealLayout::make(const QString& text, const QFont& font, double wrapWidth,
                                        Qt::Alignment alignment) {
    TextRevealLayout result;
    QString plain = text;
    // QTextLayout breaks lines at this separator, not at "\n".
    plain.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const bool wraps = wrapWidth > 0;

    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft);
    QTextLayout measuring(plain, font);
    measuring.setTextOption(option);
    result.naturalWidth = layOutLines(measuring, kUnbounded).width();

    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    QTextLayout layout(plain, font);
    layout.setTextOption(option);
    const double lineWidth = wraps ? wrapWidth : result.naturalWidth;
    const QSizeF laidOut = layOutLines(layout, lineWidth);
    // Wrapped to 200 with a widest line of 150, the text reports a width of 150, and never more
    // than 200.
    result.size = QSizeF(wraps ? std::min(laidOut.width(), wrapWidth) : result.naturalWidth, laidOut.height());

    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // One line can give several runs, for instance when a fallback font supplies some
        // characters, so each glyph keeps the raw font of its own run.
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k) {
                // The raw font's rectangle is relative to the glyph's origin: ink starting at (1,
                // -9) for a glyph at (30, 12) starts at (31, 3) in the layout.
                const QRectF ink = raw.boundingRect(indexes[k]);
                result.glyphs.push_back({raw, indexes[k], positions[k], ink.translated(positions[k])});
            }
        }
    }
    return result;
}

TextRevealItem::TextRevealItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setFillColor(Qt::transparent);
}

void TextRevealItem::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    // The field has to be set first: `relayout` emits layoutChanged, and a handler that reads a
    // size there rebuilds the layout from the fields at once.
    relayout();
    emit textChanged();
}

void TextRevealItem::setFont(const QFont& font) {
    if (font_ == font) return;
    font_ = font;
    relayout();
    emit fontChanged();
}

void TextRevealItem::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    // Colour is applied while painting, so the layout stays valid.
    update();
    emit colorChanged();
}

void TextRevealItem::setWrapWidth(double width) {
    if (wrapWidth_ == width) return;
    wrapWidth_ = width;
    relayout();
    emit wrapWidthChanged();
}

void TextRevealItem::setHorizontalAlignment(int alignment) {
    // Masked before the comparison, so a value that differs only in its vertical bits changes
    // nothing and emits nothing.
    const Qt::Alignment value = Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask;
    if (alignment_ == value) return;
    alignment_ = value;
    relayout();
    emit horizontalAlignmentChanged();
}

void TextRevealItem::setPadding(double padding) {
    padding = std::max(0.0, padding);
    if (padding_ == padding) return;
    padding_ = padding;
    // Padding only shifts the origin in `paint`; glyph positions do not include it.
    update();
    emit paddingChanged();
}

void TextRevealItem::setDuration(double duration) {
    duration = std::max(0.0, duration);
    if (duration_ == duration) return;
    duration_ = duration;
    update();
    emit durationChanged();
}

// Takes times outside the reveal as they are: below 0 no glyph shows, and from `duration` on the
// text is finished.
void TextRevealItem::setElapsed(double elapsed) {
    if (elapsed_ == elapsed) return;
    elapsed_ = elapsed;
    update();
    emit elapsedChanged();
}

void TextRevealItem::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    update();
    emit reduceMotionChanged();
}

double TextRevealItem::naturalWidth() const { return layout().naturalWidth; }

double TextRevealItem::contentWidth() const { return layout().size.width(); }

double TextRevealItem::contentHeight() const { return layout().size.height(); }

int TextRevealItem::glyphCount() const { return int(layout().glyphs.size()); }

// Builds the layout on first use, so several setters in a row cost one layout if nobody reads in
// between. The reference holds until the next `relayout`.
const TextRevealLayout& TextRevealItem::layout() const {
    if (!layout_) layout_ = TextRevealLayout::make(text_, font_, wrapWidth_, alignment_);
    return *layout_;
}

void TextRevealItem::relayout() {
    layout_.reset();
    update();
    emit layoutChanged();
}

void TextRevealItem::paint(QPainter* painter) {
    const TextRevealLayout& laidOut = layout();
    const int count = int(laidOut.glyphs.size());
    if (count == 0) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(color_);
    const QPointF origin(padding_, padding_);
    const bool finished = TextRevealTiming::isFinished(elapsed_, duration_);
    for (int i = 0; i < count; ++i) {
        const GlyphSlice& slice = laidOut.glyphs[size_t(i)];
        const EffectState look =
            finished ? EffectState{} : TextRevealTiming::glyphLook(i, count, elapsed_, duration_, reduceMotion_);
        // A glyph whose turn has not come has opacity 0. Skipping it also saves the blur, which
        // would be at its largest here.
        if (look.opacity <= 0) continue;
        painter->setOpacity(look.opacity);
        drawGlyph(painter, slice, origin + QPointF(look.dx, look.dy), look.blur);
    }
    painter->setOpacity(1);
}

void TextRevealItem::drawGlyph(QPainter* painter, const GlyphSlice& slice, QPointF offset, double blur) const {
    QGlyphRun run;
    run.setRawFont(slice.font);
    run.setGlyphIndexes({slice.glyph});
    run.setPositions({slice.position});
    // A blank has no ink and so no area to blur.
    if (blur < kSharpBlur || slice.bounds.isEmpty()) {
        painter->drawGlyphRun(offset, run);
        return;
    }
    // Drawn into an image with room for the blur to spread, blurred there,
    // then placed where the glyph goes. A blurred glyph has no detail worth
    // the screen's full resolution, so the image is at one pixel per point
    // and scaled up smoothly on high-density screens.
    const double sigma = blur * kBlurDeviationPerRadius;
    // A Gaussian has all but faded out three deviations away: a sigma of 2 gives a margin of 7.
    const double margin = std::ceil(3 * sigma) + 1;
    const QRectF area = slice.bounds.adjusted(-margin, -margin, margin, margin);
    // toSize() rounds, so a width of 20.4 becomes 20; the extra pixel keeps the edge from being
    // cut off.
    QImage image(area.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the blur works on the image's pixels.
        QPainter glyphPainter(&image);
        glyphPainter.setRenderHint(QPainter::Antialiasing);
        glyphPainter.setPen(color_);
        // Moves the area's corner to pixel (0, 0); the drawImage() below moves it back and adds
        // `offset`.
        glyphPainter.drawGlyphRun(-area.topLeft(), run);
    }
    gaussianBlur(image, sigma);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area.topLeft() + offset, image);
}

}  // namespace quillet
