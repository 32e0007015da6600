/*
 * Times the frames a window draws after an action, and finds which items of a scene are really in
 * view. follow() sets look_ and the clock, runs the action and spins the event loop; meanwhile the
 * frameSwapped handler adds a time and a look to frames_, from which the result is read at the
 * end. The item functions walk the tree from a root and can serve to build such a look.
 */
#include "FrameWatch.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace quillet::bench {

FrameWatch::FrameWatch(QQuickWindow& window) : window_(window) {
    connect(&window_, &QQuickWindow::frameSwapped, this, [this] {
        if (!look_) return;
        // The time first: the look is taken after the frame is on screen.
        const double ms = double(clock_.nsecsElapsed()) / 1e6;
        frames_.push_back(Frame{ms, (*look_)()});
    });
}

Followed FrameWatch::follow(const std::function<void()>& act, const Look& look, int quietMs, int limitMs) {
    frames_.clear();
    look_ = &look;
    clock_.start();
    act();
    Followed result;
    QElapsedTimer quiet;
    quiet.start();
    // Frames drawn inside act() are already in frames_ and count in the result, but the quiet time
    // starts only after act() returns.
    size_t seen = frames_.size();
    while (clock_.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents() called by hand can leave deleteLater() objects waiting, so they are
        // deleted explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (frames_.size() != seen) {
            seen = frames_.size();
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            result.settled = true;
            break;
        } else {
            // processEvents() returns at once when nothing is pending; the short sleep keeps the
            // wait from taking a whole core.
            QThread::usleep(500);
        }
    }
    look_ = nullptr;
    result.frames = int(frames_.size());
    if (frames_.empty()) return result;
    result.lastFrameMs = frames_.back().ms;
    const QStringList& last = frames_.back().look;
    // With looks A, B, C, C at 5, 12, 20 and 36 ms, completeMs is 20 and lastFrameMs is 36.
    for (const Frame& frame : frames_) {
        if (frame.look == last) {
            result.completeMs = frame.ms;
            break;
        }
    }
    return result;
}

QRectF shownRect(const QQuickItem& item) {
    QRectF shown = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    for (const QQuickItem* up = item.parentItem(); up && !shown.isEmpty(); up = up->parentItem()) {
        // All rectangles are in scene coordinates, so they can be intersected directly: a row 40
        // high at y 580 in a window 600 high keeps a height of 20.
        if (up->clip()) shown &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    if (const QQuickWindow* window = item.window()) shown &= QRectF(0, 0, window->width(), window->height());
    return shown;
}

namespace {

void collect(QQuickItem* item, const QString& prefix, std::vector<QQuickItem*>& into) {
    // isVisible() is false under a hidden parent too, so the whole branch can be dropped. An item
    // that is merely clipped away does not end the walk.
    if (!item->isVisible()) return;
    if (item->objectName().startsWith(prefix) && !shownRect(*item).isEmpty()) into.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child, prefix, into);
}

}  // namespace

std::vector<QQuickItem*> shownItems(QQuickItem* root, const QString& prefix) {
    std::vector<QQuickItem*> found;
    if (root) collect(root, prefix, found);
    std::stable_sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

int countItems(QQuickItem* root, const QString& prefix) {
    if (!root) return 0;
    int count = root->objectName().startsWith(prefix) ? 1 : 0;
    for (QQuickItem* child : root->childItems()) count += countItems(child, prefix);
    return count;
}

int countAllItems(QQuickItem* root) {
    if (!root) return 0;
    int count = 1;
    for (QQuickItem* child : root->childItems()) count += countAllItems(child);
    return count;
}

}  // namespace quillet::bench
