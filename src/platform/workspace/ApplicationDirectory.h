#pragma once

// The desktop's applications and MIME associations, read from the XDG
// folders: desktop entries under $XDG_DATA_HOME/applications and
// $XDG_DATA_DIRS/*/applications, and the mimeapps.list files of the MIME
// applications rules (user and system config folders, then the data folders,
// each first in its desktop-specific form "<desktop>-mimeapps.list" for every
// name in $XDG_CURRENT_DESKTOP).
//
// Nothing is cached: every lookup reads the folders again, so an application
// installed or a default changed while we run is seen at the next lookup.
// Desktop-file ids are only ever matched against the files found, never
// joined into a path.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/workspace/DesktopEntry.h"

namespace quillet::workspace {

struct XdgDirectories {
    QString configHome;       // $XDG_CONFIG_HOME, default ~/.config
    QStringList configDirs;   // $XDG_CONFIG_DIRS, default /etc/xdg
    QString dataHome;         // $XDG_DATA_HOME, default ~/.local/share
    QStringList dataDirs;     // $XDG_DATA_DIRS, default /usr/local/share:/usr/share
    QStringList desktopNames; // $XDG_CURRENT_DESKTOP, lower-cased

    static XdgDirectories fromEnvironment();

    // The "applications" folders, most important first.
    QStringList applicationDirs() const;
    // Every mimeapps.list path that may apply, most important first.
    QStringList mimeAppsLists() const;
};

class ApplicationDirectory {
public:
    // Reads the environment at every lookup.
    ApplicationDirectory() = default;
    explicit ApplicationDirectory(XdgDirectories directories);

    // The entry that the id names, when it is installed and launchable. A
    // missing ".desktop" suffix is added.
    std::optional<DesktopEntry> entry(const QString& desktopId) const;

    // The default application for a MIME type ("text/calendar",
    // "x-scheme-handler/https", "inode/directory"): the first installed entry
    // that a [Default Applications] line names, going through the
    // mimeapps.list files in order and skipping entries that a [Removed
    // Associations] line of the same or a more important file takes away;
    // else the most preferred associated application (applicationsFor()).
    std::optional<DesktopEntry> defaultApplication(const QString& mimeType) const;

    // The ids of the launchable applications associated with a MIME type, most
    // preferred first: [Added Associations] in file order, then the entries
    // whose MimeType lists it, sorted by id; without those
    // that a [Removed Associations] line takes away.
    QStringList applicationsFor(const QString& mimeType) const;

    // Every desktop-file id with the file that provides it (the most
    // important folder wins), sorted by id.
    QList<std::pair<QString, QString>> installedFiles() const;

private:
    XdgDirectories directories() const;

    std::optional<XdgDirectories> directories_;
};

}  // namespace quillet::workspace
