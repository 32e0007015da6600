#pragma once

// The few POSIX file pieces that the crash-safe writes and the update's
// unpacking share: a descriptor closed when it goes, a write of every byte,
// and random names for files made unique by chance.

#include <QByteArray>
#include <cstddef>

namespace quillet::files {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isValid() const { return fd_ >= 0; }
    // Closes what it holds (errors unseen) and holds `fd`.
    void reset(int fd = -1);
    // Closes now, so that a failing close (a full disk on some file
    // systems) is seen; false with errno set when it fails.
    bool close();

private:
    int fd_;
};

// Writes all `size` bytes, going on after interrupted and short writes;
// false with errno set when the file takes no more (a write of nothing
// counts as EIO).
bool writeAll(int fd, const char* data, std::size_t size);

// `length` random letters and digits.
QByteArray randomName(int length = 6);

}  // namespace quillet::files
