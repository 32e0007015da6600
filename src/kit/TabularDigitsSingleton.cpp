/*
 * Converts the C++ layout into nested maps and lists that QML reads as plain JavaScript objects,
 * with the runs in the same order.
 */
#include "kit/TabularDigitsSingleton.h"

#include <QVariantList>

#include "kit/TabularDigits.h"

namespace quillet {

QVariantMap TabularDigitsSingleton::layout(const QString& text, const QFont& font) const {
    const TabularDigits::Layout laid = TabularDigits::layout(text, font);
    QVariantList runs;
    runs.reserve(laid.runs.size());
    for (const TabularDigits::Run& run : laid.runs) {
        // QML looks these keys up by name, so renaming one breaks its readers silently; `isDigit`
        // goes out as `digit`.
        runs.append(QVariantMap{{QStringLiteral("text"), run.text},
                                {QStringLiteral("digit"), run.isDigit},
                                {QStringLiteral("x"), run.x},
                                {QStringLiteral("width"), run.width}});
    }
    return QVariantMap{{QStringLiteral("width"), laid.width}, {QStringLiteral("runs"), runs}};
}

}  // namespace quillet
