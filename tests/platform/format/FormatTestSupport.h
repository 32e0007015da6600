#pragma once

// Small helpers shared by the format layer's tests.

#include <QDateTime>
#include <QString>
#include <ostream>

#include "platform/format/CalendarValues.h"

inline void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toUTC().toString(Qt::ISODate).toStdString() : std::string("(invalid)"));
}

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace quillet::format {
inline void PrintTo(const CivilDate& d, std::ostream* os) {
    *os << d.year << '-' << d.month << '-' << d.day;
}
}  // namespace quillet::format

namespace quillet::format::test {

// "2026-03-28T23:00:00Z" as a UTC instant.
inline QDateTime utc(const char* iso) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return t.toUTC();
}

}  // namespace quillet::format::test
