// The portal source against a private bus: a dbus-daemon of our own with a
// small stand-in for the settings portal, so that nothing of the desktop the
// tests run on is read.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <functional>

#include "platform/appearance/Appearance.h"
#include "platform/appearance/PortalSettingsSource.h"
#include "support/PrivateDisplay.h"
#include "support/TestEnvironment.h"

using namespace quillet;

namespace {

using NamespaceValues = QMap<QString, QVariantMap>;

const QString kFdo = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

// Serves ReadAll (and Read) from a map, as the portal does.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // What the portal answers with. Filling it sends no signal, and emitChange() does not write to
    // it, so a test controls reads and change signals separately.
    NamespaceValues values;
    // The argument of the latest ReadAll, kept so that a test can check what the client asked for.
    QStringList lastNamespaces;
    // Counts ReadAll calls only, not Read.
    int reads = 0;

public slots:
    // Namespaces are matched by their exact names, and one without values is left out of the
    // reply, not sent as an empty map.
    NamespaceValues ReadAll(const QStringList& namespaces) {
        ++reads;
        lastNamespaces = namespaces;
        NamespaceValues out;
        for (const QString& ns : namespaces) {
            if (values.contains(ns)) out.insert(ns, values.value(ns));
        }
        return out;
    }
    QDBusVariant Read(const QString& ns, const QString& key) { return QDBusVariant(values.value(ns).value(key)); }
};

// Runs the event loop until the condition holds, because the fake portal and the client share this
// thread and neither gets its messages while the test blocks. The condition is tested before the
// deadline, so one that already holds returns true at once; otherwise the result is false after
// about five seconds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns early when nothing is pending, so this short sleep keeps the loop
        // from spinning.
        QThread::msleep(2);
    }
    return true;
}

class PortalTest : public testing::Test {
protected:
    void SetUp() override {
        // QtDBus can send the nested map as a reply only once its type is registered.
        qDBusRegisterMetaType<NamespaceValues>();
        bus_ = std::make_unique<test::PrivateBus>();
        // Skipping leaves SetUp here with both connections still null. TearDown runs all the same,
        // which is why it checks them.
        if (!bus_->isRunning()) GTEST_SKIP() << bus_->error().toStdString();
        address_ = bus_->address();

        // Qt keeps connections by name for the whole process, and connecting under a name in use
        // returns the existing one. The number gives each test fresh connections to its own bus.
        const QString suffix = QString::number(++connectionCount_);
        // Portal and client get a connection each, so their calls travel through the daemon as
        // between two programs.
        portalBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("portal") + suffix));
        clientBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("client") + suffix));
        ASSERT_TRUE(portalBus_->isConnected());
        ASSERT_TRUE(clientBus_->isConnected());
    }

    void TearDown() override {
        if (portalBus_) {
            // The name is copied first because the connection object is released before Qt is told
            // to drop the connection of that name.
            const QString name = portalBus_->name();
            portalBus_.reset();
            QDBusConnection::disconnectFromBus(name);
        }
        if (clientBus_) {
            const QString name = clientBus_->name();
            clientBus_.reset();
            QDBusConnection::disconnectFromBus(name);
        }
        // The daemon goes last, after both connections to it are closed.
        bus_.reset();
    }

    // The object is registered before the service name is taken. A client that waits for the name
    // may call at once, and must then find the object there.
    void startPortal() {
        ASSERT_TRUE(portalBus_->registerObject(QString::fromLatin1(PortalSettingsSource::kPath), &portal,
                                               QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portalBus_->registerService(QString::fromLatin1(PortalSettingsSource::kService)));
    }

    void emitChange(const QString& ns, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(PortalSettingsSource::kPath),
                                                         QString::fromLatin1(PortalSettingsSource::kInterface),
                                                         QStringLiteral("SettingChanged"));
        // The value is wrapped in a QDBusVariant so that it travels as a D-Bus variant; a bare 1u
        // would be sent as a plain unsigned integer and change the signal's signature.
        signal << ns << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(portalBus_->send(signal));
    }

    FakePortal portal;
    std::unique_ptr<test::PrivateBus> bus_;
    QString address_;
    std::unique_ptr<QDBusConnection> portalBus_;
    std::unique_ptr<QDBusConnection> clientBus_;
    // Static because GoogleTest makes a new fixture object for each test, and a normal member
    // would start from zero again.
    static inline int connectionCount_ = 0;
};

}  // namespace

