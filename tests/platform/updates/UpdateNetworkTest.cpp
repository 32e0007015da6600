/*
 * Checks how update addresses are fetched, mostly against a local HTTPS server whose certificate
 * authority is handed over through the config. The networked tests first make sure the server
 * listens, then set its routes, and then call fetch(), which runs one request built by
 * updateNetworkRequest to its end and copies the outcome into a Fetched value. The address filter
 * and the fallback for an unusable CA file are checked by direct calls, with no traffic.
 */
#include "platform/updates/UpdateNetwork.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "support/updates/HttpsTestServer.h"

namespace quillet::updates {
namespace {

using quillet::test::HttpsTestServer;

// Plain copies, so that the result outlives the reply it came from. The status stays 0 when no
// HTTP response arrived, as after a failed handshake, because an unset attribute converts to 0.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

Fetched fetch(const QUrl& url, const UpdateConfig& config) {
    QNetworkAccessManager network;
    // Declared after the manager so that it is destroyed first; the manager is the reply's parent
    // and would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply(network.get(updateNetworkRequest(url, config)));
    // Replies progress only while the event loop runs, which qWaitFor keeps going.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 30000));
    return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

TEST(UpdateNetwork, TrustsTheConfiguredCertificateAuthority) {
    HttpsTestServer server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    server.route(QStringLiteral("/feed.json"), HttpsTestServer::Response{200, "{}", {}, {}, {}, {}, {}});
    const UpdateConfig trusting{server.url(QStringLiteral("/feed.json")), {}, HttpsTestServer::certificateFile()};

    const Fetched trusted = fetch(trusting.feedUrl, trusting);
    EXPECT_EQ(trusted.error, QNetworkReply::NoError);
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, "{}");

    // The server and address stay the same and only the CA file goes, so the failed handshake can
    // come from nothing else.
    UpdateConfig plain = trusting;
    plain.caFile.clear();
    EXPECT_EQ(fetch(plain.feedUrl, plain).error, QNetworkReply::SslHandshakeFailedError);
}

TEST(UpdateNetwork, FollowsRedirectsToHttpsOnly) {
    HttpsTestServer server;
    ASSERT_TRUE(server.isListening());
    const UpdateConfig config{server.url(QStringLiteral("/feed.json")), {}, HttpsTestServer::certificateFile()};
    HttpsTestServer::Response moved{302, {}, {}, {}, {}, {}, {}};
    moved.headers = {{"Location", server.url(QStringLiteral("/moved.json")).toEncoded()}};
    server.route(QStringLiteral("/feed.json"), moved);
    server.route(QStringLiteral("/moved.json"), HttpsTestServer::Response{200, "moved", {}, {}, {}, {}, {}});
    EXPECT_EQ(fetch(config.feedUrl, config).body, "moved");

    // Only the scheme changes; host, port and path still name the route that was just served.
    QUrl http = server.url(QStringLiteral("/moved.json"));
    http.setScheme(QStringLiteral("http"));
    moved.headers = {{"Location", http.toEncoded()}};
    server.route(QStringLiteral("/feed.json"), moved);
    const Fetched downgraded = fetch(config.feedUrl, config);
    EXPECT_NE(downgraded.error, QNetworkReply::NoError);
    EXPECT_NE(downgraded.body, "moved");
}

TEST(UpdateNetwork, OnlyHttpsAddressesWithAHostAreFetched) {
    // Each std::pair deduces const char* and bool, which gives the list a single element type.
    for (const auto& [text, allowed] : {std::pair{"https://example.com/feed.json", true},
                                        std::pair{"https://127.0.0.1:8443/f", true},
                                        std::pair{"http://example.com/feed.json", false},
                                        std::pair{"file:///etc/passwd", false}, std::pair{"ftp://example.com/f", false},
                                        std::pair{"https:///nohost", false}, std::pair{"", false}}) {
        EXPECT_EQ(isUpdateUrlAllowed(QUrl(QString::fromLatin1(text), QUrl::StrictMode)), allowed) << text;
    }
}

TEST(UpdateNetwork, ACaFileWithoutCertificatesIsIgnored) {
    const UpdateConfig config{{}, {}, QStringLiteral("/nonexistent/ca.pem")};
    EXPECT_EQ(updateSslConfiguration(config).caCertificates(), QSslConfiguration::defaultConfiguration().caCertificates());
}

}  // namespace
}  // namespace quillet::updates
