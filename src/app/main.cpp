// Entry point of the Quillet tray program.

#include <xcb/xcb.h>

#include <QApplication>
#include <cstdio>

#include <QtQml/qqmlextensionplugin.h>

#include "app/AfterUpdate.h"
#include "app/AppDelegate.h"
#include "app/BrokenPipe.h"
#include "kit/SingleInstance.h"
#include "platform/windowing/StartupNotification.h"
#include "platform/log/Log.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)

namespace {

// Quillet needs an X11 display (XWayland on Wayland sessions) for its tray
// anchor, global hot keys and panel placement. Without one, say so in one line
// and exit 1 instead of letting the platform plugin abort.
bool displayReachable(QByteArray* reason) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb") return true;  // offscreen runs, for example
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        *reason = "no display (DISPLAY is not set)";
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0) {
        *reason = "cannot open display " + qgetenv("DISPLAY");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The log goes to the standard error this copy was given, which may
    // outlive its reader (after an update it is the old copy's).
    quillet::surviveBrokenPipes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QByteArray reason;
    if (!displayReachable(&reason)) {
        std::fprintf(stderr, "quillet: %s; Quillet needs a graphical X11 session\n", reason.constData());
        return 1;
    }

    // The launcher's startup notification, which Qt takes out of the
    // environment as the application starts: a copy that hands over to the
    // running one passes it on.
    const QByteArray startupId = qgetenv(quillet::StartupNotification::kEnvironmentVariable);

    // A QApplication, not a QGuiApplication: the XEmbed tray fallback
    // (QSystemTrayIcon) needs Qt Widgets.
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    static const quillet::log::Logger log(quillet::log::kAppSubsystem, "App");

    // Started by the update engine: the old version is quitting; wait for it,
    // so that the guard below does not hand over to it.
    if (const std::optional<qint64> previous = quillet::afterUpdateProcessId(app.arguments())) {
        if (!quillet::waitForProcessToEnd(*previous, std::chrono::seconds(10), std::chrono::milliseconds(50))) {
            log.error("The previous version (process %lld) is still running", *previous);
        }
    }

    // Only one copy runs: a later one hands over to it and ends here.
    quillet::SingleInstance::enforce(startupId);
    log.notice("Launching %s", quillet::log::pub(QStringLiteral("Quillet")));

    quillet::AppDelegate delegate;
    delegate.launch(app.arguments());
    return app.exec();
}
