#pragma once

#include <QDateTime>
#include <cstddef>

namespace quillet {

// The seconds part of an occurrence's `id` (see AgendaEvent::occurrenceId)
// as ASCII into `out`, which must hold kShortestPositionalCapacity
// characters; returns its length.
std::size_t writeOccurrenceSeconds(const QDateTime& start, char* out);

}  // namespace quillet
