#include "calendar/AgendaItem.h"

namespace quillet {

const QString& AgendaItem::id() const {
    return std::visit([](const auto& payload) -> const QString& { return payload.id; }, value);
}

const QDateTime& AgendaItem::time() const {
    if (const AgendaEvent* e = event()) {
        return e->start;
    }
    return std::get<AgendaReminder>(value).due;
}

size_t qHash(const AgendaItem& item, size_t seed) {
    seed = ::qHash(item.value.index(), seed);
    return std::visit([seed](const auto& payload) { return qHash(payload, seed); }, item.value);
}

}  // namespace quillet
