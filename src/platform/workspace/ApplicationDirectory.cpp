/*
 * Answers which desktop entries are installed and which applications open a MIME type, from the
 * XDG folders and mimeapps.list files. A query settles the folders, scans them into a map from id
 * to file, and loads entries from it as they are needed. MIME queries also read the association
 * lists in order of precedence, where earlier files win. Nothing scanned is kept between queries,
 * so each sees the current files at the cost of a new scan.
 */
#include "platform/workspace/ApplicationDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include "platform/workspace/KeyFile.h"

namespace quillet::workspace {
namespace {

const QString kDefaults = QStringLiteral("Default Applications");
const QString kAdded = QStringLiteral("Added Associations");
const QString kRemoved = QStringLiteral("Removed Associations");
const QString kSuffix = QStringLiteral(".desktop");

QString envPath(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // Relative paths are invalid in the XDG variables and are ignored.
    return QDir::isAbsolutePath(value) ? value : fallback;
}

// Keeps the absolute parts of a colon-separated list in order: "rel:/a//b" gives only "/a/b". The
// fallback applies when no part is left.
QStringList envPaths(const char* name, const QStringList& fallback) {
    QStringList out;
    for (const QString& part : qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(part)) out.append(QDir::cleanPath(part));
    }
    return out.isEmpty() ? fallback : out;
}

// Lets callers leave out the suffix: "foo" and "foo.desktop" name the same entry.
QString normalizedId(const QString& id) { return id.endsWith(kSuffix) ? id : id + kSuffix; }

// The id→file map of every applications folder, the first folder winning.
QMap<QString, QString> scanFiles(const QStringList& dirs) {
    QMap<QString, QString> files;
    for (const QString& dir : dirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(dir).relativeFilePath(path);
            // A file in a subfolder gets its id from the relative path: kde/foo.desktop becomes
            // kde-foo.desktop.
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // Folders come in order of precedence, so a user's copy hides a system file with the
            // same id.
            if (!files.contains(id)) files.insert(id, path);
        }
    }
    return files;
}

// One mimeapps.list read for a single MIME type.
struct MimeAppsFile {
    bool desktopSpecific = false;
    QStringList defaults;
    QStringList added;
    QStringList removed;
};

QList<MimeAppsFile> readMimeApps(const XdgDirectories& dirs, const QString& mimeType) {
    QList<MimeAppsFile> out;
    for (const QString& path : dirs.mimeAppsLists()) {
        if (!QFileInfo::exists(path)) continue;
        const KeyFile file = KeyFile::load(path);
        MimeAppsFile entry;
        // A name such as kde-mimeapps.list marks a file for one desktop, which contributes
        // defaults only.
        entry.desktopSpecific = QFileInfo(path).fileName() != QStringLiteral("mimeapps.list");
        entry.defaults = file.list(kDefaults, mimeType);
        // Added and removed associations only count in the plain files.
        if (!entry.desktopSpecific) {
            entry.added = file.list(kAdded, mimeType);
            entry.removed = file.list(kRemoved, mimeType);
        }
        out.append(entry);
    }
    return out;
}

// The files found for one query, with their entries loaded on first use. `defaultApplication` and
// `associated` share one, so an entry tested by both is parsed once.
class Lookup {
public:
    explicit Lookup(const XdgDirectories& dirs) : files_(scanFiles(dirs.applicationDirs())) {}

    const QMap<QString, QString>& files() const { return files_; }

    std::optional<DesktopEntry> launchable(const QString& id) {
        const auto it = files_.constFind(id);
        if (it == files_.constEnd()) return std::nullopt;
        auto cached = loaded_.constFind(id);
        // A failed load is stored as an empty optional too, so a broken file is not read again.
        if (cached == loaded_.constEnd()) cached = loaded_.insert(id, DesktopEntry::load(*it, id));
        if (!*cached || !(*cached)->isLaunchable()) return std::nullopt;
        return *cached;
    }

private:
    QMap<QString, QString> files_;
    QMap<QString, std::optional<DesktopEntry>> loaded_;
};

