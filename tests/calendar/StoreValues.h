/*
 * Builds ready-made calendars, events and participants for conversion tests, so a test states just
 * the fields it cares about. calendar() and event() both default to the collection "work", which
 * matches an event to its calendar by identifier. event() runs the caller's edit on the body
 * before handing it to the occurrence, and utc() gives times that do not depend on the machine's
 * zone.
 */
#pragma once

// Store values for the conversion tests, built the way the store's reader
// builds them: a shared body and one occurrence.

#include "calendar/QtPrinters.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <memory>

namespace quillet::test {

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc());
}

inline store::StoreCalendar calendar(const QString& identifier = QStringLiteral("work"),
                                     const QString& title = QStringLiteral("Work"), QColor color = QColor(0x1e, 0x88, 0xe5),
                                     bool writable = true, store::StoreSource source = {}) {
    store::StoreCalendar c;
    c.identifier = identifier;
    c.title = title;
    c.color = color;
    c.writable = writable;
    c.entityTypes = store::EntityMaskEvent;
    // A source without a title is replaced whole by the local one, even if its other field is set.
    c.source = source.title.isEmpty() ? store::StoreSource{QString(), QString::fromUtf8(store::kLocalSourceTitle)}
                                      : source;
    return c;
}

// An event in the collection "work" with the given UID (none: a new event),
// one hour from `start`, changed by `edit`.
inline store::StoreEvent event(const QString& uid, const QDateTime& start,
                               const std::function<void(store::StoreEventBody&)>& edit = {},
                               const QDateTime& occurrenceDate = {}) {
    auto body = std::make_shared<store::StoreEventBody>();
    body->calendarId = QStringLiteral("work");
    // With an empty UID the location stays as the body was made; the UID "a" gives the file a.ics
    // in work.
    if (!uid.isEmpty()) {
        body->location = store::ItemLocation{QStringLiteral("work"), uid + QStringLiteral(".ics"), uid, {}, false};
    }
    body->title = QStringLiteral("Standup");
    if (edit) {
        // Runs after the defaults, so it can override title, calendar and location, but not the
        // times, which are passed beside the body.
        edit(*body);
    }
    return store::StoreEvent(std::move(body), {start, start.addSecs(3600), occurrenceDate});
}

inline store::StoreParticipant participant(const QString& name, const QString& url,
                                           store::StoreParticipant::Status status = store::StoreParticipant::Status::Accepted,
                                           bool isCurrentUser = false,
                                           store::StoreParticipant::Role role = store::StoreParticipant::Role::Required) {
    store::StoreParticipant p;
    p.name = name;
    p.url = QUrl(url);
    p.status = status;
    p.role = role;
    p.isCurrentUser = isCurrentUser;
    return p;
}

}  // namespace quillet::test
