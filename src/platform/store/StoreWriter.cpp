// The write operations of EventStore.
//
// Every write re-reads the item's file from disk (not from the cache),
// applies only the properties the value's setters recorded, and commits the
// resulting files through one FileTransaction: new files first, replaced
// files next, removed files last. Right before committing, the file is
// checked to be the one that was read; when another program replaced it in
// between, the write starts over on the new content.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <sys/stat.h>

#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"
#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "platform/store/EventStorePrivate.h"
#include "platform/store/FileTransaction.h"
#include "platform/store/IcsFile.h"
#include "platform/store/IcsDocument.h"
#include "platform/store/IcsTime.h"
#include "platform/store/IcsWrite.h"
#include "platform/store/SeriesEdit.h"

namespace quillet::store {

using files::AtomicFile;
using files::FileOutcome;

namespace {

constexpr int kAttempts = 3;

StoreError conflict() { return StoreError{StoreError::Code::Conflict, StoreError::notFound().message}; }

StoreError invalid(const char* why) { return StoreError{StoreError::Code::Invalid, QString::fromUtf8(why)}; }

StoreError uidTaken() {
    return StoreError{StoreError::Code::Destination,
                      QStringLiteral("The chosen calendar or list already holds this item.")};
}

// The identity of a file's content (see FileKey); none for a missing file
// or one that is not a regular file.
std::optional<FileKey> keyOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileKey::of(st);
}

struct LoadedFile {
    QString path;
    QByteArray bytes;
    FileKey key;
    IcsDocument doc;
};

Expected<LoadedFile> load(const QString& path, qint64 maxSize) {
    const auto before = keyOf(path);
    if (!before) return unexpected(StoreError::notFound());
    if (before->size > maxSize) return unexpected(invalid("The item is too large to be changed here."));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return unexpected(StoreError::notFound());
    QByteArray bytes = f.readAll();
    f.close();
    const auto after = keyOf(path);
    if (!after || !(*after == *before)) return unexpected(conflict());
    auto doc = IcsDocument::parse(bytes);
    // A file we cannot take apart line by line is never rewritten.
    if (!doc) return unexpected(conflict());
    return LoadedFile{path, std::move(bytes), *before, std::move(*doc)};
}

// Runs `once` again when it found the file replaced under it, a few times.
template <typename Once>
auto retrying(Once once) {
    for (int attempt = 0;; ++attempt) {
        bool retry = false;
        auto result = once(&retry);
        if (result || !retry || attempt + 1 >= kAttempts) return result;
    }
}

QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QByteArray utcText(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// A free file name in `dir` for an item: `preferred` when it is free, else
// one made of a fresh UUID.
QString freeFileName(const QString& dir, const QString& preferred) {
    if (isPlainFileName(preferred) && !QFileInfo::exists(dir + QLatin1Char('/') + preferred)) return preferred;
    return newUid() + QStringLiteral(".ics");
}

// Alarms written onto an override or a moved occurrence: matched by their
// triggers only, since their positions are those of another component.
std::vector<StoreAlarm> withoutPositions(std::vector<StoreAlarm> alarms) {
    for (StoreAlarm& a : alarms) a.sourceIndex = -1;
    return alarms;
}

bool touchesTimes(const EventPropertySet& p) {
    return p.contains(EventProperty::Start) || p.contains(EventProperty::End) || p.contains(EventProperty::AllDay) ||
           p.contains(EventProperty::TimeZone);
}

// The series-wide edit of future events also reaches the overrides: all but
// their own times and the rule (which they do not carry).
void writeOntoOverrides(ItemComponents& item, const StoreEvent& event, EventPropertySet properties, WriteContext& ctx) {
    for (EventProperty p : {EventProperty::Start, EventProperty::End, EventProperty::AllDay, EventProperty::TimeZone,
                            EventProperty::RecurrenceRules, EventProperty::Calendar}) {
        properties.remove(p);
    }
    if (properties.isEmpty()) return;
    StoreEvent copy = event;
    if (properties.contains(EventProperty::Alarms)) copy.setAlarms(withoutPositions(event.alarms()));
    for (IcsComponent* o : item.overrides) {
        writeEventProperties(*o, copy, properties, ctx);
        stampModified(*o, ctx.now);
    }
}

// Edits a series from its first occurrence on: the master, then what hangs
// on its start (RECURRENCE-IDs, EXDATEs), then the overrides. The override
// of the edited occurrence itself, when there is one, takes the whole edit:
// the user changed that occurrence.
void editSeries(SeriesEdit& series, IcsComponent& master, const StoreEvent& event, const EventPropertySet& props,
                const QDateTime& occurrence, WriteContext& ctx) {
    const TimeValue oldStart = *series.start();
    IcsComponent* edited = series.overrideAt(occurrence);
    StoreEvent onMaster = event;
    // Alarm positions of a changed occurrence are those of its override.
    if (props.contains(EventProperty::Alarms) && event.isDetached()) onMaster.setAlarms(withoutPositions(event.alarms()));
    if (event.isDetached() && touchesTimes(props) && !props.contains(EventProperty::Start)) {
        // A moved occurrence keeps its own start; the series keeps its slot.
        const qint64 length = event.start().secsTo(event.end());
        onMaster.setStart(oldStart.instant);
        onMaster.setEnd(oldStart.instant.addSecs(length));
    }
    writeEventProperties(master, onMaster, props, ctx);
    stampModified(master, ctx.now);
    const bool noRepetition = props.contains(EventProperty::RecurrenceRules) && event.recurrenceRules().empty();
    if (noRepetition) {
        series.dropRepetition();
        return;
    }
    if (touchesTimes(props)) series.followStart(oldStart, !props.contains(EventProperty::RecurrenceRules));
    writeOntoOverrides(series.item(), event, props, ctx);
    if (edited) {
        EventPropertySet own = props;
        own.remove(EventProperty::RecurrenceRules);
        StoreEvent onOverride = event;
        if (props.contains(EventProperty::Alarms) && !event.isDetached()) {
            onOverride.setAlarms(withoutPositions(event.alarms()));
        }
        writeEventProperties(*edited, onOverride, own, ctx);
    }
}

// A timed event whose zone nobody chose is written in the user's zone (as
// the system does for new events), not as floating time that would move
// with the user; choosing "no zone" on purpose still writes floating times.
StoreEvent withDefaultZone(const StoreEvent& event, const QTimeZone& local) {
    const EventPropertySet& p = event.changedProperties();
    const bool becomesTimed = event.isNew() || p.contains(EventProperty::AllDay);
    if (event.isAllDay() || event.timeZone() || p.contains(EventProperty::TimeZone) || !becomesTimed) return event;
    StoreEvent copy = event;
    copy.setTimeZone(local);
    return copy;
}

}  // namespace

// One write operation of a connection.
class StoreWriter {
public:
    explicit StoreWriter(EventStorePrivate& d) : d_(d) {}

