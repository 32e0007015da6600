// The agenda screen in the built program on a private desktop, used with
// the mouse and the keyboard together: clicks on the month grid's buttons
// leave the keyboard with the quick-entry field, so a typed line and Return
// still add the event and Escape still closes the panel; Move to Calendar in
// a row's menu puts the event's file into the other collection's folder, as
// khal sees too; an event that another program writes into the store folder
// while the panel is open raises its meeting pill once the panel is closed;
// and a store root removed with the panel open and copied back is read again
// within seconds, the quick entry adding to the calendar that came back.

#include <gtest/gtest.h>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTimeZone>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "platform/store/support/CompatTools.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");

// Writes the event as another program does: into a hidden file, then
// renamed into place.
void writeEventAsAnotherProgram(const QString& dir, const QByteArray& uid, const QByteArray& summary,
                                const QDateTime& start, const QByteArray& extra) {
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another program//EN\r\nBEGIN:VEVENT\r\nUID:" +
                            uid + "\r\nDTSTAMP:" + icsStamp(QDateTime::currentDateTime()) + "\r\nDTSTART:" + icsStamp(start) +
                            "\r\nDTEND:" + icsStamp(start.addSecs(1800)) + "\r\nSUMMARY:" + summary + "\r\n" + extra +
                            "END:VEVENT\r\nEND:VCALENDAR\r\n";
    const QString hidden = dir + QStringLiteral("/.") + QString::fromLatin1(uid) + QStringLiteral(".tmp");
    QFile file(hidden);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    ASSERT_TRUE(QFile::rename(hidden, dir + QLatin1Char('/') + QString::fromLatin1(uid) + QStringLiteral(".ics")));
}

// The width of the mapped window titled like the panel: the panel is 360
// wide by default, the meeting pill 480.
int shownWidth(const QProcessEnvironment& env) {
    const std::optional<QRect> frame = windowFrame(env, kPanelTitle);
    return frame ? frame->width() : 0;
}

void click(const QProcessEnvironment& env, const QPoint& at) {
    xdotool(env, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                  QStringLiteral("1")});
}

// The colour of the event's calendar: its row's bar is found by it.
const QRgb kWorkColor = qRgb(0x00, 0xc8, 0x53);

// The UIDs of the events in one collection folder.
QStringList uidsIn(const QString& folder) {
    QStringList uids;
    QDirIterator it(folder, {QStringLiteral("*.ics")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("UID:")) uids << QString::fromUtf8(line.mid(4).trimmed());
    }
    return uids;
}

// The panel's look inside `frame` once two looks in a row agree (a null
// image when the screen cannot be read or it does not settle).
QImage settledLook(const QProcessEnvironment& env, const QRect& frame) {
    const QString shot = QStringLiteral("/tmp/e2e-shots/look-probe.png");
    QImage last;
    for (int i = 0; i < 40; ++i) {
        if (!saveScreen(env.value(QStringLiteral("DISPLAY")), shot)) return {};
        const QImage look = QImage(shot).copy(frame);
        if (!last.isNull() && look == last) return look;
        last = look;
        QThread::msleep(100);
    }
    return {};
}

bool copyTree(const QString& from, const QString& to) {
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

// Whether the status menu offers to join the fixture's meeting.
bool offersToJoin(TrayMenuProbe& menu) {
    for (const QString& label : menu.labels())
        if (label.startsWith(QStringLiteral("Join Design review"))) return true;
    return false;
}

class AgendaE2ETest : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
        env = app.environment();
        if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
        root = env.value(QStringLiteral("QUILLET_CALENDARS"));
    }

    // Opens the panel with the hot key (the first time in the run); its
    // frame once it has come to rest.
    std::optional<QRect> openPanel() {
        const std::optional<QRect> frame = openPanelAtRest(app, kPanelTitle);
        EXPECT_TRUE(frame) << app.log().constData();
        return frame;
    }

    QuilletProcess app;
    QProcessEnvironment env;
    QString root;
};

