/*
 * Hosts one view at a time in a window of fixed size and keeps that window fitted to the view.
 * Showing a view first closes the previous window, then builds the new one hidden, fits and
 * centres it, and only then makes it visible. Later changes of the view's implicit size lead
 * through the same fitting code, which moves a visible window with a spring animation. Every close
 * ends in one handler that destroys the view, forgets the window and then runs the caller's
 * callback. The what's-new entry points are built on this general mechanism.
 */
#include "kit/onboarding/OnboardingWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <limits>

#include "kit/MotionSingleton.h"
#include "kit/settings/AppActivationPolicy.h"
#include "kit/onboarding/WhatsNewModel.h"
#include "platform/appearance/Appearance.h"
#include "platform/log/Log.h"

namespace quillet {
namespace {

const log::Logger& onboardingLog() {
    static const log::Logger logger(log::kKitSubsystem, "Onboarding");
    return logger;
}

// Lies under the content and takes the presses that the content leaves: a
// drag on the background moves the window.
class BackgroundDrag : public QQuickItem {
public:
    explicit BackgroundDrag(QQuickItem* parent) : QQuickItem(parent) {
        setAcceptedMouseButtons(Qt::LeftButton);
        setZ(-1);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (window()) window()->startSystemMove();
        event->accept();
    }
};

QColor windowColour(bool dark) { return dark ? QColor(0x29, 0x29, 0x2b) : QColor(0xf2, 0xf2, 0xf4); }

}  // namespace

// Only announces the close; the teardown is in `OnboardingWindow::handleClosed`, which must not
// delete the window directly because this event is still being delivered.
void OnboardingQuickWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

OnboardingWindow::OnboardingWindow(Services services, QObject* parent) : QObject(parent), services_(services) {}

OnboardingWindow::~OnboardingWindow() {
    // The program is ending: the window goes without running its close.
    onClose_ = {};
    if (window_) {
        // The view goes before the window, as in `handleClosed`.
        delete content_;
        delete window_;
    }
}

std::optional<double> OnboardingWindow::maxContentHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return screen->availableGeometry().height() - kScreenMargin;
}

// Rounds up so that fractional content is not cut off: 459.2 × 300.5 becomes 460 × 301. Negative
// sizes become 0, and only the height is capped.
QSize OnboardingWindow::fittingSize(QSizeF implicit, std::optional<double> maxHeight) {
    double height = implicit.height();
    if (maxHeight && height > *maxHeight) height = *maxHeight;
    return QSize(int(std::ceil(std::max(0.0, implicit.width()))), int(std::ceil(std::max(0.0, height))));
}

// Widening (100, 50) 460 × 300 to 500 × 400 keeps the centre at 330, so x becomes 80. With an
// available area of 1000 × 420 at the origin and no frame, the bottom edge is 30 too low and y
// goes from 50 to 20.
QRect OnboardingWindow::resizedGeometry(const QRect& current, QSize size, const QRect& available,
                                        const QMargins& frame) {
    // The centre of a rectangle of odd width lies between two pixels.
    const double centre = current.x() + current.width() / 2.0;
    QRect geometry(int(std::lround(centre - size.width() / 2.0)), current.y(), size.width(), size.height());
    if (available.isEmpty()) return geometry;
    // A window that grows downwards from near the bottom of the screen
    // would take its buttons off it.
    const QRect framed = geometry.marginsAdded(frame);
    int dx = 0;
    int dy = 0;
    // The order decides which edge wins when the frame is larger than the area: the left and top
    // corrections come last and replace the shift made for the right and bottom.
    if (framed.right() > available.right()) dx = available.right() - framed.right();
    if (framed.left() + dx < available.left()) dx = available.left() - framed.left();
    if (framed.bottom() > available.bottom()) dy = available.bottom() - framed.bottom();
    if (framed.top() + dy < available.top()) dy = available.top() - framed.top();
    return geometry.translated(dx, dy);
}

// The caller owns the returned item. A root object that is not a QQuickItem counts as a failure
// too and is deleted here.
QQuickItem* OnboardingWindow::createItem(const QUrl& source, QVariantMap properties) const {
    QQmlComponent component(&services_.engine, source);
    if (component.isError()) {
        for (const QQmlError& error : component.errors()) onboardingLog().error("%s", log::pub(error.toString()));
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        for (const QQmlError& error : component.errors()) onboardingLog().error("%s", log::pub(error.toString()));
        delete object;
        return nullptr;
    }
    return item;
}

