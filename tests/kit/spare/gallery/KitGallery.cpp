// The spare kit's gallery: each of the kit's spare components at work in a
// page of its own, for a developer to look at and for the tests that drive
// it on a private display (with --commands: commands on standard input,
// reports on standard output). Built with the tests; never installed, and
// nothing in Quillet starts it.
//
//   kit-gallery [--page overlay|screens|store|snap|surface|number] [--commands]

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "GalleryOverlay.h"
#include "GalleryReport.h"
#include "GalleryScreens.h"
#include "GallerySnap.h"
#include "GalleryStore.h"
#include "GalleryTransient.h"
#include "kit/MotionSingleton.h"
#include "kit/spare/DisplaySource.h"
#include "platform/app/Clock.h"
#include "platform/app/SystemScheduler.h"
#include "support/ProbeCommands.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SparePlugin)

int main(int argc, char** argv) {
    using namespace quillet;
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("kit-gallery"));
    QCommandLineParser parser;
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("The page to open on."),
                                  QStringLiteral("name"));
    const QCommandLineOption commands(QStringLiteral("commands"), QStringLiteral("Read commands, write reports."));
    parser.addOptions({page, commands});
    parser.addHelpOption();
    parser.process(app);
    gallery::enableReports(parser.isSet(commands));

    SystemClock clock;
    SystemScheduler::Sources sources;
    // The gallery needs no system bus; the machine's sleep is of no interest.
    sources.watchSleep = false;
    SystemScheduler scheduler(clock, sources);
    DesktopDisplays displays(&scheduler);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));

    GalleryOverlay overlay(engine, displays, scheduler);
    GalleryScreens screens(displays);
    GalleryStore store;
    GallerySnap snap(engine, displays, scheduler, clock);
    GalleryTransient surface(scheduler);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/KitGallery/Gallery.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({
        {QStringLiteral("overlay"), QVariant::fromValue(&overlay)},
        {QStringLiteral("screens"), QVariant::fromValue(&screens)},
        {QStringLiteral("store"), QVariant::fromValue(&store)},
        {QStringLiteral("snap"), QVariant::fromValue(&snap)},
        {QStringLiteral("surface"), QVariant::fromValue(&surface)},
        {QStringLiteral("initialPage"), parser.value(page)},
    }));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        qCritical("%s", qPrintable(component.errorString()));
        return 1;
    }
    QObject::connect(window, &QWindow::visibleChanged, &app, [window] {
        if (!window->isVisible()) QCoreApplication::quit();
    });

    std::unique_ptr<test::ProbeCommands> reader;
    if (parser.isSet(commands)) {
        reader = std::make_unique<test::ProbeCommands>([&](const QStringList& words) {
            const QString& what = words.first();
            const auto number = [&](int i) { return i < words.size() ? words[i].toInt() : 0; };
            if (what == QLatin1String("overlay")) {
                overlay.setInput(number(1));
                overlay.setPlacement(number(2));
                // The overlay page tells where its anchor button is.
                QMetaObject::invokeMethod(window, "command",
                                          Q_ARG(QVariant, QVariant(QStringList{QStringLiteral("overlay-anchor")})));
                overlay.show();
                scheduler.after(std::chrono::milliseconds(300), [&overlay] { overlay.reportPlacement(); });
            } else if (what == QLatin1String("overlay-fade")) {
                overlay.fadeOut();
            } else if (what == QLatin1String("overlay-fade-show")) {
                overlay.fadeOutThenShow(number(1));
            } else if (what == QLatin1String("overlay-hide")) {
                overlay.hide();
            } else if (what == QLatin1String("snap-open")) {
                snap.openWindow();
            } else if (what == QLatin1String("reduce-motion")) {
                MotionSingleton::instance()->setReducedMotion(words.value(1) == QLatin1String("on"));
            } else if (what == QLatin1String("quit")) {
                QCoreApplication::quit();
            } else {
                // Page-level commands: the page, the store, the number, the surface.
                QMetaObject::invokeMethod(window, "command", Q_ARG(QVariant, QVariant(words)));
            }
        });
        QMetaObject::invokeMethod(
            window, [window] { gallery::report(QStringLiteral("gallery %1").arg(window->winId())); },
            Qt::QueuedConnection);
    }
    return app.exec();
}
