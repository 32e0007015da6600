#pragma once

// Runs the command-line tools that share the vdir format with us (khal for
// events, todoman for tasks) against a store folder of a test. Each run gets
// configuration files written into a private folder of its own, a fresh
// index database (so that nothing cached from an earlier run answers) and
// an explicit time zone.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace quillet::test {

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
    bool ok() const { return started && exitCode == 0; }
};

// One line of `khal list`: times in the tools' zone as "YYYY-MM-DDTHH:MM",
// all-day events as dates "YYYY-MM-DD" with the last day included (khal's
// own way of showing them).
struct KhalEvent {
    QString start;
    QString end;
    bool allDay = false;
    QString uid;
    QString title;
    bool operator==(const KhalEvent&) const = default;
};

// One task of `todoman --porcelain list`.
struct TodoEntry {
    QString summary;
    QString list;
    std::optional<qint64> due;  // seconds since the epoch
    int priority = 0;
    bool completed = false;
    int percent = 0;
    bool operator==(const TodoEntry&) const = default;
};

class CompatTools {
public:
    // `timeZone` is the tz database name that both the child processes (TZ)
    // and khal's locale settings use.
    explicit CompatTools(QString timeZone = QStringLiteral("Europe/Berlin"));

    static bool khalInstalled();
    static bool todomanInstalled();

    // khal calendars: name → collection folder. The first one added is the
    // default calendar of `khal new`.
    void addCalendar(const QString& name, const QString& folder);
    // todoman lists: a glob of collection folders ("<root>/*" or one folder).
    void setTaskLists(const QString& glob);

    // khal reads dates as "YYYY-MM-DD" and times as "HH:MM" (separate
    // arguments, as in `khal new 2024-03-05 10:00 11:00 Title`).
    ToolRun runKhal(const QStringList& args);
    ToolRun runTodoman(const QStringList& args);

    // `khal list FROM TO` (both days included), one entry per occurrence:
    // khal prints an event once per day it touches, and repeated lines are
    // folded back into one. Sorted by start, then title. Fails the current
    // test when khal fails.
    QList<KhalEvent> khalList(const QDate& from, const QDate& to, const QStringList& calendars = {});

    // `todoman --porcelain list` with `extraArgs` (for example "--status ANY").
    QList<TodoEntry> todomanList(const QStringList& extraArgs = {});

    // The text khal shows for a moment: the tools' zone, "YYYY-MM-DDTHH:MM".
    QString khalTime(const QDateTime& moment) const;

    const QString& timeZone() const { return timeZone_; }

private:
    ToolRun run(const QString& program, const QStringList& args);
    void writeKhalConfig();
    void writeTodomanConfig();

    QString timeZone_;
    QTemporaryDir dir_;
    QList<QPair<QString, QString>> calendars_;
    QString taskGlob_;
};

}  // namespace quillet::test
