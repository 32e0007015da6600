#pragma once

// An https server on 127.0.0.1 for the update tests and benchmark: paths
// answer with a scripted response, bodies stream from memory or from a file
// without holding more than a few chunks, and a body can stop part way until
// the test lets it go on. Its certificate (for 127.0.0.1 and localhost) is
// made with openssl once per process; clients trust it through
// `certificateFile()`.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QUrl>
#include <optional>

namespace quillet::test {

class HttpsTestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QString file;  // streamed from this file instead of `body`
        // The Content-Length header: default the body's size; -1 sends none
        // (the body then ends with the connection).
        std::optional<qint64> contentLength;
        // Send this many bytes of the body, then wait for `release()`.
        std::optional<qint64> pauseAfter;
        // Send this many bytes of the body, then close the connection.
        std::optional<qint64> closeAfter;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    explicit HttpsTestServer(QObject* parent = nullptr);
    ~HttpsTestServer() override;

    // False when there is no certificate or the port could not be opened.
    bool isListening() const { return server_.isListening(); }
    QString error() const { return error_; }

    void route(const QString& path, const Response& response);
    QUrl url(const QString& path) const;  // https://127.0.0.1:<port><path>

    // The paths asked for, in order, and the connections begun (TLS or not).
    QStringList requestedPaths() const { return requested_; }
    int connectionCount() const { return connections_; }
    // Bytes of bodies sent so far.
    qint64 bodyBytesSent() const { return sent_; }

    // Lets every paused body go on.
    void release();

    // The PEM file of the server's certificate, for clients to trust; empty
    // when openssl could not make one (then `certificateError()` says why).
    static QString certificateFile();
    static QString certificateError();

private:
    struct Connection;
    void serve(QSslSocket* socket);
    void answer(Connection* connection, const QByteArray& path);
    void pump(Connection* connection);

    QSslServer server_;
    QString error_;
    QMap<QString, Response> routes_;
    QStringList requested_;
    int connections_ = 0;
    qint64 sent_ = 0;
    QList<Connection*> live_;
};

}  // namespace quillet::test
