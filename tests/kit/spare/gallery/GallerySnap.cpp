/*
 * Opens a frameless window that can be dragged to one of five resting spots on a display. An event
 * filter on the window turns left-button events into press(), move() and release(), which feed the
 * drag object in screen coordinates. When the drag settles, its callback stores a sentence for the
 * page and reports the spot to a driving test.
 */
#include "GallerySnap.h"

#include <QMouseEvent>
#include <QQmlEngine>

#include "GalleryReport.h"

namespace quillet {
namespace {

// Four corners, 24 points into the visible frame, and its middle.
QList<SnapSpot<QString>> spotsOf(const DisplayInfo& d, QSizeF size) {
    // For a 260 × 150 window on a visible frame of 1920 × 1080 at the origin, the usable area runs
    // from 24 to 1896 and from 24 to 1056. That puts bottomRight at 1636, 906 and middle at 830,
    // 465.
    const QRectF v = d.visible.adjusted(24, 24, -24, -24);
    const qreal right = v.right() - size.width();
    const qreal bottom = v.bottom() - size.height();
    return {
        {QStringLiteral("topLeft"), QRectF(v.topLeft(), size)},
        {QStringLiteral("topRight"), QRectF(QPointF(right, v.top()), size)},
        {QStringLiteral("middle"),
         QRectF(QPointF(v.center().x() - size.width() / 2, v.center().y() - size.height() / 2), size)},
        {QStringLiteral("bottomLeft"), QRectF(QPointF(v.left(), bottom), size)},
        {QStringLiteral("bottomRight"), QRectF(QPointF(right, bottom), size)},
    };
}

}  // namespace

GallerySnap::GallerySnap(QQmlEngine& engine, DisplaySource& displays, Scheduler& scheduler, const Clock& clock,
                         QObject* parent)
    : QObject(parent),
      displays_(displays),
      scheduler_(scheduler),
      clock_(clock),
      engine_(engine),
      overlay_(20, engine) {}

GallerySnap::~GallerySnap() = default;

void GallerySnap::openWindow() {
    // The window and its drag are built once; later calls only centre, show and raise it again.
    if (!view_) {
        view_ = std::make_unique<QQuickView>(&engine_, nullptr);
        view_->setTitle(QStringLiteral("Drag me"));
        view_->setFlags(Qt::Window | Qt::FramelessWindowHint);
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        // Has to come before setSource(), because initial properties are applied while the root
        // object is being created.
        view_->setInitialProperties({{QStringLiteral("gallery"), QVariant::fromValue(this)}});
        view_->setSource(QUrl(QStringLiteral("qrc:/KitGallery/SnapWindow.qml")));
        view_->resize(260, 150);
        drag_ = std::make_unique<WindowSnapDrag<QString>>(*view_, overlay_, &spotsOf, nullptr, displays_, scheduler_,
                                                          clock_);
        drag_->setOnSettle([this](const QString& spot, const DisplayInfo& display) {
            settled_ = QStringLiteral("Came to rest at %1 on %2").arg(spot, display.name);
            gallery::report(QStringLiteral("settled %1 %2").arg(spot, display.name));
            emit changed();
        });
        connect(view_.get(), &QWindow::visibleChanged, this, &GallerySnap::changed);
        view_->installEventFilter(this);
        view_->setCursor(Qt::OpenHandCursor);
    }
    if (const std::optional<DisplayInfo> main = displays_.mainDisplay()) {
        // Half of the 260 × 150 set above, so the two must change together. Without a main display
        // the position is left alone.
        view_->setFramePosition(main->visible.center().toPoint() - QPoint(130, 75));
    }
    view_->show();
    view_->raise();
    // Queued, so the geometry is read on a later turn of the event loop and not in the middle of
    // showing the window.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QRect g = view_->frameGeometry();
            gallery::report(QStringLiteral("snap-window %1 %2 %3 %4 %5")
                                .arg(view_->winId())
                                .arg(g.x())
                                .arg(g.y())
                                .arg(g.width())
                                .arg(g.height()));
        },
        Qt::QueuedConnection);
}

bool GallerySnap::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_.get()) return false;
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // A move reports no button (0) and the left button is 1, so both pass; right (2) and higher
    // values are left to the window.
    if (!mouse || mouse->button() > Qt::LeftButton) return false;
    const QPointF at = mouse->globalPosition();
    switch (event->type()) {
        case QEvent::MouseButtonPress: press(at.x(), at.y()); return true;
        case QEvent::MouseMove:
            if (mouse->buttons() & Qt::LeftButton) move(at.x(), at.y());
            // Moves are swallowed even with the left button up, but then the drag isn't told of
            // them.
            return true;
        case QEvent::MouseButtonRelease: release(at.x(), at.y()); return true;
        default: return false;
    }
}

void GallerySnap::press(qreal x, qreal y) {
    // There is no drag until openWindow() has run once.
    if (!drag_) return;
    drag_->began(QPointF(x, y));
    emit changed();
}

void GallerySnap::move(qreal x, qreal y) {
    if (!drag_) return;
    drag_->moved(QPointF(x, y));
    // Reports the overlay's window once per drag, at the first move that finds it visible;
    // release() clears the flag for the next drag.
    if (overlay_.isVisible() && !overlayReported_) {
        overlayReported_ = true;
        gallery::report(QStringLiteral("snap-overlay %1").arg(overlay_.window()->winId()));
    }
}

void GallerySnap::release(qreal x, qreal y) {
    if (!drag_) return;
    drag_->ended(QPointF(x, y));
    overlayReported_ = false;
    emit changed();
}

}  // namespace quillet
