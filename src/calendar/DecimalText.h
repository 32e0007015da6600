#pragma once

#include <QString>
#include <cstddef>

namespace quillet {

// The shortest decimal text that reads back to exactly `value`, written
// positionally (never with an exponent) and with at least one digit after
// the point: 726000000 gives "726000000.0", 1e23 gives
// "100000000000000000000000.0", 1e-7 gives "0.0000001". The digits are those
// of the shortest round-trip form; zeros fill the places the exponent
// stood for. Not finite values give "nan", "inf" or "-inf".
QString shortestPositionalText(double value);

// The same text as ASCII into `out`, which must hold
// kShortestPositionalCapacity characters; returns its length.
inline constexpr std::size_t kShortestPositionalCapacity = 400;
std::size_t writeShortestPositional(double value, char* out);

// writeShortestPositional(milliseconds / 1000.0, out), faster. Below 10^15
// milliseconds either way (some 31,000 years) the quotient's decimal has at
// most 15 significant digits, so it is the shortest text of its double:
// any other text of as many digits or fewer would name another double.
std::size_t writeMillisecondsAsSeconds(qint64 milliseconds, char* out);

}  // namespace quillet
