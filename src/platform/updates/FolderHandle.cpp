/*
 * Folder work goes through one owned descriptor, and names are resolved against it by the *at
 * system calls rather than through full paths. A handle starts at open() and descends with child()
 * or makeChild(), each giving a new handle that closes its own descriptor. A handle that is not
 * open makes every operation fail or come back empty, so a chain of calls can be checked once at
 * its end. Removal recurses through raw descriptors, one held per level of depth.
 */
#include "platform/updates/FolderHandle.h"

#include "platform/files/FileDescriptor.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace quillet::updates {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool removeTreeAt(int parent, const char* name) {
    struct stat info {};
    // An entry that is already gone counts as removed, here and at both unlinkat calls.
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;

    // O_NOFOLLOW matters even after the stat: if a link has taken the folder's place since, the
    // open fails instead of leaving the tree.
    int fd = ::openat(parent, name, kFolderFlags | O_NOFOLLOW);
    if (fd < 0 && errno == EACCES) {
        // A folder we may not read (our own, so we may change that).
        ::fchmodat(parent, name, 0700, 0);
        fd = ::openat(parent, name, kFolderFlags | O_NOFOLLOW);
    }
    if (fd < 0) return false;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return false;
    }
    bool removedAll = true;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The recursive call stands before the && so that one failure doesn't keep the remaining
        // entries from being removed.
        removedAll = removeTreeAt(::dirfd(listing), entry->d_name) && removedAll;
    }
    ::closedir(listing);
    return removedAll && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

}  // namespace

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so its destructor doesn't close the descriptor that moved here.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderHandle FolderHandle::open(const QString& path) {
    return FolderHandle(::open(QFile::encodeName(path).constData(), kFolderFlags));
}

FolderHandle FolderHandle::child(const QByteArray& name) const {
    if (fd_ < 0) return {};
    return FolderHandle(::openat(fd_, name.constData(), kFolderFlags | O_NOFOLLOW));
}

FolderHandle FolderHandle::makeChild(const QByteArray& name, mode_t mode) const {
    if (fd_ < 0) return {};
    // mkdirat masks the mode: 0775 under umask 022 creates 0755, and the fchmod then sets 0775.
    if (::mkdirat(fd_, name.constData(), mode) == 0) {
        FolderHandle made = child(name);
        if (made.isOpen() && ::fchmod(made.fd(), mode) != 0) return {};
        return made;
    }
    // A folder that already exists is opened with its mode unchanged; a file or link of that name
    // gives a handle that isn't open.
    if (errno != EEXIST) return {};
    return child(name);
}

QByteArray FolderHandle::makeUniqueChild(const QByteArray& prefix, mode_t mode) const {
    if (fd_ < 0) return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = prefix + files::randomName();
        if (::mkdirat(fd_, name.constData(), mode) == 0) {
            if (::fchmodat(fd_, name.constData(), mode, 0) != 0) {
                // unlinkat may overwrite errno, and the caller needs the reason fchmodat failed.
                const int error = errno;
                ::unlinkat(fd_, name.constData(), AT_REMOVEDIR);
                errno = error;
                return {};
            }
            return name;
        }
        // Only a name collision is worth another random name; other errors end the attempts at
        // once.
        if (errno != EEXIST) return {};
    }
    return {};
}

std::optional<struct stat> FolderHandle::statChild(const QByteArray& name) const {
    struct stat info {};
    if (fd_ < 0 || ::fstatat(fd_, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info;
}

QList<QByteArray> FolderHandle::entryNames() const {
    QList<QByteArray> names;
    if (fd_ < 0) return names;
    // The listing owns its descriptor and moves through it: give it its own.
    const int fd = ::openat(fd_, ".", kFolderFlags);
    if (fd < 0) return names;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.append(QByteArray(entry->d_name));
    }
    ::closedir(listing);
    return names;
}

bool FolderHandle::removeTree(const QByteArray& name) const {
    // An empty name must be refused here: fstatat would report ENOENT for it, which removeTreeAt
    // takes as success.
    return fd_ >= 0 && !name.isEmpty() && removeTreeAt(fd_, name.constData());
}

bool FolderHandle::sync() const { return fd_ >= 0 && ::fsync(fd_) == 0; }

QString systemFailure(const QString& what, int error) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace quillet::updates
