#include "platform/store/support/CompatTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>
#include <algorithm>

namespace quillet::test {
namespace {

constexpr int kToolTimeoutMs = 60'000;

// A failed open is recorded without stopping the test, so the tool still starts afterwards. The
// file is closed when f goes out of scope, which puts the whole text on disk before the child
// process reads it.
void writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(text.toUtf8());
}

// A double-quoted string for Python and for khal's configobj files alike.
QString quoted(const QString& text) {
    QString s = text;
    // Backslashes must be doubled first. In the other order a"b would become a\"b and then a\\"b,
    // where the quote ends the string early.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace

CompatTools::CompatTools(QString timeZone) : timeZone_(std::move(timeZone)) {}

bool CompatTools::khalInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("khal")).isEmpty(); }

bool CompatTools::todomanInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("todoman")).isEmpty(); }

void CompatTools::addCalendar(const QString& name, const QString& folder) { calendars_.append({name, folder}); }

void CompatTools::setTaskLists(const QString& glob) { taskGlob_ = glob; }

// Blocks until the tool ends. A tool that never starts leaves started false, while one that is
// killed or crashes has started true and exitCode -1, so ok() is false in all these cases.
ToolRun CompatTools::run(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), timeZone_);
    // The tools write caches and read settings under these; keep them in the
    // run's own folder whatever the caller's environment says.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("EDITOR"));
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(args);
    // A tool that asks a question reads end of file at once instead of waiting for input until the
    // timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    ToolRun result;
    result.started = process.waitForStarted(kToolTimeoutMs);
    if (!result.started) return result;
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // Waits for the killed child to be gone before the QProcess is destroyed. Output gathered
        // up to then is dropped, and only the text in err tells a timeout from a crash.
        process.waitForFinished();
        result.err = QStringLiteral("timed out");
        return result;
    }
    // After a crash exitCode() carries no meaning, so -1 stands in and cannot be mistaken for
    // success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void CompatTools::writeKhalConfig() {
    for (const char* sub : {"config", "data", "cache"}) QDir().mkpath(dir_.filePath(QLatin1String(sub)));
    QString text = QStringLiteral("[calendars]\n");
    for (const auto& [name, folder] : calendars_) {
        // The two-argument arg() fills both places in one pass, so a "%1" inside a folder name is
        // not expanded again.
        text += QStringLiteral("[[%1]]\npath = %2\ntype = calendar\n").arg(name, quoted(folder));
    }
    // arg() replaces only a percent sign followed by a digit (or L and a digit), so %H, %M and %Y
    // reach khal untouched. The long formats decide what {start-long} and {end-long} print, and
    // khalTime must produce the same form.
    text += QStringLiteral(
                "[locale]\n"
                "local_timezone = %1\n"
                "default_timezone = %1\n"
                "timeformat = %H:%M\n"
                "dateformat = %Y-%m-%d\n"
                "longdateformat = %Y-%m-%d\n"
                "datetimeformat = %Y-%m-%d %H:%M\n"
                "longdatetimeformat = %Y-%m-%dT%H:%M\n"
                "firstweekday = 0\n"
                "[default]\n"
                "highlight_event_days = False\n")
                .arg(timeZone_);
    // This line belongs to the [default] section, so it has to be added before the [sqlite] header
    // opens the next one.
    if (!calendars_.isEmpty()) text += QStringLiteral("default_calendar = %1\n").arg(calendars_.first().first);
    // A fresh index for every run: nothing an earlier run cached may answer.
    const QString db = dir_.filePath(QStringLiteral("khal.db"));
    QFile::remove(db);
    text += QStringLiteral("[sqlite]\npath = %1\n").arg(quoted(db));
    writeText(dir_.filePath(QStringLiteral("khal.conf")), text);
}

void CompatTools::writeTodomanConfig() {
    for (const char* sub : {"config", "data", "cache"}) QDir().mkpath(dir_.filePath(QLatin1String(sub)));
    const QString cache = dir_.filePath(QStringLiteral("todoman.sqlite3"));
    QFile::remove(cache);
    const QString text = QStringLiteral(
                             "path = %1\n"
                             "cache_path = %2\n"
                             "date_format = \"%Y-%m-%d\"\n"
                             "time_format = \"%H:%M\"\n"
                             "humanize = False\n"
                             "default_due = 0\n")
                             .arg(quoted(taskGlob_), quoted(cache));
    writeText(dir_.filePath(QStringLiteral("todoman.py")), text);
}

