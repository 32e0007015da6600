// Shows an onboarding window on the display it is given, with activation
// "on" or "off" (the first argument), prints "window <id>" and waits to be
// ended.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimeZone>
#include <cstdio>

#include "kit/onboarding/OnboardingWindow.h"
#include "platform/app/FakeTime.h"

using namespace quillet;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool activate = argc > 1 && qstrcmp(argv[1], "on") == 0;
    QQmlEngine engine;
    FakeTime time(QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()));
    OnboardingWindow onboarding(OnboardingWindow::Services{engine, time, nullptr});
    onboarding.show(activate, {}, [&](const OnboardingWindow::Close&) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nRectangle { implicitWidth: 320; implicitHeight: 240; color: \"teal\" }", QUrl());
        return qobject_cast<QQuickItem*>(component.create());
    });
    std::printf("window %llu\n", static_cast<unsigned long long>(onboarding.window()->winId()));
    std::fflush(stdout);
    return app.exec();
}
