#pragma once

// A list that a store file can read with its bad elements skipped: a
// document holding [1, "x", 3] as a LossyArray<int> loads as 1 and 3 with
// one element dropped (and the document is preserved as found). Anywhere
// else (inside another value, or decoded by anyone but the store) it is a
// plain list, read strictly: one bad element fails it, and `droppedCount`
// is 0. `droppedCount` is never written.

#include <QJsonArray>
#include <QList>
#include <optional>
#include <type_traits>

#include "kit/spare/JsonCodec.h"

namespace quillet {

template <typename Element>
struct LossyArray {
    QList<Element> values;
    int droppedCount = 0;  // how many elements were skipped when it was read

    bool operator==(const LossyArray&) const = default;

    // The store's lenient reading: every element that decodes, in order.
    static LossyArray decodeLossy(const QJsonArray& array) {
        LossyArray lossy;
        for (const QJsonValue& element : array) {
            if (std::optional<Element> decoded = JsonCodec<Element>::decode(element)) lossy.values.append(*decoded);
        }
        lossy.droppedCount = int(array.size() - lossy.values.size());
        return lossy;
    }
};

template <typename Element>
struct JsonCodec<LossyArray<Element>> {
    static QJsonValue encode(const LossyArray<Element>& lossy) {
        return JsonCodec<QList<Element>>::encode(lossy.values);
    }
    static std::optional<LossyArray<Element>> decode(const QJsonValue& v) {
        std::optional<QList<Element>> values = JsonCodec<QList<Element>>::decode(v);
        if (!values) return std::nullopt;
        return LossyArray<Element>{std::move(*values), 0};
    }
};

template <typename T>
struct IsLossyArray : std::false_type {};
template <typename Element>
struct IsLossyArray<LossyArray<Element>> : std::true_type {};

}  // namespace quillet
