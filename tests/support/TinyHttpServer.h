/*
 * Serves scripted HTTP answers to code under test. Each new connection goes to serve, which
 * gathers bytes until one request is complete, stores it in requests and asks respond for the
 * answer. It works through Qt signals, so the thread's event loop must run for anything to be
 * answered. A connection gets one request at most; later bytes are ignored.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillet::test {

// A small HTTP/1.1 server on 127.0.0.1 that records what it is asked and
// answers with what the test scripts (or holds the connection open).
class TinyHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // lower-case names
        QByteArray body;
    };
    // A whole HTTP response, or none to keep the connection waiting.
    std::function<std::optional<QByteArray>(const Request&)> respond = [](const Request&) {
        return std::optional<QByteArray>();
    };
    std::vector<Request> requests;
    int closedByClient = 0;

    TinyHttpServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QUrl url(const QString& path = {}) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }

private:
    void serve(QTcpSocket* socket) {
        // Both handlers run after serve has returned, so the state of a connection is held in
        // shared pointers that they copy.
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0 || *answered) return;
            Request request;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
            request.method = start.value(0);
            request.path = start.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Only the first colon splits, so "Host: localhost:80" keeps its port in the
                // value. A repeated header keeps its last value.
                if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's length: with headerEnd at 50 and a length of 10, parsing
            // waits for 64 bytes and starts afresh on the next read.
            if (buffer->size() - headerEnd - 4 < length) return;
            request.body = buffer->mid(headerEnd + 4, length);
            *answered = true;
            requests.push_back(request);
            if (const auto response = respond(request)) {
                socket->write(*response);
                // Qt closes the socket only after the pending bytes are written, so the answer is
                // not cut off.
                socket->disconnectFromHost();
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, [=, this] {
            if (*answered && socket->bytesToWrite() == 0 && !socket->property("closedByUs").toBool()) ++closedByClient;
            socket->deleteLater();
        });
    }

    QTcpServer server_;
};

}  // namespace quillet::test
