#pragma once

// Draws a text glyph by glyph for `TextReveal` (TextReveal.qml): every glyph
// with its own opacity, offset and blur, `elapsed` seconds into a reveal of
// `duration`. Once the reveal is over the text is drawn plainly.
//
// The text is laid out plainly (never as rich text) at (padding, padding);
// the padding around it is room for glyphs that are still low or blurred,
// so the item is `padding` larger than the text on every side.

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QQuickPaintedItem>
#include <QRawFont>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace quillet {

// One glyph of a laid-out text, in reading order.
struct GlyphSlice {
    QRawFont font;
    quint32 glyph = 0;
    QPointF position;  // of the glyph's origin on its baseline, in layout coordinates
    QRectF bounds;     // of its ink, in layout coordinates (empty for blanks)
};

// The glyphs of `text` laid out in `font`: lines broken at line breaks and,
// when `wrapWidth` is above 0, wrapped to it; lines aligned horizontally by
// `alignment` within the widest line (or the wrap width).
struct TextRevealLayout {
    std::vector<GlyphSlice> glyphs;
    double naturalWidth = 0;  // widest line without wrapping
    QSizeF size;              // of the laid-out text

    static TextRevealLayout make(const QString& text, const QFont& font, double wrapWidth, Qt::Alignment alignment);
};

class TextRevealItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TextRevealCanvas)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double wrapWidth READ wrapWidth WRITE setWrapWidth NOTIFY wrapWidthChanged)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY
                   horizontalAlignmentChanged)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(double naturalWidth READ naturalWidth NOTIFY layoutChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(int glyphCount READ glyphCount NOTIFY layoutChanged)

public:
    explicit TextRevealItem(QQuickItem* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    double wrapWidth() const { return wrapWidth_; }
    void setWrapWidth(double width);
    int horizontalAlignment() const { return int(alignment_); }
    void setHorizontalAlignment(int alignment);
    double padding() const { return padding_; }
    void setPadding(double padding);
    double duration() const { return duration_; }
    void setDuration(double duration);
    double elapsed() const { return elapsed_; }
    void setElapsed(double elapsed);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    double naturalWidth() const;
    double contentWidth() const;
    double contentHeight() const;
    int glyphCount() const;

    void paint(QPainter* painter) override;

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void wrapWidthChanged();
    void horizontalAlignmentChanged();
    void paddingChanged();
    void durationChanged();
    void elapsedChanged();
    void reduceMotionChanged();
    void layoutChanged();

private:
    const TextRevealLayout& layout() const;
    void relayout();
    void drawGlyph(QPainter* painter, const GlyphSlice& slice, QPointF offset, double blur) const;

    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    double wrapWidth_ = -1;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    double padding_ = 0;
    double duration_ = 0.8;
    double elapsed_ = 0.8;
    bool reduceMotion_ = false;
    mutable std::optional<TextRevealLayout> layout_;
};

}  // namespace quillet
