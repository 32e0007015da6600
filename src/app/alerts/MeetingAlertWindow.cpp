/*
 * Shows the meeting pill in a small clear window and keeps that window placed and cut to the
 * pill's shape. The constructor sets the window flags, loads the QML pill and connects two kinds
 * of change: the pill's own geometry recuts the mask, and a change of the screens goes to the
 * controller as anchorMoved(). Positioning is separate from showing: place() moves the window and
 * returns the alignment the pill should take inside it, while orderFront() and orderOut() only
 * show, raise and hide.
 */
#include "app/alerts/MeetingAlertWindow.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/alerts/MeetingPillPlacement.h"
#include "platform/log/Log.h"
#include "platform/windowing/X11DesktopState.h"

namespace quillet {
namespace {

const log::Logger& alertLog() {
    static const log::Logger logger(log::kAppSubsystem, "MeetingAlert");
    return logger;
}

// A capsule (or circle) filling `rect`.
QRegion capsule(const QRect& rect) {
    // On a wide rectangle two end circles are joined by a bar between their centres. For 200 × 40
    // at the origin d is 40, the circles start at x 0 and 160, and the bar covers 20 to 180.
    // QRect::right() is left + width - 1, hence the + 1.
    if (rect.isEmpty()) return {};
    const int d = std::min(rect.width(), rect.height());
    QRegion region(QRect(rect.topLeft(), QSize(d, d)), QRegion::Ellipse);
    region += QRegion(QRect(rect.right() + 1 - d, rect.top(), d, d), QRegion::Ellipse);
    if (rect.width() > d) region += QRect(rect.left() + d / 2, rect.top(), rect.width() - d, d);
    if (rect.height() > d) region += QRect(rect.left(), rect.top() + d / 2, d, rect.height() - d);
    return region;
}

}  // namespace

MeetingAlertWindow::MeetingAlertWindow(MeetingAlertController& controller, QQmlEngine& engine, AnchorSource anchor)
    : controller_(controller), anchor_(std::move(anchor)) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::NoDropShadowWindowHint);
    // Mapped without asking for activation, so the window manager does not
    // hand it the focus either.
    setProperty("_q_showWithoutActivating", true);
    setColor(Qt::transparent);
    // The clear colour needs an alpha channel in the surface, and the format counts only if set
    // before the platform window is created.
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    const QSize size = kMeetingAlertWindowSize.toSize();
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);
    setTitle(QStringLiteral("Quillet"));

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Quillet/App/Alerts/MeetingPill.qml")));
    QObject* made = component.createWithInitialProperties({{QStringLiteral("alert"), QVariant::fromValue(&controller)}});
    if (auto* item = qobject_cast<QQuickItem*>(made)) {
        // pill_ deletes the item, so the QML engine's garbage collector must not.
        QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
        pill_.reset(item);
        pill_->setParentItem(contentItem());
        pill_->setSize(QSizeF(size));
        // Two lookups: the pill's "surface" is an item whose own "surface" is the frame that gives
        // the outline. If either is missing, surfaceFrame_ stays null and pillRegion() is empty.
        if (auto* surfaceItem = pill_->property("surface").value<QQuickItem*>()) {
            surfaceFrame_ = surfaceItem->property("surface").value<QQuickItem*>();
        }
    } else {
        delete made;
        alertLog().error("Meeting pill failed to load: %s", log::pub(component.errorString()));
    }
    if (surfaceFrame_) {
        for (auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                             &QQuickItem::heightChanged}) {
            connect(surfaceFrame_, changed, this, &MeetingAlertWindow::updateShape);
        }
    }
    // The signal is declared in QML and has no C++ member pointer, so the connection goes by name;
    // updateShape() must remain a slot for it.
    if (pill_) connect(pill_.get(), SIGNAL(helpAreaChanged()), this, SLOT(updateShape()));
    updateShape();

    const auto screensChanged = [this] { controller_.anchorMoved(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, screensChanged](QScreen* screen) {
        followScreen(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, screensChanged);
    for (QScreen* screen : QGuiApplication::screens()) followScreen(screen);
}

MeetingAlertWindow::~MeetingAlertWindow() {
    // The pill goes before the window's scene does.
    pill_.reset();
}

MeetingAlertPanelFactory MeetingAlertWindow::factory(QQmlEngine& engine, AnchorSource anchor) {
    // The engine is held by reference and must outlive the factory. The anchor source is copied on
    // each call, so the factory can be used again.
    return [&engine, anchor = std::move(anchor)](MeetingAlertController& controller) {
        return std::unique_ptr<MeetingAlertPanel>(new MeetingAlertWindow(controller, engine, anchor));
    };
}

void MeetingAlertWindow::followScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { controller_.anchorMoved(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { controller_.anchorMoved(); });
}

std::optional<Qt::Alignment> MeetingAlertWindow::place() {
    QList<ScreenArea> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
        const ScreenArea area{screen->geometry(), screen->availableGeometry()};
        // The primary screen goes first, because the fallback anchor below is taken from
        // areas.first().
        if (screen == QGuiApplication::primaryScreen()) {
            areas.prepend(area);
        } else {
            areas.append(area);
        }
    }
    if (areas.isEmpty()) return std::nullopt;
    const PanelAnchor anchor = (anchor_ ? anchor_() : std::nullopt).value_or(fallbackPanelAnchor(areas.first()));
    const MeetingPillPlacement placement = placeMeetingPill(anchor, screenForAnchor(anchor, areas), size());
    setPosition(placement.topLeft.toPoint());
    return placement.pillAlignment;
}

void MeetingAlertWindow::orderFront() {
    // A window already on screen is only raised; the desktop mark is set before each mapping.
    if (!QQuickWindow::isVisible()) {
        prepareForMapping();
        show();
    }
    raise();
}

void MeetingAlertWindow::orderOut() { hide(); }

void MeetingAlertWindow::prepareForMapping() {
    markOnEveryDesktop(*this);
}

QRegion MeetingAlertWindow::pillRegion() const {
    if (!surfaceFrame_) return {};
    // Scene coordinates are the window's own. toAlignedRect() rounds outwards: a frame from x
    // 100.5 to 300.5 becomes 100 to 301, then 99 to 302 with the extra point.
    const QRectF frame = surfaceFrame_->mapRectToScene(QRectF(QPointF(), surfaceFrame_->size()));
    // A point of room for the outline's soft edge.
    QRegion region = capsule(frame.toAlignedRect().adjusted(-1, -1, 1, 1));
    // pill_ needs no check here, since surfaceFrame_ is only ever found through it.
    const QRectF help = pill_->mapRectToScene(pill_->property("helpArea").toRectF());
    if (!help.isEmpty()) region += help.toAlignedRect();
    return region.intersected(QRect(QPoint(), size()));
}

void MeetingAlertWindow::updateShape() {
    const QRegion region = pillRegion();
    // An empty mask would mean no shape at all: the whole clear window.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

}  // namespace quillet
