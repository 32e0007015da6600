#pragma once

// Readable failure messages for the Qt values the calendar tests compare.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDateTime& time, std::ostream* out) {
    *out << time.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QUrl& url, std::ostream* out) {
    *out << url.toString(QUrl::FullyEncoded).toStdString();
}
