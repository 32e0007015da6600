#include "calendar/DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quillet {

QString shortestPositionalText(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("nan") : value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    // The fixed format of to_chars is shortest too, but for large values it
    // spells out the exact binary value (1e23 as 99999999999999991611392);
    // the scientific form has the shortest digits, which are laid out here.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

    const bool negative = scientific.front() == '-';
    const std::size_t exponentMark = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, exponentMark - (negative ? 1 : 0))) {
        if (c != '.') {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(scientific.substr(exponentMark + 1)).c_str());

    // Digits before the point: the first digit stands at 10^exponent.
    const long long integerDigits = static_cast<long long>(exponent) + 1;
    const long long digitCount = static_cast<long long>(digits.size());
    std::string text = negative ? "-" : "";
    if (integerDigits <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-integerDigits), '0');
        text += digits;
    } else if (integerDigits >= digitCount) {
        text += digits;
        text.append(static_cast<std::size_t>(integerDigits - digitCount), '0');
        text += ".0";
    } else {
        text += digits.substr(0, static_cast<std::size_t>(integerDigits));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(integerDigits));
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quillet
