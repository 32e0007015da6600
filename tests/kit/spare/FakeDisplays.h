#pragma once

// Displays of a test's own: as many as it likes, a pointer it moves by
// hand, and change notices when it says.

#include "kit/spare/DisplaySource.h"

namespace quillet::test {

class FakeDisplays final : public DisplaySource {
public:
    QList<DisplayInfo> all;
    QPointF pointer;

    QList<DisplayInfo> displays() const override { return all; }
    std::optional<DisplayInfo> mainDisplay() const override {
        if (all.isEmpty()) return std::nullopt;
        return all.first();
    }
    QPointF pointerLocation() const override { return pointer; }

    void notify() { emit changed(); }
};

inline DisplayInfo display(const QString& name, const QRectF& frame, const QRectF& visible) {
    DisplayInfo d;
    d.name = name;
    d.frame = frame;
    d.visible = visible;
    return d;
}

// A 1512 × 982 built-in display at `x` with a notch 200 wide and 32 tall in
// the middle of its top edge (800 to 1000).
inline DisplayInfo notchedDisplay(const QString& name, qreal x = 0) {
    DisplayInfo d = display(name, QRectF(x, 0, 1512, 982), QRectF(x, 32, 1512, 950));
    d.safeTop = 32;
    d.topLeftArea = QRectF(x, 0, 800, 32);
    d.topRightArea = QRectF(x + 1000, 0, 512, 32);
    return d;
}

}  // namespace quillet::test
