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

    const QString& root() const { return root_; }
    const QString& runningVersion() const { return runningVersion_; }
    QString versionsFolder() const;   // <root>/versions
    QString currentLink() const;      // <root>/current
    // <root>/current/bin/quillet: what the login item and a restart start.
    QString currentExecutable() const;
    // The version `current` points at; none when the link is missing or odd.
    std::optional<QString> currentVersion() const;

    // Points `current` at `versions/<version>`: a new link made beside it,
    // flushed, renamed over it and the folder flushed. On failure `current`
    // is as it was, and the reason is given.
    std::optional<QString> activate(const QString& version) const;
    // Removes every version folder except the running one and the one
    // `current` names, and leftover `.incoming-*` folders. What it removed.
    QStringList sweep() const;

private:
    QString root_;
    QString runningVersion_;
};

}  // namespace quillet::updates
