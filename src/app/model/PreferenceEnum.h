#pragma once

// Enumerations stored in the preferences as text: the case whose raw value
// (`rawValue(case)`) is the stored text, and the default for a missing or
// unknown text.

#include <QString>
#include <optional>

namespace quillet {

template <typename Enum, typename Cases>
std::optional<Enum> enumFromRawValue(const Cases& allCases, const QString& raw) {
    for (const Enum value : allCases) {
        if (rawValue(value) == raw) return value;
    }
    return std::nullopt;
}

template <typename Enum, typename Cases>
Enum enumOrDefault(const Cases& allCases, const std::optional<QString>& stored, Enum fallback) {
    if (!stored) return fallback;
    return enumFromRawValue<Enum>(allCases, *stored).value_or(fallback);
}

}  // namespace quillet