void OnboardingWindow::show(bool activate, std::function<void()> onClose, const ContentBuilder& content) {
    closeCurrent();

    auto* window = new OnboardingQuickWindow();
    window->setTitle(QStringLiteral("Quillet"));
    // A title and a close button only: it is neither minimised nor resized.
    window->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint);
    const bool dark = services_.appearance && services_.appearance->darkMode();
    window->setColor(windowColour(dark));
    if (services_.appearance) {
        // The window is the context object, so the connection ends with it and the lambda never
        // sees a deleted window.
        connect(services_.appearance, &Appearance::darkModeChanged, window,
                [window, appearance = services_.appearance] { window->setColor(windowColour(appearance->darkMode())); });
    }
    auto* drag = new BackgroundDrag(window->contentItem());
    const auto fillWindow = [window, drag] { drag->setSize(window->contentItem()->size()); };
    connect(window->contentItem(), &QQuickItem::widthChanged, drag, fillWindow);
    connect(window->contentItem(), &QQuickItem::heightChanged, drag, fillWindow);

    window_ = window;
    onClose_ = std::move(onClose);
    connect(window, &OnboardingQuickWindow::closed, this, [this, window] { handleClosed(window); });

    // The content's close runs on the next turn of the event loop, so that
    // the content is never destroyed inside its own handler.
    QPointer<OnboardingQuickWindow> weak(window);
    // Holds the window weakly and checks it when the queued call runs, so a second request, or one
    // that arrives after the window was replaced, does nothing.
    const Close close = [weak] {
        QMetaObject::invokeMethod(
            qApp, [weak] { if (weak && weak->isVisible()) weak->close(); }, Qt::QueuedConnection);
    };
    if (QQuickItem* item = content ? content(close) : nullptr) {
        // This sets the visual parent only, not the owner, which is why the view is deleted
        // explicitly when the window closes.
        item->setParentItem(window->contentItem());
        content_ = item;
        connect(item, &QQuickItem::implicitWidthChanged, this, &OnboardingWindow::fitContent);
        connect(item, &QQuickItem::implicitHeightChanged, this, &OnboardingWindow::fitContent);
    }
    // Must come before the centring, which reads the window's size. The window is still hidden, so
    // the size applies at once, without a spring.
    fitContent();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->setPosition(frame.topLeft());
    }

    // Without activation the window manager is told the window was not
    // asked for by the user (_NET_WM_USER_TIME 0), so it takes no focus.
    if (!activate) window->setProperty("_q_showWithoutActivating", true);
    AppActivationPolicy::identifyWindow(*window);
    window->show();
    if (activate || (QGuiApplication::applicationState() == Qt::ApplicationActive && !QGuiApplication::focusWindow())) {
        AppActivationPolicy::activateApp(*window);
    } else {
        window->raise();
    }
}

void OnboardingWindow::activate() {
    if (!window_) return;
    AppActivationPolicy::activateApp(*window_);
}

void OnboardingWindow::closeCurrent() {
    if (!window_) return;
    OnboardingQuickWindow* window = window_;
    window->close();
    // A window that received no close event is handled all the same.
    if (window_ == window) handleClosed(window);
}

// Can be reached more than once for the same window, so a property on the window marks the first
// pass and later ones return. A window that is no longer the current one is only hidden and
// deleted, leaving the current view and callback alone.
void OnboardingWindow::handleClosed(OnboardingQuickWindow* window) {
    if (!window || window->property("_quillet_closed").toBool()) return;
    window->setProperty("_quillet_closed", true);
    std::function<void()> onClose;
    if (window == window_) {
        if (animation_) animation_->stop();
        delete content_;
        // The callback is moved out and the members cleared before it runs at the end, so it may
        // call `show` itself without meeting the window that is closing.
        onClose = std::move(onClose_);
        onClose_ = {};
        window_ = nullptr;
    }
    window->hide();
    // Deferred, because this usually runs inside the window's own close event.
    window->deleteLater();
    if (onClose) onClose();
}