TEST_F(AgendaE2ETest, AfterClicksOnTheMonthButtonsTypingAndEscapeStillReachTheField) {
    writeFixtureStore(root, QDateTime::currentDateTime(), {}, 600);
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    const std::optional<QRect> panel = openPanel();
    ASSERT_TRUE(panel) << app.log().constData();
    ASSERT_EQ(panel->width(), 360);
    QThread::msleep(500);  // the fade-in, and the field taking the keyboard

    // The header's next-month chevron, then Today, at the panel's right end.
    click(env, panel->topLeft() + QPoint(335, 67));
    click(env, panel->topLeft() + QPoint(297, 67));
    xdotool(env, {QStringLiteral("mousemove"), QString::number(panel->left() - 200), QString::number(panel->top() + 300)});
    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Lunch Fri 1pm")}),
              0);
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    EXPECT_TRUE(eventually([&] { return filesWithSummary(root, "Lunch").size() == 1; }))
        << "the typed line went elsewhere\n"
        << app.log().constData();
    QThread::msleep(600);  // the list showing the new event, for the picture
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/agenda-added.png")));

    // Escape clears the highlight of the new event, then closes the panel.
    EXPECT_TRUE(eventually([&] {
        xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape")});
        return app.waitForLog("Hiding panel", 500);
    })) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); })) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}

TEST_F(AgendaE2ETest, MoveToCalendarPutsTheFileInTheOtherCollection) {
    if (!CompatTools::khalInstalled()) GTEST_SKIP() << "khal is not installed";
    // "Design review" (UID "review") in Work, from ten minutes ago; Home
    // empty.
    const QDateTime now = QDateTime::currentDateTime();
    writeFixtureStore(root, now, {}, -600);
    const QString work = root + QStringLiteral("/Work");
    const QString home = root + QStringLiteral("/Home");
    ASSERT_TRUE(writeFile(work + QStringLiteral("/color"), QColor(kWorkColor).name().toLatin1() + '\n'));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(writeFile(home + QStringLiteral("/.quillet-kind"), "events\n"));
    ASSERT_EQ(uidsIn(work), QStringList{QStringLiteral("review")});

    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    const std::optional<QRect> frame = openPanel();
    ASSERT_TRUE(frame) << app.log().constData();

    // The row of the event, by its calendar's bar. The panel slides and
    // fades in: the bar is where two looks in a row find it.
    const std::optional<QPoint> bar = settledColorBar(env, *frame, kWorkColor);
    ASSERT_TRUE(bar) << "no row of the event shown\n" << app.log().constData();
    const QPoint rowPoint(bar->x() + 60, bar->y());
    ASSERT_EQ(xdotool(env, {QStringLiteral("mousemove"), QString::number(rowPoint.x()), QString::number(rowPoint.y())}),
              0);
    QThread::msleep(300);  // the row takes the pointer in before the press
    // The menu is open once the panel's look below the quick-entry field
    // (whose cursor blinks) changed and settled; on a busy machine the first
    // press may come before the row takes presses.
    const QRect below = frame->adjusted(0, 64, 0, 0);
    const QImage closed = settledLook(env, below);
    ASSERT_FALSE(closed.isNull());
    bool menuShown = false;
    for (int attempt = 0; attempt < 3 && !menuShown; ++attempt) {
        ASSERT_EQ(xdotool(env, {QStringLiteral("click"), QStringLiteral("3")}), 0);
        menuShown = eventually([&] { return settledLook(env, below) != closed; }, 4000);
    }
    ASSERT_TRUE(menuShown) << "no menu opened\n" << app.log().constData();
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/move-menu.png")));

    // Edit Event, Show in Calendar, Duplicate, Move to Calendar: the fourth
    // entry (dividers are passed over); its submenu opens on its first
    // calendar, Home.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Down")}), 0);
        QThread::msleep(100);
    }
    const QImage menuOnly = settledLook(env, below);
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Right")}), 0);
    ASSERT_TRUE(eventually([&] { return settledLook(env, below) != menuOnly; }, 8000))
        << "no submenu opened\n" << app.log().constData();
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/move-submenu.png")));
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);

    EXPECT_TRUE(eventually([&] { return uidsIn(home) == QStringList{QStringLiteral("review")}; }, 15000))
        << "Home holds " << uidsIn(home).join(", ").toStdString() << "\n"
        << app.log().constData();
    // The destination is written before the source is removed: the removal
    // may come a moment after the new file shows.
    EXPECT_TRUE(eventually([&] { return uidsIn(work).isEmpty(); }))
        << "Work still holds " << uidsIn(work).join(", ").toStdString();
    EXPECT_EQ(filesWithSummary(root, "Design review").size(), 1);
    // A script error in the menu would show in the program's output.
    EXPECT_FALSE(app.waitForLog("TypeError", 1000)) << app.log().constData();
    QThread::msleep(500);
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/move-done.png")));

    // khal reads the same folders.
    CompatTools tools(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    tools.addCalendar(QStringLiteral("work"), work);
    tools.addCalendar(QStringLiteral("home"), home);
    const QDate today = now.date();
    const QList<KhalEvent> inHome = tools.khalList(today.addDays(-1), today.addDays(1), {QStringLiteral("home")});
    ASSERT_EQ(inHome.size(), 1);
    EXPECT_EQ(inHome.first().uid, QStringLiteral("review"));
    EXPECT_EQ(inHome.first().title, QStringLiteral("Design review"));
    EXPECT_TRUE(tools.khalList(today.addDays(-1), today.addDays(1), {QStringLiteral("work")}).isEmpty());
    EXPECT_TRUE(app.isRunning());
}

