/*
 * Decides whether the program starts at login by looking up one desktop entry, and switches that
 * by writing or removing the user's copy. A lookup tries the user's folder first and then the
 * system folders in order; the first file found decides alone, even if it says off. Nothing is
 * cached, so each query reads the disk again and sees changes made by other programs. Changes
 * touch only the user's folder, and failures come back as sentences to show.
 */
#include "platform/login/AutostartEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/updates/UserInstall.h"
#include "platform/workspace/KeyFile.h"

namespace quillet {
namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

QString configHome() {
    // An unset or empty variable is not an absolute path either, so it takes the same fallback as
    // a relative one.
    const QString fromEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(fromEnv)) return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config");
}

QStringList configDirs() {
    QStringList dirs;
    // Order is kept, since earlier folders win: "/a:rel::/b" gives "/a" and "/b". The default
    // applies only when nothing usable is left.
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) dirs << dir;
    }
    if (dirs.isEmpty()) dirs << QStringLiteral("/etc/xdg");
    return dirs;
}

// The string escapes of the key-file format, for a value we write.
QString escapeString(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\\': out += QLatin1String("\\\\"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\t': out += QLatin1String("\\t"); break;
            case '\r': out += QLatin1String("\\r"); break;
            default: out += c;
        }
    }
    return out;
}

// An entry without the main group counts as off. With it, the entry is on unless Hidden is true or
// the GNOME key is exactly "false".
bool switchedOn(const workspace::KeyFile& entry) {
    if (!entry.hasGroup(kGroup)) return false;
    if (entry.boolean(kGroup, QStringLiteral("Hidden"))) return false;
    return entry.value(kGroup, QStringLiteral("X-GNOME-Autostart-enabled")) != QStringLiteral("false");
}

}  // namespace

AutostartEntry::Locations AutostartEntry::standardLocations() {
    Locations locations;
    locations.userFolder = configHome() + QStringLiteral("/autostart");
    for (const QString& dir : configDirs()) locations.systemFolders << dir + QStringLiteral("/autostart");
    return locations;
}

AutostartEntry::AutostartEntry(QString fileName, QString displayName, QString executablePath, Locations locations)
    : fileName_(std::move(fileName)),
      displayName_(std::move(displayName)),
      executablePath_(std::move(executablePath)),
      locations_(std::move(locations)) {}

AutostartEntry AutostartEntry::forRunningProgram(const QString& identifier, const QString& displayName) {
    return AutostartEntry(identifier + QStringLiteral(".desktop"), displayName,
                          loginProgram(QCoreApplication::applicationFilePath()), standardLocations());
}

QString AutostartEntry::loginProgram(const QString& executablePath) {
    const std::optional<updates::UserInstall> install = updates::UserInstall::forExecutable(executablePath);
    return install ? install->currentExecutable() : executablePath;
}

QString AutostartEntry::userFilePath() const { return locations_.userFolder + QLatin1Char('/') + fileName_; }

// Looks only at the system folders, so disable() can tell whether an entry would remain once the
// user's file is gone.
std::optional<QString> AutostartEntry::systemFilePath() const {
    for (const QString& folder : locations_.systemFolders) {
        const QString path = folder + QLatin1Char('/') + fileName_;
        if (QFileInfo::exists(path)) return path;
    }
    return std::nullopt;
}

std::optional<QString> AutostartEntry::effectiveFilePath() const {
    const QString user = userFilePath();
    if (QFileInfo::exists(user)) return user;
    return systemFilePath();
}

AutostartEntry::State AutostartEntry::state() const {
    const QFileInfo program(executablePath_);
    // Checked before any entry is read, so a missing program is reported as such even when an
    // entry for it is switched on.
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable()) return State::ExecutableMissing;
    const std::optional<QString> path = effectiveFilePath();
    if (!path) return State::Disabled;
    return switchedOn(workspace::KeyFile::load(*path)) ? State::Enabled : State::Disabled;
}

// Applies two layers of escaping, quoting first and string escapes second, because a reader undoes
// them in the opposite order. A '$' becomes \$ and then \\$ in the file; a single backslash ends
// up as four. The '%' is doubled because a lone one starts a field code in Exec.
QString AutostartEntry::execValue(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        switch (c.unicode()) {
            case '"':
            case '`':
            case '$':
            case '\\':
                quoted += QLatin1Char('\\');
                quoted += c;
                break;
            case '%': quoted += QLatin1String("%%"); break;
            default: quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return escapeString(quoted);
}

// Replaces the user's file with text, creating the folder if needed.
std::optional<QString> AutostartEntry::write(const QString& text) const {
    if (!QDir().mkpath(locations_.userFolder)) {
        return QStringLiteral("The autostart folder couldn’t be created.");
    }
    // QSaveFile writes to a temporary file and commit() moves it into place. If opening or writing
    // fails, commit() is not reached and the previous entry stays as it was.
    QSaveFile file(userFilePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        return QStringLiteral("The login item couldn’t be saved: %1").arg(file.errorString());
    }
    return std::nullopt;
}

std::optional<QString> AutostartEntry::enable() const {
    if (state() == State::ExecutableMissing) return QStringLiteral("The login item couldn’t be found.");
    // Both values go into one arg() call, which substitutes them in a single pass. With chained
    // calls, a "%2" inside the display name would be taken for the second placeholder.
    return write(QStringLiteral("[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=%1\n"
                                "Exec=%2\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                     .arg(escapeString(displayName_), execValue(executablePath_)));
}

// Unlike enable(), this does not require the executable to exist, so a login item can still be
// switched off after the program is gone.
std::optional<QString> AutostartEntry::disable() const {
    if (systemFilePath()) {
        // Removing our file would let the system's entry start the program;
        // a hidden entry of the same name switches that one off.
        return write(QStringLiteral("[Desktop Entry]\n"
                                    "Type=Application\n"
                                    "Name=%1\n"
                                    "Hidden=true\n")
                         .arg(escapeString(displayName_)));
    }
    QFile file(userFilePath());
    // A file that is already absent counts as success, so calling this twice is harmless.
    if (file.exists() && !file.remove()) {
        return QStringLiteral("The login item couldn’t be removed: %1").arg(file.errorString());
    }
    return std::nullopt;
}

}  // namespace quillet