// Runs on each change of the view's implicit width or height. The view takes its final size at
// once, while a visible window may still be on its way there.
void OnboardingWindow::fitContent() {
    if (!window_) return;
    QSize size(1, 1);
    if (content_) {
        size = fittingSize(QSizeF(content_->implicitWidth(), content_->implicitHeight()), maxContentHeight());
        content_->setSize(size);
    }
    // Empty content, or content of zero size, still gives the window one pixel each way.
    resizeWindow(size.expandedTo(QSize(1, 1)));
}

// A hidden window takes the size in place. A visible one heads for a target computed from its
// present geometry, so a change in the middle of an animation continues from where the window is.
void OnboardingWindow::resizeWindow(QSize size) {
    if (!window_->isVisible()) {
        if (animation_) animation_->stop();
        applyGeometry(QRect(window_->position(), size));
        return;
    }
    const QScreen* screen = window_->screen();
    const QRect target = resizedGeometry(window_->geometry(), size, screen ? screen->availableGeometry() : QRect(),
                                         window_->frameMargins());
    // Stopped before the comparison below, or an older animation would carry the window away from
    // a target it has already reached.
    if (animation_) animation_->stop();
    if (target == window_->geometry()) return;
    if (MotionSingleton::instance()->reducedMotion()) {
        applyGeometry(target);
        return;
    }
    const MotionAnimation spring = MotionAnimation::spring(kSpringResponse, kSpringDamping);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(window_->geometry());
    animation->setEndValue(target);
    animation->setDuration(spring.durationMs());
    animation->setEasingCurve(spring.easingCurve());
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyGeometry(value.toRect()); });
    animation_ = animation;
    // The animation deletes itself when stopped, and `animation_` is a QPointer, so it does not
    // dangle afterwards.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Also called for each animation step, hence the check that the window still exists.
void OnboardingWindow::applyGeometry(const QRect& geometry) {
    if (!window_) return;
    // Fixed at every size it takes: the user cannot resize it by hand.
    window_->setMinimumSize(QSize(0, 0));
    // The limits still equal the previous size, so they are widened first; going from 300 to 400
    // high would otherwise conflict with a maximum of 300.
    window_->setMaximumSize(QSize((1 << 24) - 1, (1 << 24) - 1));
    window_->setGeometry(geometry);
    window_->setMinimumSize(geometry.size());
    window_->setMaximumSize(geometry.size());
}

bool OnboardingWindow::showWhatsNewIfNeeded(const QString& appName, const HeroIcon& icon, const QColor& tint,
                                            const HeroBackdrop& backdrop, const std::optional<Changelog>& changelog,
                                            Defaults& defaults, const std::optional<QString>& domain) {
    // The decision is made, and recorded, even when it turns out that there is nothing to show.
    return showWhatsNew(appName, icon, tint, backdrop, WhatsNewLaunch::decide(changelog, defaults, domain));
}

bool OnboardingWindow::showWhatsNew(const QString& appName, const HeroIcon& icon, const QColor& tint,
                                    const HeroBackdrop& backdrop, const WhatsNewLaunch::ReleasesToShow& shown) {
    // Returns before `show`, so a window that is already open stays open when there are no
    // releases.
    if (shown.releases.isEmpty()) return false;
    onboardingLog().notice("Showing what's new from %s to %s", log::pub(shown.from),
                           log::pub(WhatsNewLaunch::currentVersion()));
    // The builder may capture by reference because `show` calls it before returning and does not
    // keep it.
    show(false, {}, [&](const Close& close) -> QQuickItem* {
        auto* model = new WhatsNewModel({appName, icon, tint, backdrop, shown.from, WhatsNewLaunch::currentVersion(),
                                         shown.releases},
                                        services_.scheduler, services_.appearance);
        QQuickItem* item =
            createItem(QUrl(QStringLiteral("qrc:/Quillet/Onboarding/WhatsNewView.qml")),
                       {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}});
        if (!item) {
            delete model;
            return nullptr;
        }
        // From here the model lives as long as the view; until then it has no parent, so the
        // failure path above deletes it by hand.
        model->setParent(item);
        // `close` is captured by copy, since the signal comes long after the builder's argument is
        // gone.
        connect(model, &WhatsNewModel::continued, item, [close] { close(); });
        return item;
    });
    return true;
}

}  // namespace quillet
