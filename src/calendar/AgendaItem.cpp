/*
 * Answers questions about an agenda entry by trying the event first and otherwise reading the
 * variant as a reminder, its one other case.
 */
#include "calendar/AgendaItem.h"

namespace quillet {

QString AgendaItem::id() const {
    if (const AgendaEvent* e = event()) {
        return e->id();
    }
    return std::get<AgendaReminder>(value).id;
}

bool AgendaItem::hasId(QStringView id) const {
    if (const AgendaEvent* e = event()) {
        return e->hasId(id);
    }
    return std::get<AgendaReminder>(value).id == id;
}

const QDateTime& AgendaItem::time() const {
    if (const AgendaEvent* e = event()) {
        return e->start;
    }
    return std::get<AgendaReminder>(value).due;
}

size_t qHash(const AgendaItem& item, size_t seed) {
    // The case's index goes into the seed first, so the payload's hash also depends on which kind
    // it is.
    seed = ::qHash(item.value.index(), seed);
    return std::visit([seed](const auto& payload) { return qHash(payload, seed); }, item.value);
}

}  // namespace quillet
