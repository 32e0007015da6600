#pragma once

// The hit regions of an overlay panel's content: the places where a
// click-through panel takes clicks. An item marks itself with the attached
//
//   Rectangle {
//       OverlayHitRegion.padding: 8     // room around the item, each side
//       OverlayHitRegion.active: shown  // false takes the item out
//   }
//
// and from then on its frame in the panel's window (grown by the padding)
// follows it wherever it or an ancestor moves. Outside an overlay panel the
// mark does nothing.
//
// When an entry is written:
// - the item appears in a panel (enters its window while visible), and its
//   frame changes later: the entry is set (active) or removed (inactive);
// - `active` turns false: removed at once. Turning true again registers
//   nothing until the frame next changes;
// - the item disappears (hidden, out of the window, destroyed): removed.
// Each of these calls the registry's `onChange`.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QUuid>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace quillet {

class OverlayHitRegionModifier;

// The registry, one per overlay panel.
class OverlayHitRegion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Mark items with the attached OverlayHitRegion.padding and OverlayHitRegion.active")
    QML_ATTACHED(OverlayHitRegionModifier)

public:
    struct Entry {
        QUuid id;
        QRectF rect;  // in the window, top left origin
        bool operator==(const Entry&) const = default;
    };

    using QObject::QObject;

    // In the order the items first registered.
    const QList<Entry>& rects() const { return rects_; }
    // Writing tells nobody; the writer calls `changed()` when it is done.
    void setRect(const QUuid& id, const QRectF& rect);
    void removeRect(const QUuid& id);

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    void changed() const;

    static OverlayHitRegionModifier* qmlAttachedProperties(QObject* object);

private:
    QList<Entry> rects_;
    std::function<void()> onChange_;
};

// The mark on one item (the attached object of `OverlayHitRegion`).
class OverlayHitRegionModifier : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit OverlayHitRegionModifier(QObject* attachee);
    ~OverlayHitRegionModifier() override;

    qreal padding() const { return padding_; }
    // Used from the next frame report on.
    void setPadding(qreal padding);
    bool isActive() const { return active_; }
    void setActive(bool active);

    // Kept for the item's whole life.
    const QUuid& id() const { return id_; }

signals:
    void paddingChanged();
    void activeChanged();

private:
    void watch();
    void appearOrDisappear();
    void frameMayHaveChanged();

    QPointer<QQuickItem> item_;
    const QUuid id_ = QUuid::createUuid();
    qreal padding_ = 0;
    bool active_ = true;
    // The registry of the panel the item appeared in; none while it is not
    // in one.
    QPointer<OverlayHitRegion> region_;
    std::optional<QRectF> lastFrame_;
    QList<QMetaObject::Connection> watching_;
};

}  // namespace quillet
