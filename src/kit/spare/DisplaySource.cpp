/*
 * Reads the screens and the pointer from Qt at each call and merges the events that can move
 * windows into one `changed` signal without details. Nothing measured is cached, so a listener has
 * to ask again after the signal to learn what differs.
 */
#include "kit/spare/DisplaySource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/app/Scheduler.h"
#include "platform/windowing/CurrentDesktopWatcher.h"

namespace quillet {

DesktopDisplays::DesktopDisplays(Scheduler* scheduler, QObject* parent)
    : DisplaySource(parent), desktops_(new CurrentDesktopWatcher(this)) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // Followed before the signal, so later changes of the new screen are reported too. Nothing
        // undoes this on removal: the connections end with the QScreen.
        follow(screen);
        emit changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &DisplaySource::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &DisplaySource::changed);
    // screenAdded tells only of later arrivals; the screens already present are followed here.
    for (QScreen* screen : QGuiApplication::screens()) follow(screen);
    connect(desktops_, &CurrentDesktopWatcher::currentDesktopChanged, this, &DisplaySource::changed);
    // The scheduler's wall clock jumps when the machine wakes (and when the
    // clock is set, which costs one needless measurement).
    if (scheduler) connect(scheduler, &Scheduler::wallClockChanged, this, &DisplaySource::changed);
}

DesktopDisplays::~DesktopDisplays() = default;

void DesktopDisplays::follow(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &DisplaySource::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &DisplaySource::changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &DisplaySource::changed);
}

DisplayInfo DesktopDisplays::describe(const QScreen& screen) {
    DisplayInfo info;
    info.name = screen.name();
    info.frame = screen.geometry();
    info.visible = screen.availableGeometry();
    info.scale = screen.devicePixelRatio();
    // A rate of 1 or less is taken as unknown and becomes 60; 59.94 stays as it is.
    info.refreshRate = screen.refreshRate() > 1 ? screen.refreshRate() : 60;
    return info;
}

QList<DisplayInfo> DesktopDisplays::displays() const {
    QList<DisplayInfo> all;
    // Qt lists the primary screen first, which gives the order that `displays` promises.
    for (const QScreen* screen : QGuiApplication::screens()) all.append(describe(*screen));
    return all;
}

std::optional<DisplayInfo> DesktopDisplays::mainDisplay() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return describe(*primary);
}

QPointF DesktopDisplays::pointerLocation() const { return QCursor::pos(); }

}  // namespace quillet
