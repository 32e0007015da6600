// The editors in the built program on a private desktop. The reminder
// editor: a click on a reminder's row opens it, the keyboard alone changes
// its title and its due time (the time chip's list: Space, Down, Return),
// and Ctrl+Return writes both into the reminder's file, as todoman reads
// too. The event editor: a click on a repeating event's row opens it, the
// keyboard changes its title and start, the edit outlives closing and
// reopening the panel, and Ctrl+Return with "Only This Event" writes an
// override that khal reads.

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QTimeZone>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"
#include "platform/store/support/CompatTools.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");
// The list's colour, which only its reminders' circles carry on screen.
const QRgb kListColor = qRgb(0xaf, 0x52, 0xde);
// The calendar's colour, which only its events' bars carry on screen.
const QRgb kWorkColor = qRgb(0x00, 0xc8, 0x53);

void key(const QProcessEnvironment& env, const QString& keys) {
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys}), 0);
    QThread::msleep(250);
}

QImage screen(const QProcessEnvironment& env, const QString& name) {
    const QString path = QStringLiteral("/tmp/e2e-shots/") + name + QStringLiteral(".png");
    if (!saveScreen(env.value(QStringLiteral("DISPLAY")), path)) return {};
    return QImage(path);
}

// The bounds of the pixels in the list's colour inside `frame`: the ring of
// the reminder's circle.
std::optional<QRect> circleOnScreen(const QProcessEnvironment& env, const QRect& frame) {
    const QImage image = screen(env, QStringLiteral("editor-probe"));
    if (image.isNull()) return std::nullopt;
    QRect found;
    const QRect area = frame.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearColor(image.pixel(x, y), kListColor)) found |= QRect(x, y, 1, 1);
    if (found.width() < 6 || found.height() < 6 || found.width() > 30) return std::nullopt;
    return found;
}

// The reminder's due instant as its file has it (UTC, or a zone's wall time).
std::optional<QDateTime> dueInFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith("DUE")) continue;
        const qsizetype colon = line.lastIndexOf(':');
        const QString value = QString::fromLatin1(line.mid(colon + 1));
        if (value.endsWith(QLatin1Char('Z')))
            return QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toUTC().addSecs(0);
        const qsizetype tzid = line.indexOf("TZID=");
        const QTimeZone zone = tzid >= 0 ? QTimeZone(line.mid(tzid + 5, colon - tzid - 5)) : QTimeZone::systemTimeZone();
        QDateTime wall = QDateTime::fromString(value, QStringLiteral("yyyyMMdd'T'HHmmss"));
        wall.setTimeZone(zone);
        return wall;
    }
    return std::nullopt;
}

}  // namespace

TEST(EditorE2E, AReminderOpenedByAClickIsEditedByKeysAndSaved) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    const QString root = env.value(QStringLiteral("QUILLET_CALENDARS"));

    // "Call the bank", due on the hour after the next one.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime due = now.addSecs(3600 * 2);
    due.setTime(QTime(due.time().hour(), 0));
    const QString tasks = root + QStringLiteral("/Tasks");
    ASSERT_TRUE(QDir().mkpath(tasks));
    ASSERT_TRUE(writeFile(tasks + QStringLiteral("/.quillet-kind"), "reminders\n"));
    ASSERT_TRUE(writeFile(tasks + QStringLiteral("/color"), QColor(kListColor).name().toLatin1() + '\n'));
    const QString file = tasks + QStringLiteral("/bank.ics");
    ASSERT_TRUE(writeFile(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another program//EN\r\nBEGIN:VTODO\r\n"
                                "UID:bank\r\nDTSTAMP:" + icsStamp(now) + "\r\nDUE:" + icsStamp(due) +
                                    "\r\nSUMMARY:Call the bank\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"));

    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    const std::optional<QRect> frame = openPanelAtRest(app, kPanelTitle);
    ASSERT_TRUE(frame) << app.log().constData();

    // The reminder's row, by its circle; the click goes on its title, clear
    // of the circle (which would tick it).
    std::optional<QRect> circle;
    ASSERT_TRUE(eventually(
        [&] {
            const std::optional<QRect> before = circle;
            circle = circleOnScreen(env, *frame);
            return circle && circle == before;
        },
        15000))
        << "no reminder row shown\n" << app.log().constData();
    const QPoint title(circle->right() + 60, circle->center().y());
    ASSERT_EQ(xdotool(env, {QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
                            QStringLiteral("click"), QStringLiteral("1")}),
              0);
    ASSERT_TRUE(app.waitForLog("Opening reminder editor", 8000)) << app.log().constData();
    QThread::msleep(800);  // the editor slides in
    // Out of the way, so that no row or button shows its hover.
    xdotool(env, {QStringLiteral("mousemove"), QString::number(frame->left() - 100), QString::number(frame->top() + 300)});
    screen(env, QStringLiteral("editor-opened"));

    // Edit (Ctrl+E) gives the title the keyboard; a new title replaces it.
    key(env, QStringLiteral("ctrl+e"));
    key(env, QStringLiteral("ctrl+a"));
    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Call the bank back")}),
              0);
    // On to the time chip: notes, the date's box and chip, the time's box,
    // the time chip. Space opens its list on the due time; Down and Return
    // pick the next quarter hour.
    for (int i = 0; i < 5; ++i) key(env, QStringLiteral("Tab"));
    key(env, QStringLiteral("space"));
    QThread::msleep(400);
    screen(env, QStringLiteral("editor-time-list"));
    key(env, QStringLiteral("Down"));
    key(env, QStringLiteral("Return"));
    QThread::msleep(300);
    screen(env, QStringLiteral("editor-changed"));
    key(env, QStringLiteral("ctrl+Return"));

    EXPECT_TRUE(eventually([&] { return filesWithSummary(root, "Call the bank back").size() == 1; }, 15000))
        << app.log().constData();
    EXPECT_TRUE(filesWithSummary(root, "Call the bank").isEmpty());
    const std::optional<QDateTime> saved = dueInFile(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->toUTC(), due.addSecs(15 * 60)) << saved->toString(Qt::ISODate).toStdString();
    QThread::msleep(600);
    screen(env, QStringLiteral("editor-saved"));

    if (CompatTools::todomanInstalled()) {
        CompatTools tools(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        tools.setTaskLists(root + QStringLiteral("/*"));
        const QList<TodoEntry> listed = tools.todomanList();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed.first().summary, QStringLiteral("Call the bank back"));
        EXPECT_EQ(listed.first().due, due.addSecs(15 * 60).toSecsSinceEpoch());
    }
    EXPECT_FALSE(app.waitForLog("TypeError", 500)) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}

