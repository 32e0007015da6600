#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace quillet::test {
namespace {

std::unique_ptr<QTemporaryDir>& currentDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

QString sub(const char* name) { return privateRoot() + QLatin1Char('/') + QLatin1String(name); }

void setEnv(const char* name, const QString& value) { qputenv(name, QFile::encodeName(value)); }

}  // namespace

QString privateRoot() {
    if (!currentDir()) resetPrivateEnvironment();
    return currentDir()->path();
}

QString storeRoot() { return sub("calendars"); }
QString configHome() { return sub("config"); }
QString runtimeDir() { return sub("runtime"); }
QString homeDir() { return sub("home"); }

void resetPrivateEnvironment() {
    // The temporary folder itself lives under the system temp folder, never
    // under $HOME, so that removing it cannot touch user data.
    currentDir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillet-test-XXXXXX"));
    const QString root = currentDir()->path();
    for (const char* name : {"config", "data", "cache", "runtime", "home"}) {
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setEnv("XDG_CONFIG_HOME", sub("config"));
    setEnv("XDG_DATA_HOME", sub("data"));
    setEnv("XDG_CACHE_HOME", sub("cache"));
    setEnv("XDG_RUNTIME_DIR", sub("runtime"));
    setEnv("HOME", sub("home"));
    setEnv("QUILLET_CALENDARS", storeRoot());
    qunsetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(sub("config-dirs")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(sub("data-dirs")));
    // Set and empty: the program looks for no updates (a test that wants a
    // feed of its own sets one).
    qputenv("QUILLET_UPDATE_FEED_URL", QByteArray());
}

}  // namespace quillet::test
