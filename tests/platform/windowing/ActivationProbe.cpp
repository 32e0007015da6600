// Two windows of a program of its own on an X display, for the windowing
// tests: it shows "Probe A" and "Probe B", prints their ids, and then runs
// the commands it reads, one a line:
//   stacking            prints "stacking <id> <id> ..." (bottom to top)
//   activate A|B <time> asks the window manager to activate the window
//   identify A|B <id>   records the startup identifier on the window
//   end <id>            ends the launch of that identifier
// Each command is answered with "ok" (after its reply, for `stacking`).

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

#include "platform/windowing/StartupNotification.h"
#include "platform/windowing/X11DesktopState.h"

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

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, got);
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            QWindow& window = words.value(1) == "A" ? a : b;
            if (words.value(0) == "stacking") {
                QByteArray line("stacking");
                for (const WId id : quillet::clientStacking()) line += ' ' + QByteArray::number(quint64(id));
                std::printf("%s\n", line.constData());
            } else if (words.value(0) == "activate") {
                quillet::requestActivation(window, words.value(2).toUInt());
            } else if (words.value(0) == "identify") {
                quillet::StartupNotification::setWindowIdentifier(window, words.value(2));
            } else if (words.value(0) == "end") {
                quillet::StartupNotification::end(words.value(1));
            }
            std::printf("ok\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
