#pragma once

// Helpers of the tests of the event and reminder writes: raw item files
// written as another program would, occurrences looked up in a connection,
// and a snapshot of a store folder's files to show that nothing was written.

#include "calendar/StoreFolder.h"
#include "platform/store/EventStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <unistd.h>

namespace quillet::test {

// Writes `content` (the VEVENT or VTODO components, CRLF lines) as
// `<name>.ics` into the collection, wrapped in a VCALENDAR, through a
// temporary file and a rename.
inline void writeRawItem(const StoreFolder& folder, const QString& collection, const QString& name,
                         const QString& components) {
    const QString dir = folder.root() + u'/' + collection;
    const QString temporary = dir + QStringLiteral("/.") + name + QStringLiteral(".part");
    QFile file(temporary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other program//EN\r\n%1END:VCALENDAR\r\n")
                   .arg(components)
                   .toUtf8());
    file.close();
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(),
                       QFile::encodeName(dir + u'/' + name + QStringLiteral(".ics")).constData()),
              0);
}

// "20260105T090000Z"
inline QString utcStamp(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

// A one-hour VEVENT at `start` (UTC times) with more lines in `extra`.
inline QString vevent(const QString& uid, const QString& summary, const QDateTime& start, const QString& extra = {}) {
    return QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:%2\r\n"
                          "DTSTART:%3\r\nDTEND:%4\r\n%5END:VEVENT\r\n")
        .arg(uid, summary, utcStamp(start), utcStamp(start.addSecs(3600)), extra);
}

// The zone of the tests, as calendar programs write it into their files.
inline const QString kBerlinTimeZone = QStringLiteral(
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
    "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
    "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n");

// A one-hour VEVENT at the Berlin wall time `start`, with its VTIMEZONE.
inline QString berlinVevent(const QString& uid, const QString& summary, const QDateTime& start,
                            const QString& extra = {}) {
    const auto wall = [](const QDateTime& t) {
        return t.toTimeZone(QTimeZone("Europe/Berlin")).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    };
    return kBerlinTimeZone +
           QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:%2\r\n"
                          "DTSTART;TZID=Europe/Berlin:%3\r\nDTEND;TZID=Europe/Berlin:%4\r\n%5END:VEVENT\r\n")
               .arg(uid, summary, wall(start), wall(start.addSecs(3600)), extra);
}

// The occurrence of the item `uid` in `collection` that starts at `start`.
inline std::optional<store::StoreEvent> occurrence(store::EventStore& store, const QString& collection,
                                                   const QString& uid, const QDateTime& start) {
    const store::EventQuery query{start, start.addSecs(1), QSet<QString>{collection}};
    for (const store::StoreEvent& e : store.events(query)) {
        if (e.location().uid == uid && e.start() == start) return e;
    }
    return std::nullopt;
}

// Every file below the root with its content, hidden ones included.
inline QMap<QString, QByteArray> filesOf(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) files.insert(path.mid(root.size() + 1), file.readAll());
    }
    return files;
}

// The text of an item file.
inline QString itemText(const StoreFolder& folder, const QString& collection, const QString& fileName) {
    QFile file(folder.root() + u'/' + collection + u'/' + fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace quillet::test
