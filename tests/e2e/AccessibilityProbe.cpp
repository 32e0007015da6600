/*
 * Reads and presses a program's user interface over AT-SPI on D-Bus, as a screen reader does.
 * AccessibilityBus starts the launcher on a desktop's session bus and polls it for the address of
 * the separate accessibility bus; AccessibilityClient then connects to that address. Its
 * elements() walks from the registry down through the applications and returns a flat list in
 * which depth carries the tree. findElement picks from this list, and doAction and extents send
 * the picked element's service and path back over the same connection. Calls block, and a failed
 * one turns into an empty value.
 */
#include "e2e/AccessibilityProbe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStandardPaths>
#include <functional>

#include "e2e/DesktopProbe.h"

namespace {

// An object on the accessibility bus: AT-SPI's (so).
struct ObjectReference {
    // Paths repeat between applications, so only the bus name and the path together identify an
    // element.
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ObjectReference& ref) {
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectReference& ref) {
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

}  // namespace

// Has to stand outside the namespaces and ahead of the code that registers or looks up the type.
Q_DECLARE_METATYPE(ObjectReference)

namespace quillet::test {
namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
// GetExtents' coordinate type: relative to the screen.
constexpr quint32 kScreenCoordinates = 0;
// Bit 25 of the state set: the element is on the screen.
constexpr quint32 kShowingState = 25;

QString launcherProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("at-spi-bus-launcher"),
                                          {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/libexec/at-spi2-core"),
                                           QStringLiteral("/usr/lib/at-spi2-core")});
}

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // Waits up to 5 s; a failure comes back as an error message, which first() turns into an
    // invalid QVariant.
    return bus.call(message, QDBus::Block, 5000);
}

QVariant first(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first()
                                                                                       : QVariant();
}

}  // namespace

AccessibilityBus::AccessibilityBus(const QProcessEnvironment& env) {
    const QString program = launcherProgram();
    if (program.isEmpty()) {
        error_ = QStringLiteral("at-spi2-core is not installed (no at-spi-bus-launcher)");
        return;
    }
    launcher_ = std::make_unique<QProcess>();
    // The launcher reads the desktop's accessibility settings through
    // GSettings, whose schemas are the system's: it stops without them.
    QProcessEnvironment launcherEnv = env;
    launcherEnv.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    launcher_->setProcessEnvironment(launcherEnv);
    launcher_->setProcessChannelMode(QProcess::MergedChannels);
    launcher_->start(program, {QStringLiteral("--launch-immediately")});
    if (!launcher_->waitForStarted(5000)) {
        error_ = QStringLiteral("at-spi-bus-launcher did not start");
        return;
    }
    const QString name = QStringLiteral("accessibility-bus-%1").arg(quintptr(this));
    {
        // The inner block ends this handle before disconnectFromBus, as Qt keeps the connection
        // open while a handle to it exists.
        QDBusConnection session = QDBusConnection::connectToBus(env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), name);
        // The launcher needs a moment after its start to take the name org.a11y.Bus; until then
        // the call fails, the address stays empty and it is asked again.
        eventually(
            [&] {
                address_ = first(call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")))
                               .toString();
                return !address_.isEmpty();
            },
            10000);
    }
    QDBusConnection::disconnectFromBus(name);
    if (address_.isEmpty())
        error_ = QStringLiteral("the accessibility bus gave no address: ") + QString::fromLocal8Bit(launcher_->readAll());
}

AccessibilityBus::~AccessibilityBus() {
    if (!launcher_ || launcher_->state() == QProcess::NotRunning) return;
    // The launcher ends the bus it runs; the registry leaves with its bus.
    launcher_->terminate();
    // Asks it to end first and kills it after 5 s, so the destructor waits about 7 s at most.
    if (!launcher_->waitForFinished(5000)) {
        launcher_->kill();
        launcher_->waitForFinished(2000);
    }
}

AccessibilityClient::AccessibilityClient(const QString& address)
    : connectionName_(QStringLiteral("accessibility-client-%1").arg(quintptr(this))) {
    qDBusRegisterMetaType<ObjectReference>();
    qDBusRegisterMetaType<QList<ObjectReference>>();
    QDBusConnection::connectToBus(address, connectionName_);
}

AccessibilityClient::~AccessibilityClient() { QDBusConnection::disconnectFromBus(connectionName_); }

