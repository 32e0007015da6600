#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace quillet::test {

// An X server of the test's own (Xvfb on a free display number picked by the
// server itself), optionally with a window manager, so that windows can map
// and keys can be pressed without touching a real desktop. Stopped when the
// object goes away.
class PrivateDisplay {
public:
    struct Options {
        QString screen = QStringLiteral("1280x800x24");
        bool windowManager = false;  // start openbox when installed
    };

    PrivateDisplay();
    explicit PrivateDisplay(const Options& options);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // False when Xvfb is not installed or did not start; `error()` says why.
    bool isRunning() const { return !display_.isEmpty(); }
    const QString& error() const { return error_; }

    // ":N"
    const QString& display() const { return display_; }

    // Sets DISPLAY in `env`.
    void apply(QProcessEnvironment& env) const;

private:
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    QString display_;
    QString error_;
};

// A session bus of the test's own: a dbus-daemon with no service folders
// (nothing of the system can be activated on it) listening in the test's
// private folder. Stopped when the object goes away.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    const QString& error() const { return error_; }
    const QString& address() const { return address_; }

    // Sets DBUS_SESSION_BUS_ADDRESS in `env`.
    void apply(QProcessEnvironment& env) const;

private:
    std::unique_ptr<QProcess> daemon_;
    QString address_;
    QString error_;
};

// The X server time now on `display` (":N"): the time of a property change
// on a window of its own; 0 when the display cannot be reached. What a
// launcher puts into a startup identifier as the time of the user's click.
quint32 serverTime(const QString& display);

// Runs `program` with `arguments` in `env` to its end (at most `timeoutMs`);
// returns its exit code, or -1 when it did not start or finish in time.
int runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
             int timeoutMs = 10000, QByteArray* output = nullptr);

}  // namespace quillet::test