// Launchable applications for the type, without duplicates: first the added ones in list order,
// then those whose own entry names the type, in id order. Whatever comes first serves as the
// default when no list sets one.
QStringList associated(Lookup& lookup, const QList<MimeAppsFile>& lists, const QString& mimeType) {
    QStringList out;
    QSet<QString> removed;
    for (const MimeAppsFile& list : lists) {
        for (const QString& id : list.added) {
            if (!removed.contains(id) && !out.contains(id) && lookup.launchable(id)) out.append(id);
        }
        // Removals count only after this file's own additions. An id that a file both adds and
        // removes therefore stays, while additions in later files and the entries' own types are
        // blocked.
        for (const QString& id : list.removed) removed.insert(id);
    }
    for (auto it = lookup.files().constBegin(); it != lookup.files().constEnd(); ++it) {
        const QString& id = it.key();
        if (removed.contains(id) || out.contains(id)) continue;
        const auto entry = lookup.launchable(id);
        if (entry && entry->mimeTypes.contains(mimeType)) out.append(id);
    }
    return out;
}

}  // namespace

XdgDirectories XdgDirectories::fromEnvironment() {
    const QString home = QDir::homePath();
    XdgDirectories d;
    d.configHome = envPath("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    d.configDirs = envPaths("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    d.dataHome = envPath("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    d.dataDirs = envPaths("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    // The variable may hold several names, most preferred first: "KDE:GNOME" gives "kde" and
    // "gnome".
    for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Only a plain name may become part of a file name.
        const QString lower = name.trimmed().toLower();
        if (!lower.isEmpty() && !lower.contains(QLatin1Char('/')) && !lower.startsWith(QLatin1Char('.'))) {
            d.desktopNames.append(lower);
        }
    }
    return d;
}

QStringList XdgDirectories::applicationDirs() const {
    QStringList out{dataHome + QStringLiteral("/applications")};
    for (const QString& dir : dataDirs) out.append(dir + QStringLiteral("/applications"));
    return out;
}

// Configuration folders come before data folders and the user's before the system's. Within a
// folder the desktop-specific files precede the plain one. With desktop "kde", the list starts
// with kde-mimeapps.list and then mimeapps.list, both in `configHome`.
QStringList XdgDirectories::mimeAppsLists() const {
    QStringList folders{configHome};
    folders += configDirs;
    folders += dataHome + QStringLiteral("/applications");
    for (const QString& dir : dataDirs) folders.append(dir + QStringLiteral("/applications"));
    QStringList out;
    for (const QString& folder : folders) {
        for (const QString& desktop : desktopNames) out.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        out.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return out;
}

ApplicationDirectory::ApplicationDirectory(XdgDirectories directories) : directories_(std::move(directories)) {}

XdgDirectories ApplicationDirectory::directories() const {
    // Without fixed directories the environment is read anew on each call.
    return directories_ ? *directories_ : XdgDirectories::fromEnvironment();
}

std::optional<DesktopEntry> ApplicationDirectory::entry(const QString& desktopId) const {
    if (desktopId.isEmpty()) return std::nullopt;
    Lookup lookup(directories());
    return lookup.launchable(normalizedId(desktopId));
}

std::optional<DesktopEntry> ApplicationDirectory::defaultApplication(const QString& mimeType) const {
    if (mimeType.isEmpty()) return std::nullopt;
    const XdgDirectories dirs = directories();
    Lookup lookup(dirs);
    const QList<MimeAppsFile> lists = readMimeApps(dirs, mimeType);
    QSet<QString> removed;
    for (const MimeAppsFile& list : lists) {
        // Unlike in `associated`, a file's removals are taken in first, so they also block its own
        // defaults and those of later files.
        for (const QString& id : list.removed) removed.insert(id);
        for (const QString& id : list.defaults) {
            if (removed.contains(id)) continue;
            // A default that is not installed or cannot be launched is passed over, and the search
            // goes on with the next id or file.
            if (auto found = lookup.launchable(id)) return found;
        }
    }
    // No list named a usable default, so the first associated application takes its place.
    const QStringList ids = associated(lookup, lists, mimeType);
    if (ids.isEmpty()) return std::nullopt;
    return lookup.launchable(ids.front());
}

QStringList ApplicationDirectory::applicationsFor(const QString& mimeType) const {
    const XdgDirectories dirs = directories();
    Lookup lookup(dirs);
    return associated(lookup, readMimeApps(dirs, mimeType), mimeType);
}

// Lists ids with their paths in id order. No entry is loaded, so files that cannot be launched are
// included.
QList<std::pair<QString, QString>> ApplicationDirectory::installedFiles() const {
    QList<std::pair<QString, QString>> out;
    const auto files = scanFiles(directories().applicationDirs());
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) out.append({it.key(), it.value()});
    return out;
}

}  // namespace quillet::workspace