ToolRun CompatTools::runKhal(const QStringList& args) {
    writeKhalConfig();
    return run(QStringLiteral("khal"), QStringList{QStringLiteral("-c"), dir_.filePath(QStringLiteral("khal.conf"))} + args);
}

ToolRun CompatTools::runTodoman(const QStringList& args) {
    writeTodomanConfig();
    return run(QStringLiteral("todoman"),
               QStringList{QStringLiteral("--config"), dir_.filePath(QStringLiteral("todoman.py"))} + args);
}

// Asks for five tab-separated fields per line. The title comes last because it is free text and
// may hold tabs itself.
QList<KhalEvent> CompatTools::khalList(const QDate& from, const QDate& to, const QStringList& calendars) {
    QStringList args{QStringLiteral("list"), QStringLiteral("--format"),
                     QStringLiteral("{start-long}\t{end-long}\t{all-day}\t{uid}\t{title}"), QStringLiteral("--day-format"),
                     QString()};
    for (const QString& c : calendars) args << QStringLiteral("-a") << c;
    args << from.toString(Qt::ISODate) << to.toString(Qt::ISODate);
    const ToolRun r = runKhal(args);
    if (!r.ok()) {
        ADD_FAILURE() << "khal list failed (" << r.exitCode << "): " << r.err.toStdString();
        return {};
    }
    QList<KhalEvent> events;
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 5) {
            ADD_FAILURE() << "unexpected khal line: " << line.toStdString();
            continue;
        }
        // Everything from the fifth field on is joined again, so a title "a<tab>b", split into two
        // parts, comes back whole.
        KhalEvent e{f[0], f[1], f[2] == QLatin1String("True"), f[3], f.mid(4).join(QLatin1Char('\t'))};
        // All five fields must match for a line to count as a repeat, so occurrences of one series
        // with different starts stay separate.
        if (!events.contains(e)) events.append(e);
    }
    // Comparing the texts gives time order because the dates are zero-padded with the year first.
    // An all-day "2024-03-05" sorts before "2024-03-05T10:00", being its prefix.
    std::stable_sort(events.begin(), events.end(), [](const KhalEvent& a, const KhalEvent& b) {
        return std::tie(a.start, a.title) < std::tie(b.start, b.title);
    });
    return events;
}

QList<TodoEntry> CompatTools::todomanList(const QStringList& extraArgs) {
    const ToolRun r = runTodoman(QStringList{QStringLiteral("--porcelain"), QStringLiteral("list")} + extraArgs);
    if (!r.ok()) {
        ADD_FAILURE() << "todoman list failed (" << r.exitCode << "): " << r.err.toStdString();
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    // Covers both output that is not JSON, which gives a null document, and valid JSON with
    // something other than an array at the top.
    if (!doc.isArray()) {
        ADD_FAILURE() << "todoman printed no JSON list: " << r.out.toStdString();
        return {};
    }
    QList<TodoEntry> entries;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        TodoEntry e;
        e.summary = o.value(QStringLiteral("summary")).toString();
        e.list = o.value(QStringLiteral("list")).toString();
        // A due value that is missing or null leaves the optional empty, which keeps "no due date"
        // apart from 0, the epoch itself.
        if (o.value(QStringLiteral("due")).isDouble()) e.due = qint64(o.value(QStringLiteral("due")).toDouble());
        e.priority = o.value(QStringLiteral("priority")).toInt();
        e.completed = o.value(QStringLiteral("completed")).toBool();
        e.percent = o.value(QStringLiteral("percent")).toInt();
        entries.append(e);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TodoEntry& a, const TodoEntry& b) { return a.summary < b.summary; });
    return entries;
}

// With the zone Europe/Berlin, 2024-03-05 09:00 UTC gives "2024-03-05T10:00", which can be
// compared directly with KhalEvent::start of a timed event.
QString CompatTools::khalTime(const QDateTime& moment) const {
    return moment.toTimeZone(QTimeZone(timeZone_.toUtf8())).toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
}

}  // namespace quillet::test
