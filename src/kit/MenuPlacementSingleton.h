#pragma once

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

namespace quillet {

// `MenuPlacement` (kit/MenuPlacement.h) in QML, for FittedMenu and
// FittedToolTip. A window tells the rounding of its corners by a
// `cornerRadius` property; one without it counts as square.
class MenuPlacementSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuPlacement)
    QML_SINGLETON

public:
    explicit MenuPlacementSingleton(QObject* parent = nullptr) : QObject(parent) {}

    // The safe area of the window that shows `item`; empty without one.
    Q_INVOKABLE QRectF areaOf(QQuickItem* item) const;
    Q_INVOKABLE double menuWidth(double natural, const QRectF& area) const;
    Q_INVOKABLE QRectF menuRect(const QPointF& point, const QSizeF& size, const QRectF& area, double reserve) const;
    Q_INVOKABLE QRectF submenuRect(const QRectF& parent, double itemTop, const QSizeF& size, double topPadding,
                                   double overlap, const QRectF& area) const;
    Q_INVOKABLE QRectF toolTipRect(const QRectF& target, const QSizeF& size, double gap, const QRectF& area) const;
};

}  // namespace quillet
