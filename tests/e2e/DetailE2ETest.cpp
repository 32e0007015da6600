// The event detail in the built program on a private desktop: an invitation
// (tests/fixtures/detail/invitation.ics) opens by a click on its row into
// its detail; a click on its notes' javascript: anchor opens nothing and
// leaves the panel; Join closes the panel and hands the meeting's address to
// the desktop's https handler, a script of the test's own.

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

const QString kPanelTitle = QStringLiteral("^Quillet$");
// The calendar's colour: the agenda row's bar and the join button's fill.
const QRgb kWorkColor = qRgb(0x00, 0xc8, 0x53);
// The links' colour on the light panel.
const QRgb kLinkColor = qRgb(0x00, 0x7a, 0xff);

void click(const QProcessEnvironment& env, const QPoint& at) {
    ASSERT_EQ(xdotool(env, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")}),
              0);
}

// The leftmost point of the lowest row of the screen inside `frame` that
// shows the links' colour (the underline of the panel's last link).
std::optional<QPoint> lowestLink(const QImage& image, const QRect& frame) {
    const QRect area = frame.intersected(image.rect());
    for (int y = area.bottom(); y >= area.top(); --y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearColor(image.pixel(x, y), kLinkColor)) return QPoint(x, y);
    return std::nullopt;
}

// The file the https handler writes the addresses it is given into.
QString handledURLs(const QProcessEnvironment& env) {
    return env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/opened-urls");
}

// A browser of the test's own, the desktop's handler for http and https.
void installBrowser(const QProcessEnvironment& env) {
    const QString script = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QStringLiteral("/test-browser");
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + handledURLs(env).toUtf8() + "'\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString apps = env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(apps));
    ASSERT_TRUE(writeFile(apps + QStringLiteral("/test-browser.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Test Browser\nExec=" + script.toUtf8() +
                              " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"));
    ASSERT_TRUE(writeFile(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n"
                          "x-scheme-handler/http=test-browser.desktop\n"));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(DetailE2E, AnInvitationOpensByClickAndJoinsThroughTheDesktopsHandler) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    installBrowser(env);

    // The invitation, in 40 minutes for an hour: no meeting alert yet.
    QFile fixture(QStringLiteral(QUILLET_FIXTURES_DIR "/detail/invitation.ics"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray ics = fixture.readAll();
    ics.replace("@START@", icsStamp(now.addSecs(40 * 60)))
        .replace("@END@", icsStamp(now.addSecs(100 * 60)))
        .replace("@STAMP@", icsStamp(now.addDays(-1)));
    const QString work = env.value(QStringLiteral("QUILLET_CALENDARS")) + QStringLiteral("/Work");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/.quillet-kind"), "events\n"));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/color"), QColor(kWorkColor).name().toLatin1() + '\n'));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/invitation.ics"), ics));

    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    const std::optional<QRect> frame = openPanelAtRest(app, kPanelTitle);
    ASSERT_TRUE(frame) << app.log().constData();

    // The row, by its calendar's bar, where two looks in a row find it.
    const std::optional<QPoint> bar = settledColorBar(env, *frame, kWorkColor);
    ASSERT_TRUE(bar) << "no row of the invitation shown\n" << app.log().constData();
    click(env, QPoint(bar->x() + 60, bar->y()));
    ASSERT_TRUE(app.waitForLog("Opening event detail", 8000)) << app.log().constData();
    QThread::msleep(800);  // the detail slides in
    // Out of the way, so that no link or button shows its hover.
    xdotool(env, {QStringLiteral("mousemove"), QString::number(frame->left() - 100), QString::number(frame->top() + 300)});
    QThread::msleep(300);
    const QString shot = QStringLiteral("/tmp/e2e-shots/detail-invitation.png");
    ASSERT_TRUE(saveScreen(env.value(QStringLiteral("DISPLAY")), shot));
    const QImage detail(shot);

    // The notes end on the line of the javascript: anchor, whose label is
    // plain text, and the link after it: a click on the label opens
    // nothing, not even a refusal, and the panel stays.
    const std::optional<QPoint> lastLink = lowestLink(detail, *frame);
    ASSERT_TRUE(lastLink) << "no link shown";
    click(env, QPoint(frame->left() + 30, lastLink->y() - 5));
    QThread::msleep(1500);
    EXPECT_FALSE(QFileInfo::exists(handledURLs(env))) << readAll(handledURLs(env)).constData();
    EXPECT_FALSE(app.log().contains("Refused to open")) << app.log().constData();
    EXPECT_TRUE(windowMapped(env, kPanelTitle));
    EXPECT_FALSE(app.log().contains("Hiding panel")) << app.log().constData();

    // The link beside it on that line opens in the browser; the panel stays.
    click(env, QPoint(lastLink->x() + 8, lastLink->y() - 5));
    EXPECT_TRUE(eventually([&] { return readAll(handledURLs(env)) == "https://docs.example.com/review\n"; }, 8000))
        << readAll(handledURLs(env)).constData() << app.log().constData();
    EXPECT_TRUE(windowMapped(env, kPanelTitle));
    EXPECT_FALSE(app.log().contains("Hiding panel")) << app.log().constData();

    // Join, the button in the calendar's colour: the panel closes and the
    // browser gets the meeting.
    const std::optional<QPoint> join = colorBar(env, *frame, kWorkColor);
    ASSERT_TRUE(join) << "no join button shown";
    click(env, QPoint(frame->center().x(), join->y()));
    EXPECT_TRUE(app.waitForLog("Hiding panel", 5000)) << app.log().constData();
    EXPECT_TRUE(eventually([&] { return readAll(handledURLs(env)).contains("https://meet.google.com/abc-defg-hij"); },
                           8000))
        << readAll(handledURLs(env)).constData() << app.log().constData();
    EXPECT_EQ(readAll(handledURLs(env)).count('\n'), 2) << readAll(handledURLs(env)).constData();
    EXPECT_TRUE(eventually([&] { return !windowMapped(env, kPanelTitle); }));
    EXPECT_TRUE(app.isRunning());
}
