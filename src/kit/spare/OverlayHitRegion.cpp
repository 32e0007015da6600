/*
 * Keeps the clickable rectangles of a panel and the per-item marks that feed them. A mark listens
 * to its item and that item's ancestors; appearOrDisappear() picks the registry the item now
 * belongs to, and frameMayHaveChanged() writes the item's scene rectangle there under the mark's
 * own id. A mark follows its write or removal with changed(), which runs the callback the panel
 * has set, if there is one.
 */
#include "kit/spare/OverlayHitRegion.h"

#include <QQuickItem>
#include <algorithm>

#include "kit/spare/OverlayPanel.h"

namespace quillet {

void OverlayHitRegion::setRect(const QUuid& id, const QRectF& rect) {
    const auto it = std::find_if(rects_.begin(), rects_.end(), [&](const Entry& e) { return e.id == id; });
    if (it != rects_.end()) {
        // Replaced in place, so an item that moves keeps its spot in the order.
        it->rect = rect;
    } else {
        rects_.append(Entry{id, rect});
    }
}

void OverlayHitRegion::removeRect(const QUuid& id) {
    rects_.removeIf([&](const Entry& e) { return e.id == id; });
}

void OverlayHitRegion::changed() const {
    if (onChange_) onChange_();
}

OverlayHitRegionModifier* OverlayHitRegion::qmlAttachedProperties(QObject* object) {
    return new OverlayHitRegionModifier(object);
}

OverlayHitRegionModifier::OverlayHitRegionModifier(QObject* attachee)
    : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
    if (!item_) return;
    connect(item_, &QQuickItem::windowChanged, this, [this] {
        watch();
        appearOrDisappear();
    });
    connect(item_, &QQuickItem::visibleChanged, this, &OverlayHitRegionModifier::appearOrDisappear);
    watch();
    // An item made inside a shown panel appears once its properties, these
    // included, are all set.
    if (item_->window())
        QMetaObject::invokeMethod(this, &OverlayHitRegionModifier::appearOrDisappear, Qt::QueuedConnection);
}

OverlayHitRegionModifier::~OverlayHitRegionModifier() {
    // Null when the item is in no panel or the registry was destroyed first, as region_ is a
    // QPointer.
    if (region_) {
        region_->removeRect(id_);
        region_->changed();
    }
}

void OverlayHitRegionModifier::setPadding(qreal padding) {
    if (padding_ == padding) return;
    padding_ = padding;
    emit paddingChanged();
}

void OverlayHitRegionModifier::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
    if (!active_ && region_) {
        region_->removeRect(id_);
        region_->changed();
    }
}

// The item's frame in the window moves when the item or any ancestor moves,
// is scaled or changes parent, and when the item is resized.
void OverlayHitRegionModifier::watch() {
    // Old connections go first, or former ancestors would still be watched and each rebuild would
    // add duplicates.
    for (const QMetaObject::Connection& c : std::as_const(watching_)) disconnect(c);
    watching_.clear();
    if (!item_) return;
    const auto moved = [this] { frameMayHaveChanged(); };
    watching_ << connect(item_, &QQuickItem::widthChanged, this, moved)
              << connect(item_, &QQuickItem::heightChanged, this, moved);
    for (QQuickItem* i = item_; i; i = i->parentItem()) {
        watching_ << connect(i, &QQuickItem::xChanged, this, moved) << connect(i, &QQuickItem::yChanged, this, moved)
                  << connect(i, &QQuickItem::scaleChanged, this, moved)
                  << connect(i, &QQuickItem::parentChanged, this, [this] {
                         watch();
                         frameMayHaveChanged();
                     });
    }
}

void OverlayHitRegionModifier::appearOrDisappear() {
    OverlayPanel* panel = item_ && item_->isVisible() ? OverlayPanel::of(item_) : nullptr;
    OverlayHitRegion* now = panel ? &panel->hitRegion() : nullptr;
    // Window changes, visibility changes and the queued first call all lead here; the same
    // registry as before leaves nothing to do.
    if (now == region_) return;
    if (region_) {
        region_->removeRect(id_);
        region_->changed();
    }
    region_ = now;
    // Forgotten so that an item whose frame is the same as before is still written to the new
    // registry.
    lastFrame_.reset();
    frameMayHaveChanged();
}

void OverlayHitRegionModifier::frameMayHaveChanged() {
    if (!region_ || !item_) return;
    const QRectF frame = item_->mapRectToScene(QRectF(0, 0, item_->width(), item_->height()));
    // Compared without the padding, so a signal that leaves the item where it was writes nothing.
    if (lastFrame_ == frame) return;
    lastFrame_ = frame;
    if (active_) {
        // An item at (10, 20), 100 by 40, with padding 8 is entered as (2, 12), 116 by 56.
        region_->setRect(id_, frame.adjusted(-padding_, -padding_, padding_, padding_));
    } else {
        region_->removeRect(id_);
    }
    region_->changed();
}

}  // namespace quillet
