#pragma once

// The screens page: the layout the overlay panel places by, and the notch
// measurement on the example of a built-in display.

#include <QObject>
#include <QStringList>

#include "kit/spare/DisplaySource.h"

namespace quillet {

class GalleryScreens : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList layout READ layout NOTIFY changed)
    Q_PROPERTY(QStringList notchExamples READ notchExamples CONSTANT)

public:
    explicit GalleryScreens(DisplaySource& displays, QObject* parent = nullptr);

    QStringList layout() const;
    QStringList notchExamples() const;

signals:
    void changed();

private:
    DisplaySource& displays_;
};

}  // namespace quillet
