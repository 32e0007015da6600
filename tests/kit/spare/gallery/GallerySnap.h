#pragma once

// The snap drag page: a small window that can be dragged by its content and
// thrown to the corners or the middle of any display.

#include <QObject>
#include <QQuickView>
#include <QStringList>
#include <memory>

#include "kit/spare/SnapOverlay.h"
#include "kit/spare/WindowSnapDrag.h"

class QQmlEngine;

namespace quillet {

class GallerySnap : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString settled READ settled NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)

public:
    GallerySnap(QQmlEngine& engine, DisplaySource& displays, Scheduler& scheduler, const Clock& clock,
                QObject* parent = nullptr);
    ~GallerySnap() override;

    bool isOpen() const { return view_ && view_->isVisible(); }
    QString settled() const { return settled_; }
    bool dragging() const { return drag_ && drag_->isDragging(); }

    Q_INVOKABLE void openWindow();
    // From the window's content, in the desktop's coordinates.
    Q_INVOKABLE void press(qreal x, qreal y);
    Q_INVOKABLE void move(qreal x, qreal y);
    Q_INVOKABLE void release(qreal x, qreal y);

    QQuickView* view() const { return view_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    SnapOverlay& overlay() { return overlay_; }

signals:
    void changed();

private:
    DisplaySource& displays_;
    Scheduler& scheduler_;
    const Clock& clock_;
    QQmlEngine& engine_;
    SnapOverlay overlay_;
    std::unique_ptr<QQuickView> view_;
    std::unique_ptr<WindowSnapDrag<QString>> drag_;
    QString settled_ = QStringLiteral("Not thrown yet");
    bool overlayReported_ = false;
};

}  // namespace quillet
