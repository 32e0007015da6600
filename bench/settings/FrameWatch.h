#pragma once

// The frames of a window as a user sees them, timed from an action: after
// each frame Qt shows, a look at what the frame holds (a list of texts that
// name what is on screen, made by the caller); once nothing has been drawn
// for a while, the action's figures are read off: its first complete frame
// is the first one whose look equals the last frame's.

#include <QElapsedTimer>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quillet::bench {

struct Followed {
    std::optional<double> completeMs;  // the first frame that shows what the last one shows
    double lastFrameMs = 0;            // the last frame
    int frames = 0;
    bool settled = false;  // false: frames kept coming until the limit
};

class FrameWatch : public QObject {
public:
    using Look = std::function<QStringList()>;

    explicit FrameWatch(QQuickWindow& window);

    // Runs `act`, then the event loop until no frame has been drawn for
    // `quietMs` (at most `limitMs`), looking at every frame with `look`.
    Followed follow(const std::function<void()>& act, const Look& look, int quietMs = 300, int limitMs = 10000);

private:
    struct Frame {
        double ms;
        QStringList look;
    };
    QQuickWindow& window_;
    QElapsedTimer clock_;
    const Look* look_ = nullptr;
    std::vector<Frame> frames_;
};

// The part of `item` the window shows: its rectangle in the scene, cut by
// every clipping item above it and by the window; empty when none shows.
QRectF shownRect(const QQuickItem& item);

// The shown items under `root` whose names start with `prefix`, top to bottom.
std::vector<QQuickItem*> shownItems(QQuickItem* root, const QString& prefix);

// Every item under `root` whose name starts with `prefix`, shown or not.
int countItems(QQuickItem* root, const QString& prefix);
// Every item under `root`, `root` included.
int countAllItems(QQuickItem* root);

}  // namespace quillet::bench
