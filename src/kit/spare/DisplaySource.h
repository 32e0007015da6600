#pragma once

// The screens that the spare kit's windows place themselves on, and the
// pointer: the desktop's (`DesktopDisplays`), or a test's own, which can
// hold two displays where the test machine has one.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class QScreen;

namespace quillet {

class CurrentDesktopWatcher;
class Scheduler;

// One screen, in the desktop's coordinates (points, y growing downwards).
struct DisplayInfo {
    QString name;    // the output's name ("HDMI-1"); what identifies a display
    QRectF frame;    // the whole screen
    QRectF visible;  // less the panels and docks of the desktop
    qreal scale = 1;
    // The camera housing at the top edge of a built-in display: the height
    // of the top edge it takes, and the parts of the edge beside it. No
    // screen on Linux reports one; a test's display may.
    qreal safeTop = 0;
    std::optional<QRectF> topLeftArea;
    std::optional<QRectF> topRightArea;
    qreal refreshRate = 60;  // frames per second

    bool operator==(const DisplayInfo&) const = default;
};

// Whether `point` lies in `rect`: its left and top edges in, its right and
// bottom edges out, so that a point on the line between two screens lies on
// exactly one of them.
inline bool rectContains(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

inline bool displayContains(const DisplayInfo& display, const QPointF& point) {
    return rectContains(display.frame, point);
}

class DisplaySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every display, the main one first.
    virtual QList<DisplayInfo> displays() const = 0;
    // The display with the menu, the primary one; none without displays.
    virtual std::optional<DisplayInfo> mainDisplay() const = 0;
    // Where the pointer is now, in the desktop's coordinates.
    virtual QPointF pointerLocation() const = 0;

signals:
    // Something that can move windows happened: a display came or went, a
    // display's geometry changed, the machine woke, or the user switched
    // desktops. Listeners compare what they measure against what they
    // measured before.
    void changed();
};

// The desktop's screens, as Qt reports them.
class DesktopDisplays final : public DisplaySource {
    Q_OBJECT
public:
    // `scheduler`, when given, tells of waking from sleep (its wall clock
    // jumps then).
    explicit DesktopDisplays(Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~DesktopDisplays() override;

    QList<DisplayInfo> displays() const override;
    std::optional<DisplayInfo> mainDisplay() const override;
    QPointF pointerLocation() const override;

    static DisplayInfo describe(const QScreen& screen);

private:
    void follow(QScreen* screen);

    CurrentDesktopWatcher* desktops_;
};

}  // namespace quillet
