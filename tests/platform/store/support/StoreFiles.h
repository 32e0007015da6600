#pragma once

// Small helpers for tests that write a store tree by hand and look at the
// files a write left.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace quillet::test {

inline void writeStoreFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

inline QByteArray readStoreFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones included, sorted.
inline QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The `.ics` files of a folder, sorted.
inline QStringList icsFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
}

// The unfolded lines of an iCalendar text.
inline QStringList icsLines(const QByteArray& text) {
    QByteArray unfolded = text;
    unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "");
    QStringList lines;
    for (const QByteArray& l : unfolded.split('\n')) {
        const QByteArray t = l.endsWith('\r') ? l.chopped(1) : l;
        if (!t.isEmpty()) lines << QString::fromUtf8(t);
    }
    return lines;
}

// A VCALENDAR with the given components (each ending in CRLF).
inline QByteArray calendarText(const QByteArray& components) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Tool//EN\r\n" + components + "END:VCALENDAR\r\n";
}

}  // namespace quillet::test
