/*
 * Asks the desktop whether event sounds are on, blocking the calling thread while it does. The
 * portal is asked first on every call; the gsettings program is run only when the portal gives no
 * boolean. A missing program or key is remembered, and from then on the portal alone decides.
 */
#include "platform/audio/EventSoundsSetting.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QVariant>

namespace quillet {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.sound";
constexpr const char* kKey = "event-sounds";
constexpr int kPortalTimeoutMs = 500;
constexpr int kGsettingsTimeoutMs = 1000;

// The portal's Read wraps the value in one or two variants.
QVariant unwrap(QVariant value) {
    // Stops at the first value that is not a wrapper; the limit of three bounds the loop whatever
    // the reply holds.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

}  // namespace

std::optional<bool> DesktopEventSounds::eventSoundsEnabled() {
    // Tests whether there is an answer, not what it is: a portal that says false ends the search
    // here with false.
    if (auto value = readPortal()) return value;
    return readGsettings();
}

std::optional<bool> DesktopEventSounds::readPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QString::fromLatin1(kSchema) << QString::fromLatin1(kKey);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = unwrap(reply.arguments().constFirst());
    // Checked because toBool would also turn numbers and strings into an answer.
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

std::optional<bool> DesktopEventSounds::readGsettings() {
    if (gsettingsUnusable_) return std::nullopt;
    QProcess process;
    process.setProgram(QStringLiteral("gsettings"));
    process.setArguments({QStringLiteral("get"), QString::fromLatin1(kSchema), QString::fromLatin1(kKey)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(kGsettingsTimeoutMs)) {
        gsettingsUnusable_ = true;
        return std::nullopt;
    }
    // A timeout does not set gsettingsUnusable_, so the next call tries again. The second wait
    // lets the killed process end before the QProcess is destroyed.
    if (!process.waitForFinished(kGsettingsTimeoutMs)) {
        process.kill();
        process.waitForFinished(kGsettingsTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // No such schema or key on this system.
        gsettingsUnusable_ = true;
        return std::nullopt;
    }
    return parseGsettingsBoolean(QString::fromUtf8(process.readAllStandardOutput()));
}

std::optional<bool> DesktopEventSounds::parseGsettingsBoolean(const QString& output) {
    const QString text = output.trimmed();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

}  // namespace quillet
