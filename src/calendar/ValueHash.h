#pragma once

// Hashing helpers for the calendar layer's value records: Qt has no qHash for
// std::optional or QColor.

#include <QColor>
#include <QHashFunctions>
#include <optional>

namespace quillet {

// What a colour is hashed by. Equal colours have the same spec and
// components, so the 64-bit RGBA values they convert to are equal as well.
inline quint64 colorHashKey(const QColor& color) {
    return static_cast<quint64>(color.rgba64());
}

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed = 0) {
    using ::qHash;
    return value ? qHashMulti(seed, true, *value) : ::qHash(false, seed);
}

}  // namespace quillet
