#pragma once

// The model of opening the program at login, on the main thread. It shows
// the registration status, turns the item on and off, keeps the last failure
// together with what was asked for, and clears that failure once the status
// reaches what was asked for. It reads the status again whenever the
// application becomes active.
//
// QML makes one over this program's autostart entry:
//
//   LoginItem { id: loginItem }
//   LoginItemToggle { model: loginItem; label: qsTr("Open at Login") }

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "kit/LoginItemService.h"

namespace quillet {

class LoginItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY statusChanged)
    Q_PROPERTY(bool requiresApproval READ requiresApproval NOTIFY statusChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    // Over this program's autostart entry.
    explicit LoginItem(QObject* parent = nullptr);
    explicit LoginItem(std::shared_ptr<LoginItemService> service, QObject* parent = nullptr);

    // The status last read, a `LoginItemStatus` number or an unrecognised one.
    int status() const { return status_; }
    bool isEnabled() const { return status_ == int(LoginItemStatus::Enabled); }
    bool requiresApproval() const { return status_ == int(LoginItemStatus::RequiresApproval); }

    const std::optional<LoginItemError>& lastError() const { return lastError_; }
    bool hasError() const { return lastError_.has_value(); }
    // After a failure, the state that was asked for (true: on).
    std::optional<bool> failedRequest() const { return failedRequest_; }

    // The error's description; else "The login item couldn’t be found." for
    // not found, "The login item is unavailable." for an unrecognised status;
    // else empty.
    QString message() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setEnabled(bool on);
    Q_INVOKABLE void openSettings();
    // Asks again for what failed, or to turn on when nothing failed.
    Q_INVOKABLE void retry();

signals:
    void statusChanged();
    void lastErrorChanged();
    void messageChanged();

private:
    void readStatus();
    void setLastError(std::optional<LoginItemError> error);
    void notifyMessage();

    std::shared_ptr<LoginItemService> service_;
    int status_ = int(LoginItemStatus::NotRegistered);
    std::optional<LoginItemError> lastError_;
    std::optional<bool> failedRequest_;
    QString lastMessage_;
};

}  // namespace quillet