TEST_F(PortalTest, ReadsTheAppearanceNamespacesAndFollowsChanges) {
    portal.values[kFdo] = {{QStringLiteral("color-scheme"), 1u}, {QStringLiteral("contrast"), 0u}};
    // Some backends wrap values in a second variant.
    portal.values[kGnome] = {{QStringLiteral("enable-animations"), QVariant::fromValue(QDBusVariant(false))},
                             {QStringLiteral("gtk-theme"), QStringLiteral("Adwaita")}};
    // A namespace the client does not ask for, so its values must not turn up in the source.
    portal.values[QStringLiteral("org.example.other")] = {{QStringLiteral("x"), 1}};
    startPortal();

    PortalSettingsSource source(*clientBus_);
    Appearance appearance(source, nullptr);
    // The reply arrives through the event loop, so the values can be checked only after this wait.
    ASSERT_TRUE(waitUntil([&] { return source.hasAnswered(); }));
    EXPECT_EQ(portal.lastNamespaces, PortalSettingsSource::namespaces());
    EXPECT_EQ(source.value(kFdo, QStringLiteral("color-scheme")), QVariant(1u));
    EXPECT_EQ(source.value(kGnome, QStringLiteral("enable-animations")), QVariant(false));
    // Reduced motion comes from the unwrapped enable-animations false, dark mode from color-scheme
    // 1, and contrast 0 leaves the last field false.
    EXPECT_EQ(appearance.values(), (AppearanceValues{true, true, false}));

    QSignalSpy dark(&appearance, &Appearance::darkModeChanged);
    QSignalSpy contrast(&appearance, &Appearance::increasedContrastChanged);
    emitChange(kFdo, QStringLiteral("color-scheme"), 2u);
    emitChange(kFdo, QStringLiteral("contrast"), 1u);
    emitChange(QStringLiteral("org.example.other"), QStringLiteral("x"), 2);
    // Waiting for contrast is enough for dark mode too: D-Bus keeps the order of one sender's
    // messages, and color-scheme was sent first.
    ASSERT_TRUE(waitUntil([&] { return contrast.count() == 1; }));
    EXPECT_EQ(dark.count(), 1);
    EXPECT_FALSE(appearance.darkMode());
    EXPECT_TRUE(appearance.increasedContrast());
    EXPECT_FALSE(source.value(QStringLiteral("org.example.other"), QStringLiteral("x")));
}

TEST_F(PortalTest, WithoutAPortalNothingIsKnownUntilItAppears) {
    PortalSettingsSource source(*clientBus_);
    QSignalSpy finished(&source, &PortalSettingsSource::readFinished);
    const Appearance appearance(source, nullptr);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // The argument tells whether the read succeeded. A failed read still finishes, so a caller is
    // not left waiting for a portal that is not there.
    EXPECT_EQ(finished.at(0).at(0), QVariant(false));
    EXPECT_FALSE(source.hasAnswered());
    EXPECT_EQ(appearance.values(), AppearanceValues{});

    // The portal starts later: it is read as soon as it is on the bus.
    portal.values[kFdo] = {{QStringLiteral("reduced-motion"), 1u}};
    // The value was put in place before the portal takes its name, since its appearance is what
    // starts the read. No change signal is sent, so reduced motion can reach the client only
    // through ReadAll.
    startPortal();
    ASSERT_TRUE(waitUntil([&] { return source.hasAnswered(); }));
    EXPECT_TRUE(appearance.reducedMotion());
    // The first attempt found no service and never reached the fake, so just the read after its
    // start is counted.
    EXPECT_EQ(portal.reads, 1);
}

#include "PortalSettingsSourceTest.moc"