    QDateTime now() const {
        if (d_.options.scheduler) return d_.options.scheduler->clock().now().toUTC();
        return SystemClock().now().toUTC();
    }
    QTimeZone localZone() const { return QTimeZone::systemTimeZone(); }

    // The collection an existing item lives in; it must be writable.
    Expected<CollectionInfo> sourceCollection(const ItemLocation& loc) {
        auto info = d_.collectionInfo(loc.collectionId);
        if (!info) return unexpected(StoreError::notFound());
        if (!info->calendar.writable) return unexpected(StoreError::readOnly());
        return *info;
    }

    // A collection chosen for an item: it must exist, be writable and hold
    // that kind of item.
    Expected<CollectionInfo> destination(const QString& id, EntityType type) {
        auto info = d_.collectionInfo(id);
        if (!info || !info->calendar.writable || !info->calendar.holds(type)) return unexpected(StoreError::destination());
        return *info;
    }

    Expected<QString> pathOf(const ItemLocation& loc) {
        if (!isPlainFileName(loc.fileName)) return unexpected(StoreError::notFound());
        auto path = d_.itemPath(loc);
        if (!path) return unexpected(StoreError::notFound());
        return *path;
    }

    Expected<LoadedFile> loadItem(const ItemLocation& loc) {
        auto path = pathOf(loc);
        if (!path) return unexpected(path.error());
        return load(*path, d_.options.maxFileSize);
    }

