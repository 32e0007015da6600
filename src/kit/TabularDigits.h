#pragma once

// Digits of equal width in any font: the layout behind TabularText.qml (and
// whatever counts in place, such as a rolling number). Qt 6.4 cannot ask a
// font for its tabular figures, and many fonts draw a "1" narrower than a
// "0"; columns of times would then not line up. Here every decimal digit
// stands in a cell as wide as the widest of its script's ten digits, centred
// in it, and the text between digits keeps its own width.
//
// Where the font's digits are all of one width already, the text stays in
// one piece. Right-to-left text is left in one piece too: its order is the
// text engine's to decide.
//
// Widths are those a Qt Quick text lays the pieces out at (unhinted
// advances) or a hinted layout would, whichever is wider. Thread-safe.

#include <QFont>
#include <QList>
#include <QString>

namespace quillet::TabularDigits {

// One piece of a line: a digit in its cell, or the text between digits.
struct Run {
    QString text;
    bool isDigit = false;
    qreal x = 0;      // from the line's leading edge
    qreal width = 0;  // the cell's width for a digit

    bool operator==(const Run&) const = default;
};

struct Layout {
    QList<Run> runs;  // none for an empty text
    qreal width = 0;  // the whole line's

    bool operator==(const Layout&) const = default;
};

// How wide `text` is in `font` on one line, drawn as it stands.
qreal naturalWidth(const QString& text, const QFont& font);

// The cell of `digit` (a decimal digit of any script): the widest of the ten
// digits that share its zero. 0 for anything else.
qreal cellWidth(QChar digit, const QFont& font);

// Whether the ten digits that share `digit`'s zero are all of one width.
bool hasEqualDigits(QChar digit, const QFont& font);

Layout layout(const QString& text, const QFont& font);

// layout(text, font).width.
qreal width(const QString& text, const QFont& font);

}  // namespace quillet::TabularDigits
