/*
 * Answers HTTPS requests on the loopback address from a table of scripted responses, driven by Qt
 * signals, so the owner's event loop must run. An accepted socket gets a Connection, kept in
 * `live_` until it disconnects or the server is destroyed. Request bytes gather until the headers
 * are complete, `answer` then picks the response and queues the header block, and `pump` writes
 * that and the body. The socket's write signal calls `pump` again, so the body moves at the
 * client's pace. A response is copied when its request arrives, so routes must be set before that.
 */
#include "support/updates/HttpsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>

namespace quillet::test {
namespace {

constexpr qint64 kChunk = 64 * 1024;
// Queued in the socket at most, so a 100 MB body never sits in memory.
constexpr qint64 kHighWater = 256 * 1024;

// Holds the temporary folder alongside the paths, because QTemporaryDir deletes its files when
// destroyed and the paths must stay valid for the whole process.
struct Certificate {
    std::unique_ptr<QTemporaryDir> folder;
    QString certificateFile;
    QString keyFile;
    QString error;
};

// The function-local static runs openssl on the first call and keeps the outcome, a failure
// included, so later servers in the process do not try again.
const Certificate& certificate() {
    static const Certificate made = [] {
        Certificate c;
        c.folder = std::make_unique<QTemporaryDir>();
        c.certificateFile = c.folder->filePath(QStringLiteral("server.pem"));
        c.keyFile = c.folder->filePath(QStringLiteral("server.key"));
        QProcess openssl;
        // With the channels merged, what openssl prints to stderr ends up in the error text read
        // below.
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), c.keyFile, QStringLiteral("-out"), c.certificateFile,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        // `waitForFinished` also returns false when openssl cannot be started; `errorString()`
        // then gives the reason, as there is no output to read.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            c.error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAll()) +
                      openssl.errorString();
            // The empty path marks the failure: the constructor tests for it and clients see it
            // through `certificateFile()`.
            c.certificateFile.clear();
        }
        return c;
    }();
    return made;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

}  // namespace

// State of one request and its answer. The server owns it: either the `disconnected` handler or
// the server's destructor deletes it.
struct HttpsTestServer::Connection {
    QSslSocket* socket = nullptr;
    QByteArray request;
    bool answered = false;
    Response response;
    QByteArray pending;  // headers, or a small body, still to write
    std::unique_ptr<QFile> file;
    qint64 bodyLeft = 0;  // of the body, to send
    qint64 bodySent = 0;
    bool paused = false;
};

// On failure this returns early with `error_` set and the server not listening, so tests should
// check `isListening()` before using `url()`.
HttpsTestServer::HttpsTestServer(QObject* parent) : QObject(parent) {
    const Certificate& c = certificate();
    if (c.certificateFile.isEmpty()) {
        error_ = c.error;
        return;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(c.certificateFile);
    QFile keyFile(c.keyFile);
    keyFile.open(QIODevice::ReadOnly);
    const QSslKey key(&keyFile, QSsl::Ec);
    if (chain.isEmpty() || key.isNull()) {
        error_ = QStringLiteral("the test certificate does not load");
        return;
    }
    ssl.setLocalCertificateChain(chain);
    ssl.setPrivateKey(key);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(ssl);
    // Counted when the handshake starts, so a client that goes on to reject the certificate still
    // counts.
    connect(&server_, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket*) { ++connections_; });
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) serve(static_cast<QSslSocket*>(socket));
    });
    // No port is given, so the system picks a free one, which `url()` reads back; servers can
    // therefore run side by side.
    if (!server_.listen(QHostAddress::LocalHost)) error_ = server_.errorString();
}

HttpsTestServer::~HttpsTestServer() {
    for (Connection* connection : std::as_const(live_)) {
        // The signals must be cut before `abort()`, which can emit `disconnected`: that handler
        // would delete the connection and change `live_` during this loop.
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection;
    }
}

void HttpsTestServer::route(const QString& path, const Response& response) { routes_.insert(path, response); }

QUrl HttpsTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void HttpsTestServer::release() {
    for (Connection* connection : std::as_const(live_)) {
        if (!connection->paused) continue;
        connection->paused = false;
        // `bodySent` already equals the limit, so `pump` would pause again at once if the limit
        // stayed. Only this connection's copy changes, and the route pauses again for the next
        // request.
        connection->response.pauseAfter.reset();
        pump(connection);
    }
}