    // Commits `tx` unless `file` changed since it was read; `retry` tells
    // the caller to start over.
    Expected<void> commit(FileTransaction& tx, const LoadedFile* file, bool* retry) {
        *retry = false;
        if (file) {
            const auto key = keyOf(file->path);
            if (!key) return unexpected(StoreError::notFound());
            if (!(*key == file->key)) {
                *retry = true;
                return unexpected(conflict());
            }
        }
        bool touched = false;
        const FileOutcome outcome = tx.commit([&](const QString& path) {
            d_.noteOwnWrite(path);
            touched = true;
        });
        // A write that failed half way may have changed files (and undone
        // them): the tree is read again whenever a file was touched.
        if (touched) d_.finishCommit();
        if (!outcome) {
            EventStorePrivate::logger().error("Writing to the store failed: %s", outcome.error);
            return unexpected(StoreError::io(outcome.error));
        }
        return {};
    }

    void sweep(const QString& dir) { AtomicFile::sweepTemporaryFiles(dir, now()); }

    bool holdsUid(const QString& collectionId, const QString& uid) {
        return d_.q->item(itemIdentifier(collectionId, uid)).has_value();
    }

    // ---- events --------------------------------------------------------------

    Expected<StoreEvent> createEvent(const StoreEvent& event) {
        if (!event.start().isValid()) return unexpected(invalid("The event has no start."));
        QString calendarId = event.calendarIdentifier();
        if (calendarId.isEmpty()) {
            const auto fallback = d_.q->defaultCalendarForNewEvents();
            if (!fallback) return unexpected(StoreError::destination());
            calendarId = fallback->identifier;
        }
        auto dest = destination(calendarId, EntityType::Event);
        if (!dest) return unexpected(dest.error());
        sweep(dest->directory);

        const QString uid = newUid();
        const QString fileName = uid + QStringLiteral(".ics");
        IcsDocument doc = IcsDocument::create(kProductId);
        ZoneResolver zones(doc, localZone());
        IcsComponent vevent("VEVENT");
        const QDateTime stamp = now();
        vevent.addLine(ContentLine{"UID", {}, escapeText(uid)});
        vevent.addLine(ContentLine{"CREATED", {}, utcText(stamp)});
        stampModified(vevent, stamp);
        WriteContext ctx{zones, doc.calendar(), stamp};
        writeEventProperties(vevent, withDefaultZone(event, localZone()), allEventProperties(), ctx);
        doc.calendar().addComponent(std::move(vevent));

        FileTransaction tx;
        const QString path = dest->directory + QLatin1Char('/') + fileName;
        tx.create(path, doc.serialize());
        bool retry = false;
        if (auto done = commit(tx, nullptr, &retry); !done) return unexpected(done.error());
        return readBack(calendarId, uid, event.start(), event, fileName);
    }

    Expected<StoreEvent> saveEvent(const StoreEvent& edited, Span span) {
        if (edited.isNew()) return createEvent(edited);
        if (edited.isReadOnly()) return unexpected(StoreError::readOnly());
        if (!edited.hasChanges()) return edited;
        const StoreEvent event = withDefaultZone(edited, localZone());
        return retrying([&](bool* retry) { return saveEventOnce(event, span, retry); });
    }

    Expected<void> removeEvent(const StoreEvent& event, Span span) {
        if (event.isNew()) return unexpected(StoreError::notFound());
        if (event.isReadOnly()) return unexpected(StoreError::readOnly());
        return retrying([&](bool* retry) { return removeEventOnce(event, span, retry); });
    }

    Expected<StoreEvent> moveEvent(const StoreEvent& event, const QString& calendarId) {
        if (event.isNew()) return unexpected(StoreError::notFound());
        if (calendarId == event.location().collectionId) return event;
        StoreEvent moved = event;
        moved.clearChanges();
        moved.setCalendarIdentifier(calendarId);
        return saveEvent(moved, Span::ThisEvent);
    }

    // ---- reminders -----------------------------------------------------------

    Expected<StoreReminder> createReminder(const StoreReminder& reminder) {
        QString listId = reminder.calendarIdentifier();
        if (listId.isEmpty()) {
            const auto fallback = d_.q->defaultCalendarForNewReminders();
            if (!fallback) return unexpected(StoreError::destination());
            listId = fallback->identifier;
        }
        auto dest = destination(listId, EntityType::Reminder);
        if (!dest) return unexpected(dest.error());
        sweep(dest->directory);

        const QString uid = newUid();
        IcsDocument doc = IcsDocument::create(kProductId);
        ZoneResolver zones(doc, localZone());
        IcsComponent vtodo("VTODO");
        const QDateTime stamp = now();
        vtodo.addLine(ContentLine{"UID", {}, escapeText(uid)});
        vtodo.addLine(ContentLine{"CREATED", {}, utcText(stamp)});
        stampModified(vtodo, stamp);
        vtodo.addLine(ContentLine{"STATUS", {}, "NEEDS-ACTION"});
        WriteContext ctx{zones, doc.calendar(), stamp};
        writeReminderProperties(vtodo, reminder, allReminderProperties(), ctx);
        doc.calendar().addComponent(std::move(vtodo));

        FileTransaction tx;
        tx.create(dest->directory + QLatin1Char('/') + uid + QStringLiteral(".ics"), doc.serialize());
        bool retry = false;
        if (auto done = commit(tx, nullptr, &retry); !done) return unexpected(done.error());
        return readBackReminder(listId, uid, reminder, uid + QStringLiteral(".ics"));
    }

