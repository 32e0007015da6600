#pragma once

// The desktop's accessibility as a screen reader meets it, for the
// end-to-end tests: at-spi2-core's bus launcher on the test's private
// session bus, and a client that reads the elements of the applications on
// the accessibility bus (AT-SPI over D-Bus) and runs their actions.

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace quillet::test {

// The accessibility bus of the session bus in `env`, started as a desktop
// session starts it: at-spi2-core's bus launcher runs the bus, and the bus
// starts the registry that applications join. Stopped when the object goes
// away.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const QProcessEnvironment& env);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // False (with `error`) when at-spi2-core is not installed or its bus
    // did not come up.
    bool isRunning() const { return !address_.isEmpty(); }
    const QString& error() const { return error_; }
    // The accessibility bus's own address.
    const QString& address() const { return address_; }

private:
    std::unique_ptr<QProcess> launcher_;
    QString address_;
    QString error_;
};

// One element of an application's tree.
struct AccessibleElement {
    QString service;  // where it lives on the bus
    QString path;
    int depth = 0;     // 0 for the application
    QString role;      // AT-SPI's role name: "push button", "panel"…
    QString name;
    QString description;
    bool showing = false;
    QStringList actions;
};

// The first element of `elements` that `match` accepts, if any.
std::optional<AccessibleElement> findElement(const QList<AccessibleElement>& elements,
                                             const std::function<bool(const AccessibleElement&)>& match);
// One line per element, indented by its depth, for failure messages.
QStringList describe(const QList<AccessibleElement>& elements);

// A client of the accessibility bus at `address`.
class AccessibilityClient {
public:
    explicit AccessibilityClient(const QString& address);
    ~AccessibilityClient();
    AccessibilityClient(const AccessibilityClient&) = delete;
    AccessibilityClient& operator=(const AccessibilityClient&) = delete;

    // Every element of the applications that joined the registry, depth
    // first, children after their parent.
    QList<AccessibleElement> elements() const;
    // Runs `element`'s action named `action` ("Press"); false when it has
    // none or the call failed.
    bool doAction(const AccessibleElement& element, const QString& action) const;
    // Where `element` is on the screen; none when it has no place (no
    // component) or the call failed.
    std::optional<QRect> extents(const AccessibleElement& element) const;

private:
    QString connectionName_;
};

}  // namespace quillet::test
