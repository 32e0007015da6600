// A meeting alert in a program of its own on a real X display: a meeting
// starts at once, so the pill's window shows. Prints "window <id>" once the
// window is exposed, then waits to be ended.

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "MeetingAlertFakes.h"
#include "app/MeetingAlertWindow.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AppPlugin)

int main(int argc, char** argv) {
    using namespace quillet;
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(QStringLiteral("preferences.json")));
    registerDefaults(defaults);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    FakeTime time(test::tenOClock());
    test::FakeModel model;
    model.setNow(time.now());
    model.setEvents({test::meetingAt(QStringLiteral("Standup"), QTime(10, 0))});
    test::RecordingFeedback feedback;

    // The tray item in the middle of the top edge.
    const auto anchor = [] { return std::optional(PanelAnchor::at(QPointF(640, 0))); };
    MeetingAlertController controller(model, defaults, time, feedback, MeetingAlertWindow::factory(engine, anchor));
    auto* window = dynamic_cast<MeetingAlertWindow*>(controller.panel());
    if (!window) {
        std::printf("no window\n");
        return 1;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window->isExposed()) return;
        poll.stop();
        // Let the pill grow before the shape is read.
        QTimer::singleShot(1500, [window] {
            std::printf("window %llu\n", static_cast<unsigned long long>(window->winId()));
            std::fflush(stdout);
        });
    });
    poll.start(20);
    return app.exec();
}
