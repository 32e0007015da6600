// The windowing layer's X11 calls in a program of its own on a private
// display. It maps a managed window "probe-a", kept off the taskbar and
// pager, and an override-redirect window "probe-b" over it, prints
// "ready <a> <b>" (their ids), reports "desktop <n>" whenever the shown
// desktop changes, and answers these commands:
//   shape x y w h [x y w h ...]   B takes input only there   → "shaped"
//   shape                         B takes no input at all    → "shaped"
//   unshape                       B takes input everywhere   → "shaped"
//   below                         B directly below A's frame → "frame <id>"
//   raise                         B on top                   → "raised"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegion>
#include <QTimer>

#include "platform/windowing/CurrentDesktopWatcher.h"
#include "platform/windowing/X11DesktopState.h"
#include "platform/windowing/X11Stacking.h"
#include "platform/windowing/X11WindowShape.h"
#include "support/ProbeCommands.h"

namespace {

class Plain : public QRasterWindow {
public:
    explicit Plain(QColor color) : color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), color_); }

private:
    QColor color_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace quillet;
    using test::answer;
    QGuiApplication app(argc, argv);

    Plain a(Qt::darkCyan);
    a.setTitle(QStringLiteral("probe-a"));
    a.setGeometry(100, 100, 300, 200);
    Plain b(Qt::darkRed);
    b.setTitle(QStringLiteral("probe-b"));
    b.setFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    b.setGeometry(150, 150, 200, 100);

    a.create();
    markOffTaskbarAndPager(a);
    a.show();
    CurrentDesktopWatcher desktops;
    QObject::connect(&desktops, &CurrentDesktopWatcher::currentDesktopChanged,
                     [&desktops] { answer(QStringLiteral("desktop %1").arg(desktops.currentDesktop())); });

    // B maps once A is on the screen, and so stands above it. A window
    // manager that is still starting may drop the request to map A: it is
    // asked again.
    QTimer ready;
    ready.setInterval(50);
    int polls = 0;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!a.isExposed()) {
            if (++polls % 40 == 0) {
                a.hide();
                a.show();
            }
            return;
        }
        if (!b.isVisible()) b.show();
        if (!b.isExposed()) return;
        ready.stop();
        answer(QStringLiteral("ready %1 %2").arg(a.winId()).arg(b.winId()));
    });
    ready.start();

    test::ProbeCommands commands([&](const QStringList& words) {
        const QString& what = words.first();
        if (what == QLatin1String("shape")) {
            QRegion region;
            for (int i = 1; i + 3 < words.size(); i += 4) {
                region += QRect(words[i].toInt(), words[i + 1].toInt(), words[i + 2].toInt(), words[i + 3].toInt());
            }
            setInputShape(b, region);
            answer(QStringLiteral("shaped"));
        } else if (what == QLatin1String("unshape")) {
            clearInputShape(b);
            answer(QStringLiteral("shaped"));
        } else if (what == QLatin1String("below")) {
            restackBelow(b, a);
            answer(QStringLiteral("frame %1").arg(x11FrameWindow(a)));
        } else if (what == QLatin1String("raise")) {
            b.raise();
            answer(QStringLiteral("raised"));
        }
    });
    return app.exec();
}
