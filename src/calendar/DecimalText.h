#pragma once

#include <QString>

namespace quillet {

// The shortest decimal text that reads back to exactly `value`, written
// positionally (never with an exponent) and with at least one digit after
// the point: 726000000 gives "726000000.0", 1e23 gives
// "100000000000000000000000.0", 1e-7 gives "0.0000001". The digits are those
// of the shortest round-trip form; zeros fill the places the exponent
// stood for. Not finite values give "nan", "inf" or "-inf".
QString shortestPositionalText(double value);

}  // namespace quillet
