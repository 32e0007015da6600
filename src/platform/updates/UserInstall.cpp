/*
 * Manages an install root where each folder under versions/ holds one program and the link
 * `current` picks the one to start. forExecutable recognises a program running from such a root,
 * activate moves the link, and discardVersion and sweep delete folders. Version names pass
 * isVersionName before they become part of a path to change, and the running version and the one
 * `current` names are spared from deletion. Activation and deletion work through folder handles,
 * so names are looked up relative to a folder already open.
 */
#include "platform/updates/UserInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/updates/FolderHandle.h"
#include "platform/workspace/ApplicationDirectory.h"

namespace quillet::updates {
namespace {

const QByteArray kVersions = QByteArrayLiteral("versions");
const QByteArray kCurrent = QByteArrayLiteral("current");
const QByteArray kNewLinkPrefix = QByteArrayLiteral("current.new-");
const QByteArray kIncomingPrefix = QByteArrayLiteral(".incoming-");

// Requiring a letter or digit first rules out ".", ".." and the .incoming- folders, and no
// position admits a slash, so a name stays one path component. "1.4.0~rc1" passes, ".4" does not.
bool isVersionChar(QChar c, bool first) {
    const char16_t u = c.unicode();
    const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    if (first) return alnum;
    return alnum || u == '.' || u == '+' || u == '-' || u == '_' || u == '~';
}

// Whether `folder` holds `bin/quillet` as a regular file that its owner may
// run, without following a link on the way.
std::optional<QString> checkProgram(const FolderHandle& folder) {
    // None means the program is fit to run; a text says what is wrong with it.
    const FolderHandle bin = folder.child(QByteArrayLiteral("bin"));
    if (!bin.isOpen()) return systemFailure(QStringLiteral("bin/ is not a folder"), errno);
    const auto program = bin.statChild(QByteArrayLiteral("quillet"));
    if (!program) return systemFailure(QStringLiteral("bin/quillet is missing"), errno);
    if (!S_ISREG(program->st_mode)) return QStringLiteral("bin/quillet is not a regular file");
    if ((program->st_mode & S_IXUSR) == 0) return QStringLiteral("bin/quillet is not executable");
    return std::nullopt;
}

}  // namespace

QString UserInstall::standardRoot() {
    return QDir::cleanPath(workspace::XdgDirectories::fromEnvironment().dataHome + QStringLiteral("/quillet/app"));
}

bool UserInstall::isVersionName(const QString& version) {
    // With at most 64 ASCII characters, a link target "versions/" plus name takes no more than 73
    // bytes, well within the buffer in currentVersion.
    if (version.isEmpty() || version.size() > 64) return false;
    for (qsizetype i = 0; i < version.size(); ++i) {
        if (!isVersionChar(version.at(i), i == 0)) return false;
    }
    return true;
}

std::optional<UserInstall> UserInstall::forExecutable(const QString& executablePath, const QString& rootOverride) {
    const QString root = QDir::cleanPath(rootOverride.isEmpty() ? standardRoot() : rootOverride);
    // Both paths are resolved so that a program started through current/bin/quillet still shows
    // its real folder under versions/. A path that does not exist resolves to an empty text.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realProgram = QFileInfo(executablePath).canonicalFilePath();
    if (realRoot.isEmpty() || realProgram.isEmpty()) return std::nullopt;

    const QString prefix = realRoot + QStringLiteral("/versions/");
    const QString suffix = QStringLiteral("/bin/quillet");
    if (!realProgram.startsWith(prefix) || !realProgram.endsWith(suffix)) return std::nullopt;
    // With root /r, "/r/versions/1.4.0/bin/quillet" has 29 characters; less 12 for the prefix and
    // 12 for the suffix, 5 remain: "1.4.0". In "/r/versions/bin/quillet" the two overlap by a
    // slash and the length is -1, which makes mid return the rest, "bin/quillet"; its slash fails
    // the name test, as does any deeper path.
    const QString version = realProgram.mid(prefix.size(), realProgram.size() - prefix.size() - suffix.size());
    if (!isVersionName(version)) return std::nullopt;
    return UserInstall(root, version);
}

UserInstall::UserInstall(QString root, QString runningVersion)
    : root_(std::move(root)), runningVersion_(std::move(runningVersion)) {}

QString UserInstall::versionsFolder() const { return root_ + QStringLiteral("/versions"); }

QString UserInstall::currentLink() const { return root_ + QStringLiteral("/current"); }

QString UserInstall::currentExecutable() const { return currentLink() + QStringLiteral("/bin/quillet"); }

std::optional<QString> UserInstall::currentVersion() const {
    const FolderHandle root = FolderHandle::open(root_);
    if (!root.isOpen()) return std::nullopt;
    char target[256];
    const ssize_t length = ::readlinkat(root.fd(), kCurrent.constData(), target, sizeof target);
    // readlinkat cuts a long target without saying so, so a full buffer counts as unreadable. A
    // `current` that is missing or not a link gives -1.
    if (length <= 0 || length == ssize_t(sizeof target)) return std::nullopt;
    const QString text = QFile::decodeName(QByteArray(target, length));
    const QString prefix = QStringLiteral("versions/");
    // Only the relative form that activate writes is understood; an absolute target gives none,
    // even if it leads to a version.
    if (!text.startsWith(prefix)) return std::nullopt;
    const QString version = text.mid(prefix.size());
    if (!isVersionName(version)) return std::nullopt;
    return version;
}

// The program is checked first, then a link is made under a temporary name and renamed over
// `current`. symlinkat cannot replace an existing name, while the rename swaps it in one step, so
// a start meanwhile finds either the old version or the new one.
std::optional<QString> UserInstall::activate(const QString& version) const {
    if (!isVersionName(version)) return QStringLiteral("“%1” cannot name a version").arg(version);
    const FolderHandle root = FolderHandle::open(root_);
    if (!root.isOpen()) return systemFailure(QStringLiteral("The install folder cannot be opened"), errno);
    const QByteArray name = QFile::encodeName(version);
    const FolderHandle folder = root.child(kVersions).child(name);
    if (!folder.isOpen()) return systemFailure(QStringLiteral("versions/%1 is not a folder").arg(version), errno);
    if (auto fault = checkProgram(folder)) return QStringLiteral("versions/%1: %2").arg(version, *fault);

    const QByteArray target = kVersions + '/' + name;
    QByteArray link;
    for (int attempt = 0; attempt < 100 && link.isEmpty(); ++attempt) {
        const QByteArray candidate = kNewLinkPrefix + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        if (::symlinkat(target.constData(), root.fd(), candidate.constData()) == 0) {
            link = candidate;
        } else if (errno != EEXIST) {
            return systemFailure(QStringLiteral("The new link cannot be made"), errno);
        }
    }
    if (link.isEmpty()) return QStringLiteral("The new link cannot be made: every name is taken");

    const auto fail = [&](const QString& what) {
        // Saved first because unlinkat may overwrite errno, and the report must name the original
        // error.
        const int error = errno;
        ::unlinkat(root.fd(), link.constData(), 0);
        return systemFailure(what, error);
    };
    if (!root.sync()) return fail(QStringLiteral("The new link cannot be flushed"));
    if (::renameat(root.fd(), link.constData(), root.fd(), kCurrent.constData()) != 0) {
        return fail(QStringLiteral("The new link cannot replace current"));
    }
    // No clean-up through fail() here: the temporary name is gone after the rename, and `current`
    // already points to the new version despite the error returned.
    if (!root.sync()) return systemFailure(QStringLiteral("current was replaced but not flushed"), errno);
    return std::nullopt;
}

// Tells only that the folder exists; whether it holds a program that can run is tested in
// activate.
bool UserInstall::hasVersion(const QString& version) const {
    if (!isVersionName(version)) return false;
    const FolderHandle versions = FolderHandle::open(versionsFolder());
    const auto info = versions.isOpen() ? versions.statChild(QFile::encodeName(version)) : std::nullopt;
    return info && S_ISDIR(info->st_mode);
}

bool UserInstall::discardVersion(const QString& version) const {
    // False stands for a refusal as well as for a removal that failed.
    if (!isVersionName(version) || version == runningVersion_ || currentVersion() == version) return false;
    const FolderHandle versions = FolderHandle::open(versionsFolder());
    return versions.isOpen() && versions.removeTree(QFile::encodeName(version));
}

// Leftovers are told by name alone, so this must not run while an activation or an unpacking into
// an .incoming- folder is under way. What cannot be removed is simply absent from the result.
QStringList UserInstall::sweep() const {
    QStringList removed;
    const FolderHandle root = FolderHandle::open(root_);
    if (!root.isOpen()) return removed;

    // Half-made links of an activation that did not finish.
    for (const QByteArray& name : root.entryNames()) {
        const auto info = root.statChild(name);
        if (name.startsWith(kNewLinkPrefix) && info && S_ISLNK(info->st_mode) &&
            ::unlinkat(root.fd(), name.constData(), 0) == 0) {
            removed << root_ + QLatin1Char('/') + QFile::decodeName(name);
        }
    }

    const FolderHandle versions = root.child(kVersions);
    if (!versions.isOpen()) return removed;
    const std::optional<QString> current = currentVersion();
    // A `current` that names no version may still start one of them: keep
    // them all rather than guess which.
    const bool currentKnown = current.has_value() || !root.statChild(kCurrent);
    for (const QByteArray& name : versions.entryNames()) {
        const QString text = QFile::decodeName(name);
        bool remove = false;
        if (name.startsWith(kIncomingPrefix)) {
            // Running 1.3.0 with `current` at 1.4.0, a folder 1.2.0 goes and those two stay.
            // Entries whose names are not version names are left alone, as are plain files.
            remove = true;
        } else if (currentKnown && isVersionName(text) && text != runningVersion_ && text != current) {
            const auto info = versions.statChild(name);
            remove = info && S_ISDIR(info->st_mode);
        }
        if (remove && versions.removeTree(name)) removed << versionsFolder() + QLatin1Char('/') + text;
    }
    return removed;
}

}  // namespace quillet::updates