QString HttpsTestServer::certificateFile() { return certificate().certificateFile; }
QString HttpsTestServer::certificateError() { return certificate().error; }

void HttpsTestServer::serve(QSslSocket* socket) {
    auto* connection = new Connection;
    connection->socket = socket;
    live_.append(connection);
    // Headers may arrive in several pieces, so nothing is answered until the blank line is there.
    // One request is answered per connection; `answered` stops later bytes from starting another.
    connect(socket, &QSslSocket::readyRead, this, [this, connection] {
        connection->request += connection->socket->readAll();
        if (connection->answered) return;
        const qsizetype end = connection->request.indexOf("\r\n\r\n");
        if (end < 0) return;
        connection->answered = true;
        // "GET /feed HTTP/1.1" splits into three parts and `value(1)` gives "/feed"; a malformed
        // line without a second part gives an empty path.
        const QList<QByteArray> start = connection->request.left(connection->request.indexOf("\r\n")).split(' ');
        answer(connection, start.value(1));
    });
    // Also fires for handshake traffic, before there is a request; the `answered` check in `pump`
    // ignores those calls.
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, connection] { pump(connection); });
    connect(socket, &QSslSocket::disconnected, this, [this, connection] {
        live_.removeAll(connection);
        // Deleted later because the socket is still emitting the signal being handled here.
        connection->socket->deleteLater();
        delete connection;
    });
}

void HttpsTestServer::answer(Connection* connection, const QByteArray& path) {
    requested_.append(QString::fromLatin1(path));
    const auto found = routes_.constFind(QString::fromLatin1(path));
    connection->response = found != routes_.constEnd() ? *found : Response{404, "not found", {}, {}, {}, {}, {}};
    const Response& response = connection->response;
    qint64 size = response.body.size();
    if (!response.file.isEmpty()) {
        connection->file = std::make_unique<QFile>(response.file);
        connection->file->open(QIODevice::ReadOnly);
        size = connection->file->size();
    }
    connection->bodyLeft = size;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // The announced length may differ from what is sent: announcing 1000 for a 10-byte body sends
    // 10 bytes and closes, which the client sees as a truncated download.
    const qint64 announced = response.contentLength.value_or(size);
    if (announced >= 0) head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    connection->pending = head;
    pump(connection);
}

// Tops up the socket until its queue reaches the high-water mark, then returns and relies on the
// next write signal. With `pauseAfter` 100000 the chunks are 65536 and 34464 bytes, and the next
// pass pauses.
void HttpsTestServer::pump(Connection* connection) {
    QSslSocket* socket = connection->socket;
    const Response& response = connection->response;
    if (!connection->answered || connection->paused) return;
    // Both queues count, since data waits first as plain text and then encrypted.
    while (socket->encryptedBytesToWrite() + socket->bytesToWrite() < kHighWater) {
        if (!connection->pending.isEmpty()) {
            socket->write(std::exchange(connection->pending, {}));
            continue;
        }
        // Checked before the end of the body, so a pause at exactly the body's size holds the
        // connection open until `release()`.
        if (response.pauseAfter && connection->bodySent >= *response.pauseAfter) {
            connection->paused = true;
            return;
        }
        if (connection->bodyLeft <= 0 || (response.closeAfter && connection->bodySent >= *response.closeAfter)) {
            // `disconnectFromHost` lets queued data go out before closing, so the last chunks
            // still arrive.
            socket->disconnectFromHost();
            return;
        }
        qint64 count = std::min(kChunk, connection->bodyLeft);
        if (response.pauseAfter) count = std::min(count, *response.pauseAfter - connection->bodySent);
        if (response.closeAfter) count = std::min(count, *response.closeAfter - connection->bodySent);
        const QByteArray chunk = connection->file ? connection->file->read(count)
                                                  : response.body.mid(connection->bodySent, count);
        // A file that yields less than its measured size ends the connection instead of looping
        // without progress.
        if (chunk.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(chunk);
        connection->bodySent += chunk.size();
        connection->bodyLeft -= chunk.size();
        sent_ += chunk.size();
    }
}

}  // namespace quillet::test
