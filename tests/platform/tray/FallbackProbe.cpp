// A small program for the fallback test: a tray item in a QApplication on
// the X display it is given, with no session bus, so that it must use an
// XEmbed icon. It reports on stdout, one line each:
//   fallback <0|1>
//   anchor <x> <y> <width> <height>     (when the icon's place changes)
//   activated <x> <y> <modifiers>
//   context <x> <y>
//   menu-shown

#include <QApplication>
#include <QDBusConnection>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "platform/tray/TrayItem.h"

using namespace quillet;

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TrayItem item(QStringLiteral("com.fernhollow.Quillet"), QDBusConnection(QStringLiteral("none")));
    item.setName(QStringLiteral("Quillet"));
    item.setTitle(QStringLiteral("<b>Standup</b> in 5 min"));
    item.setIcon(
        TrayIcon::fromPainter([](QPainter& p, const QSize& size) { p.fillRect(QRect(QPoint(), size), Qt::red); }));
    TrayMenu menu;
    menu.setItems({TrayMenuItem::action(QStringLiteral("Quit Quillet"), [] { QCoreApplication::quit(); })});
    item.setMenu(&menu);

    QObject::connect(&item, &TrayItem::usingFallbackChanged,
                     [](bool fallback) { say(QStringLiteral("fallback %1").arg(fallback ? 1 : 0)); });
    QObject::connect(&item, &TrayItem::activated, [](QPoint point, Qt::KeyboardModifiers modifiers) {
        say(QStringLiteral("activated %1 %2 %3").arg(point.x()).arg(point.y()).arg(int(modifiers)));
    });
    QObject::connect(&item, &TrayItem::contextMenuRequested,
                     [](QPoint point) { say(QStringLiteral("context %1 %2").arg(point.x()).arg(point.y())); });
    QObject::connect(&item, &TrayItem::menuAboutToShow, [] { say(QStringLiteral("menu-shown")); });

    QRect last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto anchor = item.anchor();
        if (!anchor || anchor->source != TrayAnchor::Source::IconGeometry || anchor->geometry == last) return;
        last = anchor->geometry;
        say(QStringLiteral("anchor %1 %2 %3 %4").arg(last.x()).arg(last.y()).arg(last.width()).arg(last.height()));
    });
    poll.start(50);
    return app.exec();
}
