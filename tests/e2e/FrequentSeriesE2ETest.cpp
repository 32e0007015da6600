// A store with series that repeat every second and every minute without an
// end, in the built program on a private desktop: the panel opens, shows the
// day's other events, and the hot key hides it again (such a series once
// kept the panel blank and the program deaf to the hot key).

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QThread>

#include "e2e/AccessibilityProbe.h"
#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");

QByteArray stamp(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

// One item file in the collection `collection` of `root`.
void writeEvent(const QString& root, const QString& collection, const QByteArray& uid, const QByteArray& lines) {
    const QString dir = root + QLatin1Char('/') + collection;
    QDir().mkpath(dir);
    writeFile(dir + QStringLiteral("/.quillet-kind"), "events\n");
    writeFile(dir + QLatin1Char('/') + QString::fromLatin1(uid) + QStringLiteral(".ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet tests//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
                  "\r\nDTSTAMP:" + stamp(QDateTime::currentDateTime()) + "\r\n" + lines +
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

// Whether a showing element of the program's tree is named with `text`.
bool shows(const AccessibilityClient& reader, const QString& text) {
    for (const AccessibleElement& e : reader.elements())
        if (e.showing && e.name.contains(text)) return true;
    return false;
}

}  // namespace

TEST(FrequentSeriesE2E, ThePanelOpensWithTheDaysEventsAndTheHotKeyHidesIt) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const AccessibilityBus a11y(app.environment());
    if (!a11y.isRunning()) GTEST_SKIP() << a11y.error().toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    // The rows are read as a screen reader reads them.
    app.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

    // The day's own events in the morning, and from noon on one series
    // every second and one every minute, without an end.
    const QString root = env.value(QStringLiteral("QUILLET_CALENDARS"));
    const QDate today = QDate::currentDate();
    const auto at = [&](int h, int m, int s = 0) { return QDateTime(today, QTime(h, m, s)); };
    writeEvent(root, QStringLiteral("Work"), "standup",
               "DTSTART:" + stamp(at(8, 30)) + "\r\nDTEND:" + stamp(at(8, 45)) + "\r\nSUMMARY:Morning standup\r\n");
    writeEvent(root, QStringLiteral("Work"), "review",
               "DTSTART:" + stamp(at(9, 30)) + "\r\nDTEND:" + stamp(at(10, 30)) + "\r\nSUMMARY:Design review\r\n");
    writeEvent(root, QStringLiteral("Probes"), "seconds",
               "DTSTART:" + stamp(at(12, 0)) + "\r\nDURATION:PT1S\r\nRRULE:FREQ=SECONDLY\r\nSUMMARY:Heartbeat\r\n");
    writeEvent(root, QStringLiteral("Probes"), "minutes",
               "DTSTART:" + stamp(at(12, 0, 30)) + "\r\nDURATION:PT10S\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:Poll\r\n");

    prepareXdotool(env);
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    ASSERT_TRUE(waitUntilIdle(app, 120000)) << app.log().constData();
    EXPECT_TRUE(app.waitForLog("read with at most one occurrence a minute")) << app.log().constData();
    const AccessibilityClient reader(a11y.address());

    ASSERT_TRUE(openPanelWithHotKey(app, kPanelTitle)) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return shows(reader, QStringLiteral("Design review")); }, 60000))
        << app.log().constData();
    EXPECT_TRUE(shows(reader, QStringLiteral("Morning standup")));
    EXPECT_TRUE(shows(reader, QStringLiteral("Heartbeat")));
    saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/frequent-series.png"));

    // The program still answers the hot key.
    const qsizetype hidden = app.logCount("Hiding panel");
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}), 0);
    EXPECT_TRUE(app.waitForLogCount("Hiding panel", hidden + 1, 10000)) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); }, 10000)) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}
