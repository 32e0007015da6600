// store-probe: reads a calendar store through the store layer and prints
// what it holds in a window, one line per occurrence, for comparisons with
// other tools and for timing.
//
//   store-probe --root DIR --from YYYY-MM-DD --to YYYY-MM-DD [--reminders]
//
// The window runs from local midnight of --from to local midnight of --to
// (exclusive). Lines, ordered by start then title:
//   E<TAB>calendar-id<TAB>item-id<TAB>start<TAB>end<TAB>all-day 0|1<TAB>title
// timed times in UTC (YYYY-MM-DDTHH:MM:SSZ), all-day ones as dates (the
// start date and the exclusive end date). With --reminders, then, for every
// incomplete reminder due before the end of the window (or undated):
//   R<TAB>list-id<TAB>item-id<TAB>due<TAB>has-time 0|1<TAB>title
// The time the read took goes to stderr.

#include "platform/store/EventStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace quillet::store;

namespace {

int usage(const char* message) {
    std::fprintf(stderr, "store-probe: %s\nusage: store-probe --root DIR --from YYYY-MM-DD --to YYYY-MM-DD [--reminders]\n",
                 message);
    return 2;
}

QString utc(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")); }
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Tabs and line breaks in titles would break the line format.
QString oneLine(QString s) {
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString root, from, to;
    bool withReminders = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--reminders")) {
            withReminders = true;
        } else if ((a == QLatin1String("--root") || a == QLatin1String("--from") || a == QLatin1String("--to")) &&
                   i + 1 < args.size()) {
            (a == QLatin1String("--root") ? root : a == QLatin1String("--from") ? from : to) = args[++i];
        } else {
            return usage("unknown argument");
        }
    }
    if (root.isEmpty() || from.isEmpty() || to.isEmpty()) return usage("--root, --from and --to are required");
    const QDate fromDate = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
    const QDate toDate = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    if (!fromDate.isValid() || !toDate.isValid()) return usage("dates are written YYYY-MM-DD");
    if (!QFileInfo(root).isDir()) {
        std::fprintf(stderr, "store-probe: no store at %s\n", qPrintable(root));
        return 2;
    }

    const auto began = std::chrono::steady_clock::now();
    StoreOptions options;
    options.root = QDir(root).absolutePath();
    options.watch = false;
    EventStore store(options);
    EventQuery query;
    query.start = QDateTime(fromDate, QTime(0, 0), Qt::LocalTime);
    query.end = QDateTime(toDate, QTime(0, 0), Qt::LocalTime);
    std::vector<StoreEvent> events = store.events(query);
    std::vector<StoreReminder> reminders;
    if (withReminders) {
        ReminderQuery rq;
        reminders = store.reminders(rq);
        const qint64 end = query.end.toMSecsSinceEpoch();
        const QTimeZone local = QTimeZone::systemTimeZone();
        std::erase_if(reminders, [&](const StoreReminder& r) {
            return r.dueDateComponents() && r.dueDateComponents()->toDateTime(local).toMSecsSinceEpoch() >= end;
        });
    }
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();

    std::stable_sort(events.begin(), events.end(), [](const StoreEvent& a, const StoreEvent& b) {
        if (a.start() != b.start()) return a.start() < b.start();
        return a.title() < b.title();
    });
    QTextStream out(stdout);
    for (const StoreEvent& e : events) {
        QString start, end;
        if (e.isAllDay()) {
            start = day(e.start().toLocalTime().date());
            end = day(e.end().toLocalTime().date().addDays(1));
        } else {
            start = utc(e.start());
            end = utc(e.end());
        }
        out << "E\t" << e.calendarIdentifier() << '\t' << e.eventIdentifier() << '\t' << start << '\t' << end << '\t'
            << (e.isAllDay() ? 1 : 0) << '\t' << oneLine(e.title()) << '\n';
    }
    if (withReminders) {
        const QTimeZone local = QTimeZone::systemTimeZone();
        auto dueOf = [&](const StoreReminder& r) {
            return r.dueDateComponents() ? r.dueDateComponents()->toDateTime(local) : QDateTime();
        };
        std::stable_sort(reminders.begin(), reminders.end(), [&](const StoreReminder& a, const StoreReminder& b) {
            const QDateTime da = dueOf(a), db = dueOf(b);
            if (da.isValid() != db.isValid()) return da.isValid();
            if (da != db) return da < db;
            return a.title() < b.title();
        });
        for (const StoreReminder& r : reminders) {
            const auto& due = r.dueDateComponents();
            QString dueText;
            if (due) dueText = due->hasTime() ? utc(dueOf(r)) : day(due->date());
            out << "R\t" << r.calendarIdentifier() << '\t' << r.calendarItemIdentifier() << '\t' << dueText << '\t'
                << (due && due->hasTime() ? 1 : 0) << '\t' << oneLine(r.title()) << '\n';
        }
    }
    out.flush();
    std::fprintf(stderr, "read %zu occurrences and %zu reminders in %.1f ms\n", events.size(), reminders.size(), took);
    return 0;
}
