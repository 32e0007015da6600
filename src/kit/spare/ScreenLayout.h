#pragma once

// A snapshot of the screens, by which an overlay panel tells a real change
// of the displays from a notice that changed nothing it places by.

#include <QList>
#include <QRectF>
#include <QString>

#include "kit/spare/DisplaySource.h"

namespace quillet {

struct ScreenLayout {
    QString id;  // the output's name
    QRectF frame;
    QRectF visible;
    qreal scale = 1;
    qreal safeTop = 0;

    bool operator==(const ScreenLayout&) const = default;
};

// One entry per display, in the source's order: the same screens in another
// order make another layout.
QList<ScreenLayout> screenLayout(const QList<DisplayInfo>& displays);

}  // namespace quillet