TEST_F(AgendaE2ETest, AMeetingWrittenByAnotherProgramWhileThePanelIsOpenRaisesItsPill) {
    writeFixtureStore(root, QDateTime::currentDateTime(), {}, 600);
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    ASSERT_TRUE(openPanel()) << app.log().constData();

    // Started 20 s ago: a starting meeting, whose pill waits while the panel
    // is open.
    writeEventAsAnotherProgram(root + QStringLiteral("/Work"), "budget", "Budget call",
                               QDateTime::currentDateTime().addSecs(-20), "URL:https://zoom.us/j/9998887777\r\n");
    QThread::msleep(1500);  // the store notices the file; the open panel keeps the pill back
    EXPECT_EQ(shownWidth(env), 360) << "no pill over the open panel";
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/agenda-external.png")));

    xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(app.waitForLog("Hiding panel")) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return shownWidth(env) == 480; }, 10000)) << app.log().constData();
    QThread::msleep(1500);  // the pill drops and grows, for the picture
    EXPECT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), QStringLiteral("/tmp/e2e-shots/agenda-pill.png")));
}

TEST_F(AgendaE2ETest, AStoreRootRemovedAndCopiedBackWhileThePanelIsOpenIsReadAgain) {
    // A meeting that started a minute ago: the status menu offers to join it.
    writeFixtureStore(root, QDateTime::currentDateTime(), "URL:https://zoom.us/j/9998887777\r\n");
    const QString backup = QFileInfo(root).path() + QStringLiteral("/calendars-backup");
    ASSERT_TRUE(copyTree(root, backup));
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    TrayMenuProbe menu(env);
    ASSERT_TRUE(menu.waitForItem()) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return offersToJoin(menu); })) << menu.labels().join(QLatin1Char('|')).toStdString();
    const std::optional<QRect> panel = openPanel();
    ASSERT_TRUE(panel) << app.log().constData();
    const QString display = env.value(QStringLiteral("DISPLAY"));

    ASSERT_TRUE(QDir(root).removeRecursively());
    EXPECT_TRUE(eventually([&] { return !offersToJoin(menu); })) << "the removal is seen";
    QThread::msleep(500);
    EXPECT_TRUE(saveScreen(display, QStringLiteral("/tmp/e2e-shots/agenda-root-removed.png")));

    ASSERT_TRUE(copyTree(backup, root));
    EXPECT_TRUE(eventually([&] { return offersToJoin(menu); })) << "the store is read again";
    QThread::msleep(800);  // the prompt gives way to the agenda, for the picture
    EXPECT_TRUE(saveScreen(display, QStringLiteral("/tmp/e2e-shots/agenda-root-back.png")));

    // The quick entry adds to the calendar that came back.
    click(env, panel->topLeft() + QPoint(150, 33));
    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Lunch Fri 1pm")}),
              0);
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    EXPECT_TRUE(eventually([&] {
        const QStringList files = filesWithSummary(root, "Lunch");
        return files.size() == 1 && QFileInfo(files.first()).path() == root + QStringLiteral("/Work");
    })) << app.log().constData();
    EXPECT_FALSE(app.log().contains("no longer available")) << app.log().constData();
}

}  // namespace
