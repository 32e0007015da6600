/*
 * Measures a line and, only where a script's digits differ in width, cuts it into digit cells and
 * the text between them. `layout` first asks `cellOf` about each script it meets; a cut line is
 * then built from its start, with the running `out.width` as the x of the next piece. The widths
 * all come from `naturalWidth`. Two caches, each behind its own mutex, keep measured cells and
 * separators for the life of the process.
 */
#include "kit/TabularDigits.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <optional>

namespace quillet::TabularDigits {

namespace {

struct Cell {
    qreal width = 0;
    bool equal = true;
};

// The zero of `digit`'s script, or none when it is no decimal digit.
std::optional<char16_t> zeroOf(QChar digit) {
    // isDigit() admits decimal digits only, so a sign such as "²" is turned away even if it
    // carries a digit value.
    const int value = digit.digitValue();
    if (value < 0 || value > 9 || !digit.isDigit()) return std::nullopt;
    // A script's ten decimal digits follow one another in Unicode: "7" (0x37) less 7 gives 0x30,
    // and U+0663 less 3 gives U+0660.
    return char16_t(digit.unicode() - value);
}

// Measured once per font and script: a row of times asks for the same few
// cells again and again.
Cell cellOf(char16_t zero, const QFont& font) {
    static QMutex mutex;
    static QHash<QString, Cell> cells;
    const QString key = font.key() + QLatin1Char('|') + QString::number(zero);
    {
        QMutexLocker lock(&mutex);
        if (const auto found = cells.constFind(key); found != cells.cend()) return *found;
    }
    // Measured with the mutex released, so that a slow measurement holds nobody up. Two threads
    // may then measure the same cell, but both insert the same result.
    Cell cell;
    qreal narrowest = 0;
    for (int value = 0; value < 10; ++value) {
        const qreal w = naturalWidth(QString(QChar(char16_t(zero + value))), font);
        cell.width = value == 0 ? w : std::max(cell.width, w);
        // The first digit has to seed `narrowest`; starting from 0, the minimum would stay 0 and
        // no font would count as equal.
        narrowest = value == 0 ? w : std::min(narrowest, w);
    }
    // Leaves room for rounding: widths of 7.2 and 7.205 count as equal, 7.2 and 6.1 do not.
    cell.equal = cell.width - narrowest < 0.01;
    QMutexLocker lock(&mutex);
    cells.insert(key, cell);
    return cell;
}

// The text between digits: a few separators (":", " PM") over and over.
qreal betweenWidth(const QString& text, const QFont& font) {
    static QMutex mutex;
    static QHash<QString, qreal> widths;
    const QString key = font.key() + QLatin1Char('|') + text;
    {
        QMutexLocker lock(&mutex);
        if (const auto found = widths.constFind(key); found != widths.cend()) return *found;
    }
    const qreal width = naturalWidth(text, font);
    QMutexLocker lock(&mutex);
    widths.insert(key, width);
    return width;
}

// Looks for strong right-to-left letters and the marks that open right-to-left runs. Arabic-Indic
// digits have a direction class of their own (DirAN), so a text of these alone can still be cut
// into cells.
bool isRightToLeft(const QString& text) {
    for (const QChar c : text) {
        const QChar::Direction direction = c.direction();
        if (direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE ||
            direction == QChar::DirRLO || direction == QChar::DirRLI)
            return true;
    }
    return false;
}

}  // namespace

qreal naturalWidth(const QString& text, const QFont& font) {
    if (text.isEmpty()) return 0;
    QTextLayout line(text, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    line.setTextOption(option);
    line.beginLayout();
    QTextLine first = line.createLine();
    qreal natural = 0;
    if (first.isValid()) {
        // Room for as many columns as the text has characters, so this one line takes it all; a
        // line has no width to report until it is given a size.
        first.setNumColumns(int(text.size()));
        natural = first.naturalTextWidth();
    }
    line.endLayout();
    return qMax(natural, QFontMetricsF(font).horizontalAdvance(text));
}

qreal cellWidth(QChar digit, const QFont& font) {
    const std::optional<char16_t> zero = zeroOf(digit);
    return zero ? cellOf(*zero, font).width : 0;
}

bool hasEqualDigits(QChar digit, const QFont& font) {
    const std::optional<char16_t> zero = zeroOf(digit);
    return zero && cellOf(*zero, font).equal;
}

Layout layout(const QString& text, const QFont& font) {
    Layout out;
    if (text.isEmpty()) return out;
    bool split = false;
    if (!isRightToLeft(text)) {
        std::optional<char16_t> asked;  // the script asked about last: digits come in runs
        for (const QChar c : text) {
            const std::optional<char16_t> zero = zeroOf(c);
            // `asked` outlives separators: "12:30" looks its script up once, not four times.
            if (!zero || zero == asked) continue;
            asked = zero;
            if (!cellOf(*zero, font).equal) {
                split = true;
                break;
            }
        }
    }
    if (!split) {
        out.width = naturalWidth(text, font);
        out.runs.append(Run{text, false, 0, out.width});
        return out;
    }
    QString between;
    // Ends the pending text, if any, at the current x. With cells of 8 and a ":" of 3, "1:05 PM"
    // gives "1" at 0, ":" at 8, "0" at 11, "5" at 19 and " PM" at 27.
    const auto closeBetween = [&] {
        if (between.isEmpty()) return;
        const qreal w = betweenWidth(between, font);
        out.runs.append(Run{between, false, out.width, w});
        out.width += w;
        between.clear();
    };
    for (const QChar c : text) {
        if (const std::optional<char16_t> zero = zeroOf(c)) {
            closeBetween();
            const qreal w = cellOf(*zero, font).width;
            out.runs.append(Run{QString(c), true, out.width, w});
            out.width += w;
        } else {
            between += c;
        }
    }
    // Text after the last digit has no digit to close it; without this call " PM" would be lost.
    closeBetween();
    return out;
}

qreal width(const QString& text, const QFont& font) { return layout(text, font).width; }

}  // namespace quillet::TabularDigits
