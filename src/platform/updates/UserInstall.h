#pragma once

// A copy of Quillet installed for one user, which the program may update
// itself:
//
//   $XDG_DATA_HOME/quillet/app/
//     versions/<version>/bin/quillet   one folder per installed version
//     versions/<version>/VERSION
//     current -> versions/<version>    the version that starts
//
// Any other copy (a system package, a build tree) is updated by whoever
// installed it, so it only hears of new versions.

#include <QString>
#include <QStringList>
#include <optional>

namespace quillet::updates {

class UserInstall {
public:
    // $XDG_DATA_HOME/quillet/app
    static QString standardRoot();
    // The install the running program belongs to: its executable lies at
    // `<root>/versions/<v>/bin/quillet` (after resolving links) with `root`
    // the standard root or `rootOverride`; none otherwise.
    static std::optional<UserInstall> forExecutable(const QString& executablePath,
                                                    const QString& rootOverride = {});

    explicit UserInstall(QString root, QString runningVersion);

    // Whether `version` may name a folder under `versions/`: 1 to 64 of
    // the letters, digits and ".+-_~", starting with a letter or digit (so
    // never ".", "..", a hidden name or a path).
    static bool isVersionName(const QString& version);

    const QString& root() const { return root_; }
    const QString& runningVersion() const { return runningVersion_; }
    QString versionsFolder() const;   // <root>/versions
    QString currentLink() const;      // <root>/current
    // <root>/current/bin/quillet: what the login item and a restart start.
    QString currentExecutable() const;
    // The version `current` points at; none when the link is missing or odd.
    std::optional<QString> currentVersion() const;

    // Points `current` at `versions/<version>` (a relative link): a new
    // link made beside it, the folder flushed, the link renamed over
    // `current` and the folder flushed again. The version folder must be a
    // real folder holding an executable `bin/quillet`. On failure `current`
    // is as it was, and the reason (for the log) is given.
    std::optional<QString> activate(const QString& version) const;
    // Whether `versions/<version>` is a real folder (a link is not).
    bool hasVersion(const QString& version) const;
    // Removes `versions/<version>` without following a link in it (the
    // link itself goes), unless it is the running or the current version.
    // Whether it is gone.
    bool discardVersion(const QString& version) const;

    // Removes every version folder except the running one and the one
    // `current` names, leftover `versions/.incoming-*` folders and
    // `current.new-*` links. Links are removed, never followed. While
    // `current` exists but names no version, no version folder is removed.
    // The paths it removed.
    QStringList sweep() const;

private:
    QString root_;
    QString runningVersion_;
};

}  // namespace quillet::updates
