// Golden files: real-world style item files from several clients, each with
// the occurrences expected in a window beside it (<case>.ref). One test
// walks the folder, so a new client quirk is one new file pair.
//
// A .ref file holds comment lines (#), one "window FROM TO" line (local
// dates, TO exclusive), an optional "readonly" line, then one line per
// occurrence in store order:
//   start<TAB>end<TAB>all-day<TAB>detached<TAB>title
// timed times in UTC, all-day ones as the first date and the exclusive end
// date. A file named skip-*.ics must yield nothing and log why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "platform/log/Log.h"
#include "platform/store/EventStore.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using namespace quillet::store;

namespace {

QString describe(const StoreEvent& e) {
    QString start, end;
    if (e.isAllDay()) {
        start = e.start().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        end = e.end().toLocalTime().date().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    } else {
        start = e.start().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
        end = e.end().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    }
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(start, end, QString::number(e.isAllDay()), QString::number(e.isDetached()), e.title());
}

struct Expectation {
    QDate from, to;
    bool readOnly = false;
    QStringList lines;
};

Expectation readRef(const QString& path) {
    Expectation x;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1String("window "))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            x.from = QDate::fromString(parts.value(1), QStringLiteral("yyyy-MM-dd"));
            x.to = QDate::fromString(parts.value(2), QStringLiteral("yyyy-MM-dd"));
        } else if (line == QLatin1String("readonly")) {
            x.readOnly = true;
        } else {
            x.lines.append(line);
        }
    }
    return x;
}

TEST(StoreGolden, EveryFileGivesItsExpectedOccurrences) {
    const QDir dir(QStringLiteral(QUILLET_FIXTURES_DIR "/store/golden"));
    const QStringList files = dir.entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString base = name.chopped(4);
        const Expectation x = readRef(dir.filePath(base + QStringLiteral(".ref")));
        ASSERT_TRUE(x.from.isValid() && x.to.isValid()) << "no window line";

        const QString root = test::storeRoot() + QLatin1Char('/') + base;
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/golden")));
        ASSERT_TRUE(QFile::copy(dir.filePath(name), root + QStringLiteral("/golden/") + name));

        log::LogCapture capture;
        StoreOptions options;
        options.root = root;
        options.watch = false;
        EventStore store(options);
        const auto events = store.events(
            {QDateTime(x.from, QTime(0, 0), Qt::LocalTime), QDateTime(x.to, QTime(0, 0), Qt::LocalTime), {}});
        QStringList got;
        for (const StoreEvent& e : events) {
            got.append(describe(e));
            EXPECT_EQ(e.isReadOnly(), x.readOnly) << describe(e).toStdString();
            EXPECT_EQ(e.calendarIdentifier(), QStringLiteral("golden"));
            EXPECT_TRUE(e.eventIdentifier().startsWith(QStringLiteral("golden/")));
        }
        EXPECT_EQ(got.join(QLatin1Char('\n')).toStdString(), x.lines.join(QLatin1Char('\n')).toStdString());
        if (name.startsWith(QLatin1String("skip-"))) {
            EXPECT_TRUE(events.empty());
            EXPECT_FALSE(capture.messages(QStringLiteral("Store")).isEmpty()) << "a skipped file is logged";
        }
    }
}

}  // namespace
