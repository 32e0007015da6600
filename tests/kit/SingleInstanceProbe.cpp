// A stand-in for the program in the single-instance tests: it runs the guard
// as the program does at launch. A copy that may run prints "running" and
// then "reopen" for each re-open request (with the startup identifier the
// request carried); it ends after as many requests as
// its first argument says (or after 15 s). With a second argument it instead
// ends that many milliseconds after "running" without reading a request, as
// a copy does that is quitting. A copy that hands over ends inside the guard
// with status 0 and prints nothing.

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "kit/SingleInstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int reopensToWaitFor = argc > 1 ? std::atoi(argv[1]) : 1;

    quillet::SingleInstance::enforce(qgetenv("DESKTOP_STARTUP_ID"));

    std::printf("running\n");
    std::fflush(stdout);
    if (argc > 2) {
        QThread::msleep(unsigned(std::atoi(argv[2])));
        return 0;
    }
    int reopens = 0;
    QObject::connect(&quillet::SingleInstance::shared(), &quillet::SingleInstance::reopenRequested,
                     [&](const QByteArray& startupId) {
        if (startupId.isEmpty()) std::printf("reopen\n");
        else std::printf("reopen %s\n", startupId.constData());
        std::fflush(stdout);
        if (++reopens >= reopensToWaitFor) QCoreApplication::exit(0);
    });
    QTimer::singleShot(15000, [] { QCoreApplication::exit(3); });
    return app.exec();
}
