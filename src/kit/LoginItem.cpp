/*
 * Mirrors the system's login item state for views and carries out requests to turn it on or off.
 * The service holds the truth: the status is read again after a request and whenever the
 * application becomes active. A failed request is remembered with its error, for `retry` and until
 * the system reaches the wanted state.
 */
#include "kit/LoginItem.h"

#include <QGuiApplication>

namespace quillet {

LoginItem::LoginItem(QObject* parent) : LoginItem(SystemLoginItemService::forRunningProgram(), parent) {}

LoginItem::LoginItem(std::shared_ptr<LoginItemService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {
    status_ = service_->status();
    // Needs `status_` already read; it is the baseline for the first change of message.
    lastMessage_ = message();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refresh();
        });
    }
}

QString LoginItem::message() const {
    if (lastError_) return lastError_->description;
    if (status_ == int(LoginItemStatus::NotFound)) return QStringLiteral("The login item couldn’t be found.");
    // The status is a plain integer, so a value outside the known range is possible and gets its
    // own text.
    if (status_ < int(LoginItemStatus::NotRegistered) || status_ > int(LoginItemStatus::NotFound)) {
        return QStringLiteral("The login item is unavailable.");
    }
    return {};
}

void LoginItem::notifyMessage() {
    const QString now = message();
    // Status and error both feed the message, and an error hides the status text, so either can
    // change without altering it.
    if (now == lastMessage_) return;
    lastMessage_ = now;
    emit messageChanged();
}

void LoginItem::readStatus() {
    const int now = service_->status();
    if (now == status_) return;
    status_ = now;
    emit statusChanged();
    notifyMessage();
}

void LoginItem::setLastError(std::optional<LoginItemError> error) {
    if (lastError_ == error) return;
    lastError_ = std::move(error);
    emit lastErrorChanged();
    notifyMessage();
}

void LoginItem::refresh() {
    readStatus();
    // A failure is over once the system is where the user wanted it.
    const bool resolved = failedRequest_ && ((*failedRequest_ && status_ == int(LoginItemStatus::Enabled)) ||
                                             (!*failedRequest_ && status_ == int(LoginItemStatus::NotRegistered)));
    if (!resolved) return;
    failedRequest_.reset();
    setLastError(std::nullopt);
}

void LoginItem::setEnabled(bool on) {
    refresh();
    // Registering again is skipped while approval is pending; the user is sent to the settings
    // instead.
    if (on && requiresApproval()) {
        service_->openSettings();
        refresh();
        return;
    }
    std::optional<LoginItemError> error = on ? service_->registerItem() : service_->unregisterItem();
    if (error) {
        failedRequest_ = on;
        setLastError(std::move(error));
    } else {
        failedRequest_.reset();
        setLastError(std::nullopt);
    }
    readStatus();
}

void LoginItem::openSettings() { service_->openSettings(); }

// Repeats the failed request, be it on or off; with none remembered it turns the item on.
void LoginItem::retry() { setEnabled(failedRequest_.value_or(true)); }

}  // namespace quillet