    Expected<StoreReminder> saveReminder(const StoreReminder& reminder) {
        if (reminder.isNew()) return createReminder(reminder);
        if (reminder.isReadOnly()) return unexpected(StoreError::readOnly());
        if (!reminder.hasChanges()) return reminder;
        return retrying([&](bool* retry) { return saveReminderOnce(reminder, retry); });
    }

    Expected<void> removeReminder(const StoreReminder& reminder) {
        if (reminder.isNew()) return unexpected(StoreError::notFound());
        if (reminder.isReadOnly()) return unexpected(StoreError::readOnly());
        return retrying([&](bool* retry) { return removeWholeItem(reminder.location(), "VTODO", retry); });
    }

    Expected<StoreReminder> moveReminder(const StoreReminder& reminder, const QString& listId) {
        if (reminder.isNew()) return unexpected(StoreError::notFound());
        if (listId == reminder.location().collectionId) return reminder;
        StoreReminder moved = reminder;
        moved.clearChanges();
        moved.setCalendarIdentifier(listId);
        return saveReminder(moved);
    }

private:
    // Where the files of a save go: the item's own collection, or another
    // one when its calendar changed (the whole item moves there).
    struct Target {
        QString collectionId;
        QString directory;
        bool moves = false;
    };

    Expected<Target> targetOf(const ItemLocation& loc, const QString& chosen, bool changed, EntityType type,
                              const CollectionInfo& source) {
        if (!changed || chosen.isEmpty() || chosen == loc.collectionId) {
            return Target{loc.collectionId, source.directory, false};
        }
        auto dest = destination(chosen, type);
        if (!dest) return unexpected(dest.error());
        if (holdsUid(chosen, loc.uid)) return unexpected(uidTaken());
        return Target{chosen, dest->directory, true};
    }

    // Puts the edited document of `file` where it belongs: replaced in place,
    // or written into the target collection with the source removed after.
    void placeEdited(FileTransaction& tx, const LoadedFile& file, const QByteArray& content, const Target& target) {
        if (!target.moves) {
            if (content != file.bytes) tx.replace(file.path, content, file.bytes);
            return;
        }
        const QString name = freeFileName(target.directory, QFileInfo(file.path).fileName());
        tx.create(target.directory + QLatin1Char('/') + name, content);
        tx.remove(file.path, file.bytes);
    }

    // What every save starts from: the item's file as it is on disk and
    // where the saved files go.
    struct SaveStart {
        LoadedFile file;
        Target target;
    };

    Expected<SaveStart> startSave(const ItemLocation& loc, const QString& chosen, bool calendarChanged, EntityType type) {
        auto source = sourceCollection(loc);
        if (!source) return unexpected(source.error());
        auto file = loadItem(loc);
        if (!file) return unexpected(file.error());
        auto target = targetOf(loc, chosen, calendarChanged, type, *source);
        if (!target) return unexpected(target.error());
        return SaveStart{std::move(*file), *target};
    }

