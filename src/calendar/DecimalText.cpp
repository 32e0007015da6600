/*
 * Lays numbers out as plain decimal text in a buffer the caller owns, and returns the length
 * without adding a terminating zero. The general writer takes the digits and the exponent from
 * to_chars and places the point itself. The millisecond writer works in whole numbers and falls
 * back on the general one for large counts. The QString form wraps the general writer.
 */
#include "calendar/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quillet {

std::size_t writeShortestPositional(double value, char* out) {
    const auto copy = [out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return text.size();
    };
    if (!std::isfinite(value)) {
        return copy(std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
    }
    // The fixed format of to_chars is shortest too, but for large values it
    // spells out the exact binary value (1e23 as 99999999999999991611392);
    // the scientific form has the shortest digits, which are laid out here.
    char scientific[40];
    const char* const end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific).ptr;
    const char* mark = scientific;
    while (mark < end && *mark != 'e') {
        ++mark;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so the plus of "e+08" is stepped over first.
    std::from_chars(mark + 1 + (mark[1] == '+' ? 1 : 0), end, exponent);

    char* o = out;
    const char* digit = scientific;
    if (*digit == '-') {
        *o++ = '-';
        ++digit;
    }
    // A double needs at most 17 significant digits to read back, so 20 places hold them.
    char digits[20];
    std::size_t count = 0;
    for (; digit < mark; ++digit) {
        if (*digit != '.') {
            digits[count++] = *digit;
        }
    }
    // Digits before the point: the first digit stands at 10^exponent.
    const long integerDigits = static_cast<long>(exponent) + 1;
    // With digits "15" and exponent -7, integerDigits is -6: six zeros follow "0.", giving
    // 0.00000015. With "726" and exponent 8 it is 9, so six zeros pad the integer. With "125" and
    // exponent 1 it is 2, giving 12.5.
    if (integerDigits <= 0) {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -integerDigits, '0');
        o = std::copy_n(digits, count, o);
    } else if (integerDigits >= static_cast<long>(count)) {
        o = std::copy_n(digits, count, o);
        o = std::fill_n(o, integerDigits - static_cast<long>(count), '0');
        *o++ = '.';
        *o++ = '0';
    } else {
        o = std::copy_n(digits, integerDigits, o);
        *o++ = '.';
        o = std::copy_n(digits + integerDigits, static_cast<long>(count) - integerDigits, o);
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t writeMillisecondsAsSeconds(qint64 milliseconds, char* out) {
    constexpr qint64 kExactBelow = 1'000'000'000'000'000;
    // The range check also keeps the negation below from overflowing on the smallest qint64.
    if (milliseconds <= -kExactBelow || milliseconds >= kExactBelow) {
        return writeShortestPositional(static_cast<double>(milliseconds) / 1000.0, out);
    }
    char* o = out;
    if (milliseconds < 0) {
        *o++ = '-';
        milliseconds = -milliseconds;
    }
    o = std::to_chars(o, o + 20, milliseconds / 1000).ptr;
    *o++ = '.';
    int fraction = static_cast<int>(milliseconds % 1000);
    if (fraction == 0) {
        *o++ = '0';
    }
    // Stops once the remainder is zero, so no trailing zeros appear: 1050 leaves 50, which writes
    // '0', then '5', for "1.05".
    for (int place = 100; fraction != 0; place /= 10) {
        *o++ = static_cast<char>('0' + fraction / place);
        fraction %= place;
    }
    return static_cast<std::size_t>(o - out);
}

QString shortestPositionalText(double value) {
    char text[kShortestPositionalCapacity];
    return QString::fromLatin1(text, static_cast<qsizetype>(writeShortestPositional(value, text)));
}

}  // namespace quillet
