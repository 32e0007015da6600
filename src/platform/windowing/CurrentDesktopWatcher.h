#pragma once

// The desktop (workspace) the window manager shows, and its changes, on X11:
// the root window's _NET_CURRENT_DESKTOP. Windows that follow the user from
// desktop to desktop, or measure the screens again when the user switches,
// listen to `currentDesktopChanged`.

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace quillet {

class CurrentDesktopWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Starts watching at once (off X11 it never reports a change).
    explicit CurrentDesktopWatcher(QObject* parent = nullptr);
    ~CurrentDesktopWatcher() override;

    // The number of the desktop shown (0 is the first), or -1 when unknown:
    // off X11, or no manager that says.
    int currentDesktop() const { return current_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The user (or a program) switched to another desktop.
    void currentDesktopChanged();

private:
    int read() const;

    quint32 root_ = 0;
    quint32 atom_ = 0;
    int current_ = -1;
};

}  // namespace quillet
