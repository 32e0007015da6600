// Entry point of the Quillet tray program.

#include <QGuiApplication>
#include <cstdio>

#include "platform/log/Log.h"

int main(int argc, char** argv) {
    // Without a display there is no tray and no panel to show: say so plainly
    // instead of letting the platform plugin abort.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("quillet: no display (DISPLAY is not set); Quillet needs a graphical session\n", stderr);
        return 1;
    }
    // Quillet runs under X11 (XWayland on Wayland sessions): the tray anchor,
    // global hot keys and window placement need it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

    QGuiApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    static const quillet::log::Logger log(quillet::log::kAppSubsystem, "App");
    log.notice("Launching %s", quillet::log::pub(QStringLiteral("Quillet")));
    return app.exec();
}
