#include "app/tray/TitleElision.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace quillet {
namespace {

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// The code point that ends just before `position`, or 0.
char32_t codePointBefore(const QString& text, qsizetype position) {
    if (position <= 0) return 0;
    const QChar last = text.at(position - 1);
    if (last.isLowSurrogate() && position >= 2 && text.at(position - 2).isHighSurrogate()) {
        return QChar::surrogateToUcs4(text.at(position - 2), last);
    }
    return last.unicode();
}

char32_t codePointAt(const QString& text, qsizetype position) {
    if (position >= text.size()) return 0;
    const QChar first = text.at(position);
    if (first.isHighSurrogate() && position + 1 < text.size() && text.at(position + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(first, text.at(position + 1));
    }
    return first.unicode();
}

// Regional indicators pair up into flags from the start of each run of
// them. Qt 6.4's finder counts the pairs wrongly when a run follows an emoji
// (it parts the first flag and joins the halves of neighbouring ones), so
// the boundaries between two indicators are set here: after every second
// one of a run.
bool betweenIndicators(const QString& text, qsizetype position) {
    return isRegionalIndicator(codePointBefore(text, position)) && isRegionalIndicator(codePointAt(text, position));
}

// The end of every grapheme cluster of `text`, in order.
QList<qsizetype> clusterEnds(const QString& text) {
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype scanned = 0;  // indicator pairs inside runs are added up to here
    int run = 0;            // indicators so far in the current run
    const auto addPairsUpTo = [&](qsizetype limit) {
        while (scanned < limit) {
            const char32_t c = codePointAt(text, scanned);
            const qsizetype next = scanned + (c > 0xFFFF ? 2 : 1);
            run = isRegionalIndicator(c) ? run + 1 : 0;
            if (run % 2 == 0 && run > 0 && betweenIndicators(text, next)) ends.append(next);
            scanned = next;
        }
    };
    while (finder.toNextBoundary() != -1) {
        const qsizetype position = finder.position();
        addPairsUpTo(position);
        if (!betweenIndicators(text, position)) ends.append(position);
    }
    return ends;
}

}  // namespace

qsizetype graphemeCount(const QString& text) { return clusterEnds(text).size(); }

QString leadingGraphemes(const QString& text, qsizetype count) {
    if (count <= 0) return QString();
    const QList<qsizetype> ends = clusterEnds(text);
    return count >= ends.size() ? text : text.left(ends.at(count - 1));
}

QString elidedTitle(const QString& text, qsizetype limit) {
    Q_ASSERT(limit >= 1);
    const QList<qsizetype> ends = clusterEnds(text);
    if (ends.size() <= limit) return text;
    return text.left(limit >= 2 ? ends.at(limit - 2) : 0) + QChar(0x2026);
}

}  // namespace quillet
