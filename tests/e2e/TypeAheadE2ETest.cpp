// Typing straight after opening the panel, on a private desktop: a line
// typed 200 ms after the hot key (or right after a click on the tray item),
// long before the panel has the keyboard, still reaches the quick-entry
// field, and its Return adds the event, with a store of 10,000 items as with
// a small one.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QThread>
#include <QTimeZone>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "store/StoreTreeGenerator.h"

using namespace quillet::test;

namespace {

const QByteArray kLine = "Dentist tomorrow 3pm";

// The start of the event in the one file titled `summary` under `root`, as
// written (a zoned, floating or UTC time), in the local zone; invalid when
// there is no such file.
QDateTime startOfEventTitled(const QString& root, const QByteArray& summary) {
    const QStringList files = filesWithSummary(root, summary);
    if (files.size() != 1) return {};
    QFile file(files.front());
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.readAll();
    for (const QByteArray& line : text.mid(text.indexOf("BEGIN:VEVENT")).split('\n')) {
        if (!line.startsWith("DTSTART")) continue;
        const QByteArray value = line.mid(line.lastIndexOf(':') + 1).trimmed();
        QDateTime at = QDateTime::fromString(QString::fromLatin1(value.left(15)), QStringLiteral("yyyyMMdd'T'HHmmss"));
        if (value.endsWith('Z')) {
            at.setTimeZone(QTimeZone::utc());
            at = at.toLocalTime();
        }
        return at;
    }
    return {};
}

class TypeAheadE2ETest : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
        env = app.environment();
        if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
        root = env.value(QStringLiteral("QUILLET_CALENDARS"));
        prepareXdotool(env);
    }

    // Types the line and Return right away, as fast as a quick typist.
    void typeTheLine() {
        ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("12"),
                                QString::fromLatin1(kLine)}),
                  0);
        ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    }

    // The event is written with the typed title and time (a large store
    // takes a while to open the first time).
    void expectTheEventAdded(int timeoutMs) {
        const QDateTime expected(QDate::currentDate().addDays(1), QTime(15, 0));
        const bool added = eventually([&] { return filesWithSummary(root, "Dentist").size() == 1; }, timeoutMs);
        app.logCount({});  // what the program wrote so far
        const QString name = QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/type-ahead-%1.png").arg(name));
        EXPECT_TRUE(added) << "the typed line went elsewhere\n" << app.log().constData();
        const QStringList files = filesWithSummary(root, "Dentist");
        EXPECT_EQ(startOfEventTitled(root, "Dentist").toString(Qt::ISODate), expected.toString(Qt::ISODate))
            << (files.isEmpty() ? QByteArray() : [&] {
                   QFile file(files.front());
                   return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
               }()).constData();
        EXPECT_TRUE(app.log().contains("Showing panel"));
        EXPECT_TRUE(app.isRunning());
    }

    QuilletProcess app;
    QProcessEnvironment env;
    QString root;
};

TEST_F(TypeAheadE2ETest, ALineTypedRightAfterTheHotKeyOnALargeStoreIsAdded) {
    ASSERT_EQ(quillet::bench::generateStoreTree(root, QDate::currentDate()), 10000);
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    // As a user with years of history: the store is read when the panel
    // opens.
    ASSERT_TRUE(waitUntilIdle(app, 120000)) << app.log().constData();
    ASSERT_TRUE(pressHotKeyOnce(app)) << app.log().constData();
    QThread::msleep(200);
    typeTheLine();
    expectTheEventAdded(90000);
    EXPECT_TRUE(app.log().contains("Holding the keys typed")) << app.log().constData();
}

TEST_F(TypeAheadE2ETest, ALineTypedRightAfterTheHotKeyOnASmallStoreIsAdded) {
    writeFixtureStore(root, QDateTime::currentDateTime());
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    ASSERT_TRUE(pressHotKeyOnce(app)) << app.log().constData();
    QThread::msleep(200);
    typeTheLine();
    expectTheEventAdded(20000);
}

TEST_F(TypeAheadE2ETest, ALineTypedRightAfterAClickOnTheTrayItemIsAdded) {
    writeFixtureStore(root, QDateTime::currentDateTime());
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    TrayMenuProbe tray(env);
    ASSERT_TRUE(tray.waitForItem()) << app.log().constData();
    // The keyboard is the global shortcuts' to hold.
    ASSERT_TRUE(app.waitForLog("Global shortcut togglePanel")) << app.log().constData();
    ASSERT_TRUE(tray.activate(QPoint(1200, 12)));
    // Unlike the hot key's press, which the server keeps the keyboard for,
    // a click holds the keys only from when the program reads it; on a busy
    // machine that can be later than a typist starts. So the line is typed
    // once the keys are held, still before the panel has the keyboard.
    ASSERT_TRUE(app.waitForLog("Holding the keys typed", 20000)) << app.log().constData();
    typeTheLine();
    expectTheEventAdded(20000);
}

}  // namespace