    Expected<StoreEvent> saveEventOnce(const StoreEvent& event, Span span, bool* retry) {
        const ItemLocation& loc = event.location();
        EventPropertySet props = event.changedProperties();
        auto start = startSave(loc, event.calendarIdentifier(), props.contains(EventProperty::Calendar), EntityType::Event);
        if (!start) return unexpected(start.error());
        LoadedFile* file = &start->file;
        const Target* target = &start->target;
        props.remove(EventProperty::Calendar);

        ItemComponents item = findItem(file->doc, "VEVENT", loc.uid);
        if (!item.found()) return unexpected(StoreError::notFound());
        ZoneResolver zones(file->doc, localZone());
        const QDateTime stamp = now();
        WriteContext ctx{zones, *item.calendar, stamp};
        SeriesEdit series(item, zones);
        const QDateTime occurrence = loc.recurrenceId.isValid() ? loc.recurrenceId : event.occurrenceDate();
        const bool rulesChange = props.contains(EventProperty::RecurrenceRules);

        FileTransaction tx;
        QString resultUid = loc.uid;
        QDateTime resultOccurrence = props.contains(EventProperty::Start) ? event.start() : occurrence;

        if (props.isEmpty()) {
            // Only the calendar changed: the file moves as it is.
        } else if (!series.repeats()) {
            IcsComponent* c = item.master;
            if (!c) c = series.overrideAt(occurrence);
            if (!c) return unexpected(StoreError::notFound());
            writeEventProperties(*c, event, props, ctx);
            stampModified(*c, stamp);
            if (c != item.master) resultOccurrence = occurrence;
        } else if (span == Span::ThisEvent && !rulesChange) {
            IcsComponent& o = series.overrideFor(occurrence);
            writeEventProperties(o, event, props, ctx);
            stampModified(o, stamp);
            resultOccurrence = occurrence;
        } else if (series.isFirstOccurrence(occurrence)) {
            // The whole series, from its first occurrence on.
            editSeries(series, *item.master, event, props, occurrence, ctx);
        } else {
            // A later occurrence: the series splits there. The new series
            // (this occurrence on) is written before the old one is ended.
            const QString uid = newUid();
            IcsDocument split = series.splitOff(file->doc, occurrence, uid, stamp);
            ItemComponents newItem = findItem(split, "VEVENT", uid);
            ZoneResolver splitZones(split, localZone());
            SeriesEdit newSeries(newItem, splitZones);
            WriteContext splitCtx{splitZones, *newItem.calendar, stamp};
            editSeries(newSeries, *newItem.master, event, props, occurrence, splitCtx);
            series.endBefore(occurrence);
            stampModified(*item.master, stamp);
            tx.create(target->directory + QLatin1Char('/') + uid + QStringLiteral(".ics"), split.serialize());
            resultUid = uid;
        }
        placeEdited(tx, *file, file->doc.serialize(), *target);
        if (!target->moves) sweep(target->directory);
        if (auto done = commit(tx, file, retry); !done) return unexpected(done.error());
        return readBack(target->collectionId, resultUid, resultOccurrence, event, QFileInfo(file->path).fileName());
    }

    Expected<void> removeEventOnce(const StoreEvent& event, Span span, bool* retry) {
        const ItemLocation& loc = event.location();
        auto source = sourceCollection(loc);
        if (!source) return unexpected(source.error());
        auto file = loadItem(loc);
        if (!file) return unexpected(file.error());
        ItemComponents item = findItem(file->doc, "VEVENT", loc.uid);
        if (!item.found()) return unexpected(StoreError::notFound());
        ZoneResolver zones(file->doc, localZone());
        SeriesEdit series(item, zones);
        const QDateTime occurrence = loc.recurrenceId.isValid() ? loc.recurrenceId : event.occurrenceDate();
        const bool wholeItem = !series.repeats() || (span == Span::FutureEvents && series.isFirstOccurrence(occurrence));
        if (wholeItem) return removeWholeItem(loc, "VEVENT", retry);

        const QDateTime stamp = now();
        if (span == Span::ThisEvent) {
            series.exclude(occurrence);
        } else {
            series.endBefore(occurrence);
        }
        stampModified(*item.master, stamp);
        FileTransaction tx;
        tx.replace(file->path, file->doc.serialize(), file->bytes);
        return commit(tx, &*file, retry);
    }

    // Removes an item: its file, or only its components when the file holds
    // other items too.
    Expected<void> removeWholeItem(const ItemLocation& loc, const QByteArray& kind, bool* retry) {
        auto source = sourceCollection(loc);
        if (!source) return unexpected(source.error());
        auto file = loadItem(loc);
        if (!file) return unexpected(file.error());
        if (!findItem(file->doc, kind, loc.uid).found()) return unexpected(StoreError::notFound());
        FileTransaction tx;
        if (holdsOtherItems(file->doc, loc.uid)) {
            removeItem(file->doc, loc.uid);
            tx.replace(file->path, file->doc.serialize(), file->bytes);
        } else {
            tx.remove(file->path, file->bytes);
        }
        return commit(tx, &*file, retry);
    }

