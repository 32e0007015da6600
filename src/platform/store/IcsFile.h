#pragma once

// The parsed form of one `.ics` item file, as the per-file cache keeps it:
// our own compact values, never libical trees. Everything a query needs to
// expand occurrences is here (start, duration, rules, exceptions, overrides),
// with times as libical values whose zones belong to the connection's
// StoreZones.

#include "platform/store/StoreTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include <libical/ical.h>

namespace quillet::store {

class StoreZones;

// Identity of a file's contents: a rewrite in place changes size or a time,
// a replacement by rename changes the inode.
struct FileKey {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    static FileKey of(const struct stat& st);
    bool operator==(const FileKey&) const = default;
};

struct ParsedEvent {
    std::shared_ptr<const StoreEventBody> body;
    icaltimetype dtstart = icaltime_null_time();  // zone set (null: floating or date)
    const struct ResolvedZone* startZone = nullptr;  // the zone of DTSTART; null: the user's
    qint64 startMs = 0;      // the instant of DTSTART (all-day: local midnight)
    qint64 durationMs = 0;   // timed events: DTEND − DTSTART, ≥ 0
    int days = 1;            // all-day events: number of days, ≥ 1
    std::vector<QByteArray> rrules;
    std::vector<icaltimetype> exdates;
    struct RDate {
        icaltimetype start;
        qint64 durationMs = -1;  // -1: the event's own duration
    };
    std::vector<RDate> rdates;
    bool isOverride = false;
    icaltimetype recurrenceId = icaltime_null_time();
    qint64 recurrenceIdMs = 0;
};

struct ParsedTodo {
    std::shared_ptr<const StoreReminderBody> body;
    bool hasDue = false;
    qint64 dueMs = 0;  // the due instant (a date without time: local midnight)
};

struct ParsedFile {
    enum class Status { Ok, Skipped };

    FileKey key;
    QString fileName;
    Status status = Status::Skipped;
    int entityTypes = EntityMaskNone;
    std::vector<QString> uids;  // distinct UIDs, in file order
    std::vector<ParsedEvent> events;  // masters and overrides, in file order
    std::vector<ParsedTodo> todos;
    QByteArray contextSignature;  // the ReadContext this was read with
};

// What the reading of a file depends on besides its bytes.
struct ReadContext {
    QString collectionId;
    QString collectionFolderName;  // last folder name: an owner's address for synced calendars
    bool collectionWritable = true;
    QStringList ownEmailAddresses;
    QByteArray localZoneId;
    QByteArray signature() const;
};

// Parses the bytes of one item file. Never fails: a file that cannot be used
// comes back Skipped, with the reason logged.
ParsedFile parseIcsFile(const QByteArray& bytes, const QString& fileName, const FileKey& key,
                        qint64 fileMtimeMs, const ReadContext& context, StoreZones& zones);

// The instant of a libical time: zoned and UTC times as they are, floating
// times and dates in the user's zone (a date at its local midnight).
qint64 icalToMs(const icaltimetype& t, StoreZones& zones);

}  // namespace quillet::store
