// A meeting alert in a program of its own on a real X display: a meeting
// starts at once, so the pill's window shows. Once the window is exposed it
// prints "window <id>" and "join <x> <y>" (the Join button's centre on the
// screen), then "action <what>" for each call the pill makes of the model,
// and waits to be ended.

#include <QGuiApplication>
#include <QQuickItem>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "app/alerts/MeetingAlertFakes.h"
#include "app/alerts/MeetingAlertWindow.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)

namespace {

QQuickItem* findJoin(QQuickItem* item) {
    if (item->objectName() == QLatin1String("meetingPillJoin")) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findJoin(child)) return found;
    }
    return nullptr;
}

}  // namespace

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
            if (QQuickItem* join = findJoin(window->contentItem())) {
                const QPoint centre = window->mapToGlobal(
                    join->mapToScene(QPointF(join->width() / 2, join->height() / 2)).toPoint());
                std::printf("join %d %d\n", centre.x(), centre.y());
            }
            std::fflush(stdout);
        });
    });
    poll.start(20);
    QTimer actions;
    qsizetype reported = 0;
    QObject::connect(&actions, &QTimer::timeout, [&] {
        for (; reported < model.actions.size(); ++reported) {
            std::printf("action %s\n", qPrintable(model.actions[reported]));
        }
        std::fflush(stdout);
    });
    actions.start(20);
    return app.exec();
}