TEST(EditorE2E, ARepeatingEventOpenedByAClickIsEditedByKeysAndSavedForThisOccurrence) {
    if (!CompatTools::khalInstalled()) GTEST_SKIP() << "khal is not installed";
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    const QString root = env.value(QStringLiteral("QUILLET_CALENDARS"));

    // "Standup" every day for three days, from the hour after the next one.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime start = now.addSecs(3600 * 2);
    start.setTime(QTime(start.time().hour(), 0));
    const QString work = root + QStringLiteral("/Work");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/.quillet-kind"), "events\n"));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/color"), QColor(kWorkColor).name().toLatin1() + '\n'));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/standup.ics"),
                          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another program//EN\r\nBEGIN:VEVENT\r\n"
                          "UID:standup\r\nDTSTAMP:" + icsStamp(now) + "\r\nDTSTART:" + icsStamp(start) + "\r\nDTEND:" +
                              icsStamp(start.addSecs(1800)) +
                              "\r\nRRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:Standup\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));

    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    ASSERT_TRUE(openPanelWithHotKey(app, kPanelTitle)) << app.log().constData();
    std::optional<QRect> first;
    ASSERT_TRUE(eventually([&] { return bool(first = windowFrame(env, kPanelTitle)); }));
    const std::optional<QRect> frame = restingFrame(env, kPanelTitle, first->top());
    ASSERT_TRUE(frame);

    // The first occurrence's row, by its calendar's bar.
    const std::optional<QPoint> bar = settledColorBar(env, *frame, kWorkColor);
    ASSERT_TRUE(bar) << "no row of the event shown\n" << app.log().constData();
    ASSERT_EQ(xdotool(env, {QStringLiteral("mousemove"), QString::number(bar->x() + 60), QString::number(bar->y()),
                            QStringLiteral("click"), QStringLiteral("1")}),
              0);
    ASSERT_TRUE(app.waitForLog("Opening event editor", 8000)) << app.log().constData();
    QThread::msleep(800);  // the editor slides in
    xdotool(env, {QStringLiteral("mousemove"), QString::number(frame->left() - 100), QString::number(frame->top() + 300)});
    screen(env, QStringLiteral("event-editor-opened"));

    // A new title; then Tab on past the location, the all-day box and the
    // start's day chip to its time chip, whose list moves the start a
    // quarter hour on.
    key(env, QStringLiteral("ctrl+e"));
    key(env, QStringLiteral("ctrl+a"));
    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Planning")}),
              0);
    for (int i = 0; i < 4; ++i) key(env, QStringLiteral("Tab"));
    key(env, QStringLiteral("space"));
    QThread::msleep(400);
    key(env, QStringLiteral("Down"));
    key(env, QStringLiteral("Return"));
    QThread::msleep(300);
    screen(env, QStringLiteral("event-editor-changed"));

    // Closing and opening the panel keeps the editor and its edit.
    key(env, QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(app.waitForLog("Hiding panel")) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); }));
    key(env, QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(app.waitForLogCount("Showing panel", 2)) << app.log().constData();
    ASSERT_TRUE(eventually([&] { return windowMapped(env, kPanelTitle); }));
    QThread::msleep(600);
    screen(env, QStringLiteral("event-editor-reopened"));
    EXPECT_EQ(app.log().count("Opening event editor"), 1) << "the same editor, not a new one";

    // Save: the event repeats, so the question comes; from the title, Tab
    // goes round the header to the question bar's close button and then to
    // "Only This Event".
    key(env, QStringLiteral("ctrl+e"));
    key(env, QStringLiteral("ctrl+Return"));
    QThread::msleep(600);
    screen(env, QStringLiteral("event-editor-question"));
    for (int i = 0; i < 5; ++i) key(env, QStringLiteral("Tab"));
    key(env, QStringLiteral("space"));

    CompatTools tools(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    tools.addCalendar(QStringLiteral("work"), work);
    const QDate from = start.toLocalTime().date();
    QList<KhalEvent> listed;
    EXPECT_TRUE(eventually(
        [&] {
            listed = tools.khalList(from, from.addDays(3));
            return listed.size() == 3 && listed.first().title == QStringLiteral("Planning");
        },
        15000))
        << app.log().constData();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].title, QStringLiteral("Planning"));
    EXPECT_EQ(listed[0].start, tools.khalTime(start.addSecs(15 * 60)));
    EXPECT_EQ(listed[1].title, QStringLiteral("Standup"));
    EXPECT_EQ(listed[1].start, tools.khalTime(start.addDays(1)));
    EXPECT_EQ(listed[2].title, QStringLiteral("Standup"));
    QThread::msleep(600);
    screen(env, QStringLiteral("event-editor-saved"));
    EXPECT_FALSE(app.waitForLog("TypeError", 500)) << app.log().constData();
    EXPECT_TRUE(app.isRunning());
}