    Expected<StoreReminder> saveReminderOnce(const StoreReminder& reminder, bool* retry) {
        const ItemLocation& loc = reminder.location();
        ReminderPropertySet props = reminder.changedProperties();
        auto start = startSave(loc, reminder.calendarIdentifier(), props.contains(ReminderProperty::Calendar),
                               EntityType::Reminder);
        if (!start) return unexpected(start.error());
        LoadedFile* file = &start->file;
        const Target* target = &start->target;
        props.remove(ReminderProperty::Calendar);

        ItemComponents item = findItem(file->doc, "VTODO", loc.uid);
        if (!item.master) return unexpected(StoreError::notFound());
        ZoneResolver zones(file->doc, localZone());
        const QDateTime stamp = now();
        WriteContext ctx{zones, *item.calendar, stamp};
        IcsComponent& vtodo = *item.master;

        // A repeating task that is done moves on to its next date instead.
        const bool completing = props.contains(ReminderProperty::Completed) && reminder.isCompleted();
        if (completing && vtodo.has("RRULE")) {
            ReminderPropertySet others = props;
            others.remove(ReminderProperty::Completed);
            others.remove(ReminderProperty::CompletionDate);
            writeReminderProperties(vtodo, reminder, others, ctx);
            if (advanceRepeatingTodo(vtodo, zones)) {
                vtodo.setLine(ContentLine{"STATUS", {}, "NEEDS-ACTION"});
                vtodo.remove("COMPLETED");
                vtodo.remove("PERCENT-COMPLETE");
                props = {};
            } else {
                props = {ReminderProperty::Completed, ReminderProperty::CompletionDate};
            }
        }
        if (!props.isEmpty() || completing) {
            writeReminderProperties(vtodo, reminder, props, ctx);
            stampModified(vtodo, stamp);
        }

        FileTransaction tx;
        placeEdited(tx, *file, file->doc.serialize(), *target);
        if (auto done = commit(tx, file, retry); !done) return unexpected(done.error());
        return readBackReminder(target->collectionId, loc.uid, reminder, QFileInfo(file->path).fileName());
    }

    // The value as the file now holds it; when the tree cannot give it, the
    // caller's value with its new place.
    StoreEvent readBack(const QString& collectionId, const QString& uid, const QDateTime& occurrence,
                        const StoreEvent& written, const QString& fileName) {
        if (auto e = d_.readEventAt(collectionId, uid, occurrence)) return *e;
        auto body = std::make_shared<StoreEventBody>(written.body());
        body->location = ItemLocation{collectionId, fileName, uid, {}, false};
        body->calendarId = collectionId;
        StoreEvent out(body, StoreEvent::Occurrence{written.start(), written.end(), written.start()});
        return out;
    }

    StoreReminder readBackReminder(const QString& collectionId, const QString& uid, const StoreReminder& written,
                                   const QString& fileName) {
        if (auto r = d_.readReminder(collectionId, uid)) return *r;
        auto body = std::make_shared<StoreReminderBody>(written.body());
        body->location = ItemLocation{collectionId, fileName, uid, {}, false};
        body->calendarId = collectionId;
        return StoreReminder(body);
    }

    EventStorePrivate& d_;
};

Expected<StoreEvent> EventStore::createEvent(const StoreEvent& event) { return StoreWriter(*d_).createEvent(event); }

Expected<StoreEvent> EventStore::saveEvent(const StoreEvent& event, Span span) {
    return StoreWriter(*d_).saveEvent(event, span);
}

Expected<void> EventStore::removeEvent(const StoreEvent& event, Span span) {
    return StoreWriter(*d_).removeEvent(event, span);
}

Expected<StoreEvent> EventStore::moveEvent(const StoreEvent& event, const QString& calendarId) {
    return StoreWriter(*d_).moveEvent(event, calendarId);
}

Expected<StoreReminder> EventStore::createReminder(const StoreReminder& reminder) {
    return StoreWriter(*d_).createReminder(reminder);
}

Expected<StoreReminder> EventStore::saveReminder(const StoreReminder& reminder) {
    return StoreWriter(*d_).saveReminder(reminder);
}

Expected<void> EventStore::removeReminder(const StoreReminder& reminder) {
    return StoreWriter(*d_).removeReminder(reminder);
}

Expected<StoreReminder> EventStore::moveReminder(const StoreReminder& reminder, const QString& listId) {
    return StoreWriter(*d_).moveReminder(reminder, listId);
}

}  // namespace quillet::store
