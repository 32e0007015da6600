/*
 * Puts version texts in order in two steps: each text is split into numeric components and an
 * optional pre-release, then the two results are compared. The components decide first, and the
 * pre-release is looked at only when they are all equal. No step reports an error: a piece that
 * can't be read as a number counts as 0.
 */
#include "platform/app/VersionOrder.h"

#include <algorithm>
#include <limits>

namespace quillet {
namespace {

// The value of a piece's leading run of numeric characters; 0 without one,
// or when the run is not a decimal number that fits 64 bits.
qint64 leadingNumber(const QString& piece) {
    qsizetype end = 0;
    while (end < piece.size() && piece.at(end).isNumber()) ++end;
    if (end == 0) return 0;
    qint64 value = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = piece.at(i).unicode();
        // isNumber() also accepts numeric characters outside ASCII, such as a superscript two; one
        // of those in the run makes the whole piece 0.
        if (c < u'0' || c > u'9') return 0;
        const int digit = c - u'0';
        // Tested before multiplying, since signed overflow is undefined. The bound is exact: the
        // largest qint64 itself still passes.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Compares two texts code unit by code unit, with runs of digits compared
// by their numeric value.
int compareNumerically(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a.at(i)) && isAsciiDigit(b.at(j))) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && isAsciiDigit(a.at(ei))) ++ei;
            while (ej < b.size() && isAsciiDigit(b.at(ej))) ++ej;
            // Without leading zeros, the longer run is the larger number.
            qsizetype si = i;
            qsizetype sj = j;
            while (si < ei - 1 && a.at(si) == QLatin1Char('0')) ++si;
            while (sj < ej - 1 && b.at(sj) == QLatin1Char('0')) ++sj;
            const qsizetype li = ei - si;
            const qsizetype lj = ej - sj;
            // Comparing lengths and then digits avoids overflow however long the runs are: in
            // "rc10" and "rc9" the runs have 2 and 1 digits, so "rc10" is newer. "07" and "7" tie,
            // and the scan goes on behind them.
            if (li != lj) return li < lj ? -1 : 1;
            for (qsizetype k = 0; k < li; ++k) {
                if (a.at(si + k) != b.at(sj + k)) return a.at(si + k) < b.at(sj + k) ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j)) return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything up to here was equal, so the text with more left is the newer: "beta.2" comes
    // after "beta".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

ParsedVersion parseVersion(const QString& version) {
    const QString text = version.trimmed();
    qsizetype coreEnd = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')) {
            coreEnd = i;
            break;
        }
    }
    ParsedVersion parsed;
    // When a "+" comes first there is no pre-release: the "-" in "1.0+b-2" belongs to the
    // metadata. A "-" with nothing behind it still sets an empty pre-release, which ranks below
    // the plain release.
    if (coreEnd < text.size() && text.at(coreEnd) == QLatin1Char('-')) {
        const qsizetype plus = text.indexOf(QLatin1Char('+'), coreEnd + 1);
        parsed.preRelease = text.mid(coreEnd + 1, plus < 0 ? -1 : plus - coreEnd - 1);
    }
    for (const QString& piece : text.left(coreEnd).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        parsed.components.append(leadingNumber(piece));
    }
    return parsed;
}

int compareVersions(const QString& a, const QString& b) {
    const ParsedVersion pa = parseVersion(a);
    const ParsedVersion pb = parseVersion(b);
    const qsizetype count = std::max(pa.components.size(), pb.components.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 ca = i < pa.components.size() ? pa.components.at(i) : 0;
        const qint64 cb = i < pb.components.size() ? pb.components.at(i) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (!pa.preRelease && !pb.preRelease) return 0;
    if (!pb.preRelease) return -1;
    if (!pa.preRelease) return 1;
    return compareNumerically(*pa.preRelease, *pb.preRelease);
}

}  // namespace quillet
