#pragma once

// The kit's one onboarding window: an ordinary window titled "Quillet" with
// a close button, which the user cannot resize. It hosts one view at a time
// (what's new, the welcome, the update prompt), takes the view's size, and
// follows later changes of that size with a spring, its top edge and centre
// staying put; it is never taller than the primary screen's available
// height less 80. Dragging its background moves it. Showing a view closes
// the one before.
//
// A window ends in one of three ways: its close button, the close action
// handed to its content, or replacement by the next one. Each runs the
// window's `onClose` once; the content is destroyed at once, the window a
// moment later (never inside its own close event).

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QVariantAnimation>
#include <functional>
#include <optional>

#include "kit/onboarding/Changelog.h"
#include "kit/onboarding/Hero.h"
#include "kit/onboarding/WhatsNewLaunch.h"

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace quillet {

class Appearance;
class Defaults;
class Scheduler;

// The window itself: its close event goes to the onboarding window's close
// handling.
class OnboardingQuickWindow : public QQuickWindow {
    Q_OBJECT
public:
    using QQuickWindow::QQuickWindow;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

class OnboardingWindow : public QObject {
    Q_OBJECT
public:
    struct Services {
        QQmlEngine& engine;
        Scheduler& scheduler;
        Appearance* appearance = nullptr;  // may be null: the light look
    };

    using Close = std::function<void()>;
    // Makes the view to host, given the action that closes its window. The
    // view becomes the window's; null shows an empty window.
    using ContentBuilder = std::function<QQuickItem*(const Close& close)>;

    static constexpr double kScreenMargin = 80;
    static constexpr double kSpringResponse = 0.5;
    static constexpr double kSpringDamping = 0.7;

    explicit OnboardingWindow(Services services, QObject* parent = nullptr);
    ~OnboardingWindow() override;

    // Closes the window that is open (its `onClose` runs), then shows a new
    // one around the view. With `activate` the window asks for the focus;
    // without, it is shown without taking it, and is activated only when
    // the program is active and no window of it has the focus.
    void show(bool activate, std::function<void()> onClose, const ContentBuilder& content);
    // Brings the open window forward and asks for the focus.
    void activate();
    // The open window, none when none is open.
    QQuickWindow* window() const { return window_; }

    // The launch's what's-new check: decides and records
    // (`WhatsNewLaunch::decide`), then shows the releases there are, if
    // any, without taking the focus. Whether a window was shown.
    bool showWhatsNewIfNeeded(const QString& appName, const HeroIcon& icon, const QColor& tint,
                              const HeroBackdrop& backdrop, const std::optional<Changelog>& changelog,
                              Defaults& defaults, const std::optional<QString>& domain);
    // The showing half: with releases, closes the open window and shows
    // what's new from `shown.from` to the running version. Whether it did.
    bool showWhatsNew(const QString& appName, const HeroIcon& icon, const QColor& tint, const HeroBackdrop& backdrop,
                      const WhatsNewLaunch::ReleasesToShow& shown);

    // A view made from a QML file with the given initial properties; null on
    // errors, which are logged.
    QQuickItem* createItem(const QUrl& source, QVariantMap properties) const;

    // The size a window takes for content of `implicit` size: capped at
    // `maxHeight` when given.
    static QSize fittingSize(QSizeF implicit, std::optional<double> maxHeight);
    // Where a visible window of geometry `current` goes for `size`: same
    // top edge and horizontal centre, unless that would put part of its
    // frame (the window with its `frame` margins) outside `available`: then
    // moved just far enough to be inside, its top-left corner staying inside
    // when it is larger. An empty `available` keeps it where it is.
    static QRect resizedGeometry(const QRect& current, QSize size, const QRect& available = {},
                                 const QMargins& frame = {});
    // The primary screen's available height less 80; none without a screen.
    static std::optional<double> maxContentHeight();

    // The running resize animation, for tests; none when none runs.
    const QVariantAnimation* resizeAnimation() const {
        return animation_ && animation_->state() == QAbstractAnimation::Running ? animation_.data() : nullptr;
    }

private:
    void closeCurrent();
    void handleClosed(OnboardingQuickWindow* window);
    void fitContent();
    void resizeWindow(QSize size);
    void applyGeometry(const QRect& geometry);

    Services services_;
    QPointer<OnboardingQuickWindow> window_;
    QPointer<QQuickItem> content_;
    std::function<void()> onClose_;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace quillet
