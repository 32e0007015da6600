#pragma once

// An open folder whose entries are named relative to it (openat, mkdirat,
// unlinkat), so that a path inside an install is looked up one part at a
// time and no link in it is ever followed. The install and the extraction
// of an update work only through these handles below their root.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace quillet::updates {

class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // Opens a folder by its path. Links in the path are followed: it is the
    // caller's own root. Not open on failure (errno says why).
    static FolderHandle open(const QString& path);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // The sub-folder `name`; not open when it is missing, not a folder or a
    // link.
    FolderHandle child(const QByteArray& name) const;
    // The sub-folder `name`, made with `mode` (umask aside, so it is set
    // afterwards) when it does not exist yet.
    FolderHandle makeChild(const QByteArray& name, mode_t mode) const;
    // A new sub-folder "<prefix>XXXXXX" with `mode`; its name, empty on
    // failure.
    QByteArray makeUniqueChild(const QByteArray& prefix, mode_t mode) const;

    // The entry `name` itself, never what a link points at.
    std::optional<struct stat> statChild(const QByteArray& name) const;
    // Every entry but "." and "..", in no particular order.
    QList<QByteArray> entryNames() const;

    // Removes `name` and, when it is a folder, all it holds. Links are
    // removed, never followed. True when nothing of it is left.
    bool removeTree(const QByteArray& name) const;

    // Flushes the folder's own entries (after a rename or a new link).
    bool sync() const;

private:
    explicit FolderHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// "<what>: <the system's reason for errno>", for the log.
QString systemFailure(const QString& what, int error);

}  // namespace quillet::updates
