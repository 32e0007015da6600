#pragma once

// Numbers and percentages in a locale, over ICU's NumberFormat:
//   percent(0.42)      "42%" (en_US), "42 %" (de_DE, with U+00A0 NO-BREAK SPACE)
//   decimal(1234.5)    "1,234.5" (en_US), "1.234,5" (de_DE)
// Rounding is half-even, as ICU's default. An empty `localeId` means the
// user's current locale for numbers. Safe to use from any thread.

#include <QString>

namespace quillet::format {

struct NumberFormatter {
    // `fraction` × 100 with the locale's percent sign.
    static QString percent(double fraction, int maximumFractionDigits = 0, const QString& localeId = {});
    // Grouped decimal with between `minimumFractionDigits` and
    // `maximumFractionDigits` digits after the separator.
    static QString decimal(double value, int minimumFractionDigits = 0, int maximumFractionDigits = 3,
                           const QString& localeId = {});
    static QString integer(qint64 value, const QString& localeId = {});
};

}  // namespace quillet::format
