#pragma once

// The overlay panel page: a panel made with the input and placement chosen
// on the page (both are fixed when a panel is made, so a change makes a new
// one), hanging from the page's anchor button, with two hit regions in its
// card.

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "kit/spare/OverlayPanel.h"

class QQmlEngine;

namespace quillet {

class GalleryOverlay : public QObject {
    Q_OBJECT
    // 0 none, 1 pointer, 2 keyboard
    Q_PROPERTY(int input READ input WRITE setInput NOTIFY settingsChanged)
    // 0 below the anchor, 1 below the menu bar, 2 at the notch
    Q_PROPERTY(int placement READ placement WRITE setPlacement NOTIFY settingsChanged)
    Q_PROPERTY(bool pointerInside READ pointerInside NOTIFY stateChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    Q_PROPERTY(QString placed READ placed NOTIFY stateChanged)
    Q_PROPERTY(QStringList regions READ regions NOTIFY stateChanged)
    Q_PROPERTY(QStringList log READ log NOTIFY stateChanged)

public:
    GalleryOverlay(QQmlEngine& engine, DisplaySource& displays, Scheduler& scheduler, QObject* parent = nullptr);
    ~GalleryOverlay() override;

    int input() const { return input_; }
    void setInput(int input);
    int placement() const { return placement_; }
    void setPlacement(int placement);
    bool pointerInside() const { return panel_ && panel_->isPointerInside(); }
    bool shown() const { return panel_ && panel_->isVisible(); }
    QString placed() const;
    QStringList regions() const;
    QStringList log() const { return log_; }

    // The anchor button's frame on the screen.
    Q_INVOKABLE void setAnchor(const QRectF& rect) { anchor_ = rect; }
    Q_INVOKABLE void show();
    Q_INVOKABLE void fadeOut();
    Q_INVOKABLE void hide();
    // Fades out and shows again `ms` into the fade.
    Q_INVOKABLE void fadeOutThenShow(int ms);
    // From the panel's content.
    Q_INVOKABLE void regionClicked(const QString& name);

    OverlayPanel* panel() const { return panel_.get(); }
    // Tells a test the window and its regions on the screen.
    void reportPlacement() const;

signals:
    void settingsChanged();
    void stateChanged();

private:
    void rebuild();
    void note(const QString& line);

    QQmlEngine& engine_;
    DisplaySource& displays_;
    Scheduler& scheduler_;
    int input_ = 1;
    int placement_ = 1;
    std::optional<QRectF> anchor_;
    std::unique_ptr<OverlayPanel> panel_;
    QStringList log_;
};

}  // namespace quillet