// Parents come before their children and depth rises by one per level, so the deeper elements
// right after one are its descendants, up to the first that is not deeper. Each call asks the bus
// anew.
QList<AccessibleElement> AccessibilityClient::elements() const {
    const QDBusConnection bus(connectionName_);
    QList<AccessibleElement> found;
    const auto property = [&](const QString& service, const QString& path, const QString& name) {
        // Get wraps the value in a D-Bus variant, hence the second unwrapping; a failed call ends
        // as an empty string at the callers.
        return first(call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                          {kAccessible, name}))
            .value<QDBusVariant>()
            .variant();
    };
    const auto children = [&](const QString& service, const QString& path) {
        const QVariant reply = first(call(bus, service, path, kAccessible, QStringLiteral("GetChildren")));
        // Structures reach Qt as a QDBusArgument still to be read; a failed call has another type
        // and counts as no children.
        if (reply.userType() != qMetaTypeId<QDBusArgument>()) return QList<ObjectReference>();
        return qdbus_cast<QList<ObjectReference>>(reply.value<QDBusArgument>());
    };
    std::function<void(const ObjectReference&, int)> visit = [&](const ObjectReference& ref, int depth) {
        AccessibleElement element;
        element.service = ref.service;
        element.path = ref.path.path();
        element.depth = depth;
        element.role = first(call(bus, ref.service, element.path, kAccessible, QStringLiteral("GetRoleName"))).toString();
        element.name = property(ref.service, element.path, QStringLiteral("Name")).toString();
        element.description = property(ref.service, element.path, QStringLiteral("Description")).toString();
        const QVariant states = first(call(bus, ref.service, element.path, kAccessible, QStringLiteral("GetState")));
        const QList<quint32> words = states.userType() == qMetaTypeId<QDBusArgument>()
                                         ? qdbus_cast<QList<quint32>>(states.value<QDBusArgument>())
                                         : states.value<QList<quint32>>();
        // State bits are packed into 32-bit words, so bit 25 lies in the first: the mask is 1 <<
        // 25, or 0x02000000. No words means not showing.
        element.showing = !words.isEmpty() && (words.first() & (1u << kShowingState));
        const QVariant actions = first(call(bus, ref.service, element.path, kAction, QStringLiteral("GetActions")));
        if (actions.userType() == qMetaTypeId<QDBusArgument>()) {
            // Kept const so that beginStructure picks the overload that reads; the other one
            // writes.
            const QDBusArgument list = actions.value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString name, description, keys;
                list.beginStructure();
                list >> name >> description >> keys;
                list.endStructure();
                // The position in this list is the index that doAction sends, so no entry may be
                // skipped or reordered.
                element.actions << name;
            }
            list.endArray();
        }
        found << element;
        // Ends the walk in a very deep or circular tree: an element at depth 30 is listed, its
        // children are not.
        if (depth < 30)
            for (const ObjectReference& child : children(ref.service, element.path)) visit(child, depth + 1);
    };
    for (const ObjectReference& app :
         children(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")))
        visit(app, 0);
    return found;
}

bool AccessibilityClient::doAction(const AccessibleElement& element, const QString& action) const {
    // With the actions SetFocus and Press, Press gives 1. Of equal names the first counts, and an
    // action not in the list returns false without a call.
    const int index = int(element.actions.indexOf(action));
    if (index < 0) return false;
    const QDBusConnection bus(connectionName_);
    return first(call(bus, element.service, element.path, kAction, QStringLiteral("DoAction"), {index})).toBool();
}

// Returns a copy of the first match; in a list from elements() an outer element wins over those
// inside it.
std::optional<AccessibleElement> findElement(const QList<AccessibleElement>& elements,
                                             const std::function<bool(const AccessibleElement&)>& match) {
    for (const AccessibleElement& element : elements)
        if (match(element)) return element;
    return std::nullopt;
}

QStringList describe(const QList<AccessibleElement>& elements) {
    QStringList lines;
    for (const AccessibleElement& e : elements)
        lines << QString(e.depth * 2, QLatin1Char(' ')) + e.role + QStringLiteral(" “") + e.name + QStringLiteral("” ") +
                     e.description + (e.showing ? QString() : QStringLiteral(" (not showing)"));
    return lines;
}

std::optional<QRect> AccessibilityClient::extents(const AccessibleElement& element) const {
    const QDBusConnection bus(connectionName_);
    const QVariant reply =
        first(call(bus, element.service, element.path, kComponent, QStringLiteral("GetExtents"), {kScreenCoordinates}));
    // An element without the Component interface answers with an error, which gives nullopt rather
    // than an empty rectangle.
    if (reply.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const QDBusArgument box = reply.value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return QRect(x, y, width, height);
}

}  // namespace quillet::test
