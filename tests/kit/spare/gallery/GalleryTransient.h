#pragma once

// The transient surface page: a hover card run by the kit's controller.
// Resting on the anchor reveals the card after the dwell; leaving it (and
// the card) dismisses it after the grace; the page runs the exit and
// reports it finished.

#include <QObject>
#include <QStringList>

#include "kit/spare/TransientSurfaceController.h"

namespace quillet {

class GalleryTransient : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controller CONSTANT)
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    Q_PROPERTY(QStringList log READ log NOTIFY changed)
    Q_PROPERTY(bool autoHide READ autoHide WRITE setAutoHide NOTIFY changed)

public:
    explicit GalleryTransient(Scheduler& scheduler, QObject* parent = nullptr);

    QObject* controller() { return &controller_; }
    QString stage() const { return toString(controller_.stage()); }
    QStringList log() const { return log_; }
    bool autoHide() const { return controller_.timing().autoHide.has_value(); }
    void setAutoHide(bool on);

signals:
    void changed();
    // The page runs its exit, then calls the controller's finishDismissal.
    void exitRequested(qint64 token);

private:
    TransientSurfaceController controller_;
    QStringList log_;
};

}  // namespace quillet
