#include "kit/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/app/AppInfo.h"
#include "platform/log/Log.h"
#include "platform/windowing/StartupNotification.h"

namespace quillet {
namespace {

const log::Logger& guardLog() {
    static const log::Logger logger(log::kKitSubsystem, "SingleInstance");
    return logger;
}

// "reopen\n", or "reopen <startup identifier>\n".
constexpr char kReopen[] = "reopen";
// The running copy's answer once it has taken the request.
constexpr char kReopening[] = "reopening\n";
constexpr qint64 kLongestMessage = 16 + StartupNotification::kLongestIdentifier;

QByteArray reopenRequest(const QByteArray& startupId) {
    QByteArray request(kReopen);
    if (StartupNotification::isValidIdentifier(startupId)) request += ' ' + startupId;
    return request + '\n';
}

// Whether `line` is a re-open request; its startup identifier goes to
// `startupId` (empty when it has none).
bool readReopenRequest(const QByteArray& line, QByteArray* startupId) {
    if (!line.endsWith('\n')) return false;
    const QByteArray request = line.chopped(1);
    if (request == kReopen) {
        startupId->clear();
        return true;
    }
    if (!request.startsWith(QByteArray(kReopen) + ' ')) return false;
    const QByteArray identifier = request.mid(qsizetype(sizeof kReopen));
    if (!StartupNotification::isValidIdentifier(identifier)) return false;
    *startupId = identifier;
    return true;
}

int openLockFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    // Only a plain file of our own is a lock: not a device, a pipe or a file
    // someone else put there.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    // The process's own guard lives until exit; a guard made for a shorter
    // time gives its lock back.
    if (lockDescriptor_ >= 0) ::close(lockDescriptor_);
}

SingleInstance& SingleInstance::shared() {
    static SingleInstance* guard = new SingleInstance;  // kept until the process ends, with its lock
    return *guard;
}

void SingleInstance::enforce(const QByteArray& startupId) {
    const Outcome outcome = shared().claim(AppInfo::bundleIdentifier(), runtimeDirectory(), kHandOverTimeout, startupId);
    if (outcome != Outcome::HandedOver && outcome != Outcome::HandOverFailed) return;
    // The running copy has it from here. Nothing of this copy needs to run
    // at exit, and tearing down a half-started application could only fail.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

QString SingleInstance::runtimeDirectory() {
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(dir)) return {};
    struct stat info {};
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return {};
    }
    return QDir::cleanPath(dir);
}

QString SingleInstance::lockFilePath(const QString& bundleIdentifier, const QString& runtimeDirectory) {
    return runtimeDirectory + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".lock");
}

QString SingleInstance::socketPath(const QString& bundleIdentifier, const QString& runtimeDirectory) {
    return runtimeDirectory + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".socket");
}

bool SingleInstance::isLockHeld(const QString& lockFile) {
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // gives back the shared lock taken when it was free
    return held;
}

SingleInstance::Outcome SingleInstance::claim(const QString& bundleIdentifier, const QString& runtimeDirectory,
                                              std::chrono::milliseconds handOverTimeout,
                                              const QByteArray& startupId) {
    if (qEnvironmentVariableIsSet(kTestHarnessVariable)) return Outcome::UnderTestHarness;
    if (lockDescriptor_ >= 0) return Outcome::AlreadyGuarding;
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/'))) return Outcome::Unguarded;
    if (runtimeDirectory.isEmpty()) {
        guardLog().notice("No runtime folder (XDG_RUNTIME_DIR); running without the single-instance guard");
        return Outcome::Unguarded;
    }

    const QString lockFile = lockFilePath(bundleIdentifier, runtimeDirectory);
    const int fd = openLockFile(lockFile);
    if (fd < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        guardLog().error("Could not open the lock file %s: %s; running without the single-instance guard",
                         lockFile, log::pub(reason));
        return Outcome::Unguarded;
    }
    // The copy that holds the lock may have taken it a moment ago and not
    // be listening yet, or be ending and about to give it back: until the
    // time is up, ask it to re-open and, while no copy takes the request,
    // try the lock again.
    const QString socket = socketPath(bundleIdentifier, runtimeDirectory);
    const QDeadlineTimer deadline(handOverTimeout);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockDescriptor_ = fd;
            listen(socket);
            return Outcome::Running;
        }
        if (handOver(socket, deadline, startupId)) {
            ::close(fd);
            return Outcome::HandedOver;
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            return Outcome::HandOverFailed;
        }
        QThread::msleep(25);
    }
}

bool SingleInstance::listen(const QString& path) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the lock gets here, so a socket file left at the
    // path belongs to a copy that has ended.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        guardLog().error("Could not listen for other copies at %s: %s", path, log::pub(server_->errorString()));
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto readMessage = [this, socket] {
                if (!socket->canReadLine() && socket->bytesAvailable() < kLongestMessage) return;
                const QByteArray line = socket->readLine(kLongestMessage);
                QByteArray startupId;
                const bool reopen = readReopenRequest(line, &startupId);
                // The answer goes out before anything else runs: a handler
                // that ends this copy must not leave the other one waiting.
                if (reopen) {
                    socket->write(kReopening, qint64(sizeof kReopening - 1));
                    socket->flush();
                }
                socket->disconnectFromServer();
                if (reopen) emit reopenRequested(startupId);
            };
            connect(socket, &QLocalSocket::readyRead, this, readMessage);
            readMessage();
        }
    });
    return true;
}

bool SingleInstance::handOver(const QString& path, const QDeadlineTimer& deadline, const QByteArray& startupId) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return false;  // nobody listens
    socket.write(reopenRequest(startupId));
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    if (socket.bytesToWrite() > 0) return false;
    for (;;) {
        if (socket.canReadLine()) return socket.readLine(kLongestMessage) == kReopening;
        // Closed without an answer: the copy ended (or is ending) without
        // reading the request.
        if (socket.state() != QLocalSocket::ConnectedState) return false;
        // Still busy launching: the request waits in its queue, and it
        // re-opens once it gets to it.
        if (deadline.hasExpired()) return true;
        socket.waitForReadyRead(int(deadline.remainingTime()));
    }
}

}  // namespace quillet
