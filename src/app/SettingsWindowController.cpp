/*
 * Creates a QML window lazily and brings it to the user. show() first has ensureWindow() build
 * whatever is lacking, then positions a hidden window before mapping it and asks for focus.
 * handleReopen() never creates anything: it acts on a visible window or hands over to the caller's
 * fallback.
 */
#include "app/SettingsWindowController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>

#include "platform/log/Log.h"

namespace quillet {
namespace {

const log::Logger& settingsLog() {
    static const log::Logger logger(log::kAppSubsystem, "Settings");
    return logger;
}

QScreen* screenUnderPointer() {
    // No screen contains the pointer in some layouts, and then the primary one serves; that can be
    // null too when no screen is connected.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

}  // namespace

SettingsWindowController::Options SettingsWindowController::settingsOptions(QVariantMap initialProperties) {
    return Options{QStringLiteral("Settings"), QSize(700, 600), 460,
                   QStringLiteral("qrc:/Quillet/App/SettingsView.qml"), std::move(initialProperties)};
}

SettingsWindowController::SettingsWindowController(QQmlEngine& engine, Options options, QObject* parent)
    : QObject(parent), engine_(engine), options_(std::move(options)) {}

// Defined here because the header only forward-declares QQuickView, and unique_ptr needs the full
// type to delete it.
SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::ensureWindow() {
    if (!window_) {
        window_ = std::make_unique<QQuickView>(&engine_, nullptr);
        window_->setTitle(options_.title);
        window_->setResizeMode(QQuickView::SizeRootObjectToView);
        window_->resize(options_.size);
        window_->setMinimumHeight(options_.minimumHeight);
    }
    // Tested apart from the window, so content that failed to load is tried again on the next
    // show.
    if (!window_->rootObject()) {
        // Initial properties apply while the root object is being created, so they must be set
        // before the source.
        window_->setInitialProperties(options_.initialProperties);
        window_->setSource(QUrl(options_.source));
        for (const QQmlError& error : window_->errors()) settingsLog().error("%s", error.toString());
    }
}

void SettingsWindowController::show() {
    ensureWindow();
    if (window_->windowStates() & Qt::WindowMinimized) window_->setWindowStates(Qt::WindowNoState);
    // Only a hidden window is moved; one already open stays where the user put it.
    if (!window_->isVisible()) {
        if (QScreen* screen = screenUnderPointer()) {
            QRect frame(QPoint(), window_->size());
            // For a 700 × 600 window on an available area of 1920 × 1080 at the origin, the top
            // left becomes (610, 240).
            frame.moveCenter(screen->availableGeometry().center());
            window_->setScreen(screen);
            window_->setPosition(frame.topLeft());
        }
    }
    settingsLog().notice("Showing settings");
    window_->show();
    window_->raise();
    window_->requestActivate();
}

bool SettingsWindowController::handleReopen(const std::function<void()>& fallback) {
    if (window_ && window_->isVisible()) {
        // Qt counts a minimised window as visible, so this case has to be told apart inside the
        // visible branch.
        if (window_->windowStates() & Qt::WindowMinimized) {
            window_->setWindowStates(Qt::WindowNoState);
            window_->show();
            return false;
        }
        window_->raise();
        window_->requestActivate();
        return true;
    }
    if (fallback) fallback();
    return false;
}

}  // namespace quillet
