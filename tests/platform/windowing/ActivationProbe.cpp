// Two windows of a program of its own on an X display, for the windowing
// tests: it shows "Probe A" and "Probe B", prints their ids, and then runs
// the commands it reads, one a line:
//   stacking            prints "stacking <id> <id> ..." (bottom to top)
//   activate A|B <time> asks the window manager to activate the window
//   identify A|B <id>   records the startup identifier on the window
//   end <id>            ends the launch of that identifier
// Each command is answered with "ok" (after its reply, for `stacking`).

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

#include "platform/windowing/StartupNotification.h"
#include "platform/windowing/X11DesktopState.h"
#include "support/ProbeCommands.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QWindow a;
    QWindow b;
    a.setTitle(QStringLiteral("Probe A"));
    b.setTitle(QStringLiteral("Probe B"));
    a.setGeometry(100, 100, 200, 150);
    b.setGeometry(400, 100, 200, 150);
    a.show();
    b.show();
    // A busy machine may take its time to map them, and a window manager
    // that is still starting may drop a request to map: it is asked again.
    const bool shown = QTest::qWaitFor(
        [&, polls = 0]() mutable {
            for (QWindow* window : {&a, &b}) {
                if (window->isExposed() || ++polls % 40 != 0) continue;
                window->hide();
                window->show();
            }
            return a.isExposed() && b.isExposed();
        },
        30000);
    if (!shown) {
        std::fprintf(stderr, "activation_probe: the windows were not shown\n");
        return 2;
    }
    b.requestActivate();
    std::printf("windows %llu %llu\n", static_cast<unsigned long long>(a.winId()),
                static_cast<unsigned long long>(b.winId()));
    std::fflush(stdout);

    quillet::test::ProbeCommands commands([&](const QStringList& words) {
        QWindow& window = words.value(1) == QLatin1String("A") ? a : b;
        if (words.value(0) == QLatin1String("stacking")) {
            QString line = QStringLiteral("stacking");
            for (const WId id : quillet::clientStacking()) line += QLatin1Char(' ') + QString::number(quint64(id));
            quillet::test::answer(line);
        } else if (words.value(0) == QLatin1String("activate")) {
            quillet::requestActivation(window, words.value(2).toUInt());
        } else if (words.value(0) == QLatin1String("identify")) {
            quillet::StartupNotification::setWindowIdentifier(window, words.value(2).toUtf8());
        } else if (words.value(0) == QLatin1String("end")) {
            quillet::StartupNotification::end(words.value(1).toUtf8());
        }
        quillet::test::answer(QStringLiteral("ok"));
    });
    return app.exec();
}
