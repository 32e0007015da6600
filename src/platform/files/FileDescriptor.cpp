/*
 * Closes descriptors, drives ::write until the whole buffer is out, and draws name letters from
 * the system's random source.
 */
#include "platform/files/FileDescriptor.h"

#include <QRandomGenerator>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace quillet::files {

void FileDescriptor::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

// fd_ is already -1 when ::close runs, so the destructor cannot close the same number twice, even
// after a failure.
bool FileDescriptor::close() { return ::close(std::exchange(fd_, -1)) == 0; }

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // A zero return sets no errno and would loop forever.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

QByteArray randomName(int length) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name(length, Qt::Uninitialized);
    // The -1 leaves out the terminating zero, so indexes run from 0 to 61.
    for (char& c : name) c = kLetters[QRandomGenerator::system()->bounded(int(sizeof(kLetters) - 1))];
    return name;
}

}  // namespace quillet::files
