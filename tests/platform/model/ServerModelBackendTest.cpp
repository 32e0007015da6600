#include "platform/model/ServerModelBackend.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/log/Log.h"
#include "platform/model/LanguageModel.h"
#include "support/TinyHttpServer.h"

namespace quillet::model {
namespace {

using test::TinyHttpServer;

using namespace std::chrono_literals;
using Kind = GenerationError::Kind;

QByteArray httpResponse(int status, const QByteArray& body, const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

QByteArray chatAnswer(const QByteArray& content, const char* finishReason = "stop") {
    return R"({"id":"chatcmpl-7","object":"chat.completion","choices":[{"index":0,"message":{"role":"assistant","content":)" +
           jsonString(QString::fromUtf8(content)) + R"(},"finish_reason":")" + finishReason + R"("}]})";
}

const GenerationSchema& schema() {
    static const GenerationSchema s{"ParsedEvent", "", {
        {"title", ValueType::string, "The title."},
        {"location", ValueType::string, "The place."},
        {"alertMinutesBefore", ValueType::integer, "Minutes."},
    }};
    return s;
}

GenerationRequest request(const QString& prompt = QStringLiteral("Lunch Fri 1pm")) {
    GenerationOptions options;
    options.sampling = GenerationOptions::Sampling::greedy;
    return GenerationRequest{QStringLiteral("Turn the note into an event."), prompt, schema(), options};
}

// Runs one request to the end and returns its result.
GenerationResult run(ServerModelBackend& backend, const GenerationRequest& r = request()) {
    std::optional<GenerationResult> result;
    backend.start(r, [&](GenerationResult got) { result = std::move(got); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    return result.value_or(GenerationResult{});
}

TEST(ServerModelBackend, LoopbackAddresses) {
    struct Row {
        const char* address;
        bool loopback;
    };
    const Row rows[] = {
        {"127.0.0.1", true}, {"127.255.255.254", true}, {"127.1.2.3", true}, {"128.0.0.1", false},
        {"10.0.0.1", false}, {"0.0.0.0", false},          {"::1", true},       {"::", false},
        {"::ffff:127.0.0.1", false}, {"fe80::1", false},  {"192.0.2.1", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ServerModelBackend::isLoopback(QHostAddress(QString::fromLatin1(row.address))), row.loopback)
            << row.address;
    }
}

TEST(ServerModelBackend, ChatEndpoint) {
    struct Row {
        const char* configured;
        const char* endpoint;
    };
    const Row rows[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/v1/chat/completions"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/v1/chat/completions"},
        {"http://127.0.0.1:8080/v1", "http://127.0.0.1:8080/v1/chat/completions"},
        {"http://127.0.0.1:8080/v1/", "http://127.0.0.1:8080/v1/chat/completions"},
        {"http://127.0.0.1:8080/v1/chat/completions", "http://127.0.0.1:8080/v1/chat/completions"},
        {"https://localhost/api", "https://localhost/api/v1/chat/completions"},
        {"HTTP://user:secret@127.0.0.1:8080/v1?key=1#part", "http://127.0.0.1:8080/v1/chat/completions"},
        {"http://[::1]:11434", "http://[::1]:11434/v1/chat/completions"},
        {"ftp://127.0.0.1", ""},
        {"127.0.0.1:8080", ""},
        {"file:///tmp/socket", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ServerModelBackend::chatEndpoint(QUrl(QString::fromLatin1(row.configured))).toString(),
                  QString::fromLatin1(row.endpoint))
            << row.configured;
    }
}

TEST(ServerModelBackend, AsksTheServerWithTheSchemaAndGreedySampling) {
    TinyHttpServer server;
    server.respond = [](const TinyHttpServer::Request&) {
        return httpResponse(200, chatAnswer(R"({"title":"Lunch","location":"","alertMinutesBefore":0})"));
    };
    ServerModelOptions options;
    options.model = QStringLiteral("llama-3.2-3b");
    ServerModelBackend backend(server.url(QStringLiteral("/v1")), options);
    ASSERT_EQ(backend.availability(), Availability::available);
    EXPECT_EQ(backend.requestUrl(), server.url(QStringLiteral("/v1/chat/completions")));

    const GenerationResult result = run(backend);
    ASSERT_TRUE(result.succeeded()) << result.error.description.toStdString();
    EXPECT_EQ(result.content->string("title"), "Lunch");
    EXPECT_EQ(result.content->integer("alertMinutesBefore"), 0);
    EXPECT_EQ(result.content->id(), "chatcmpl-7");

    ASSERT_EQ(server.requests.size(), 1u);
    const TinyHttpServer::Request& r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/chat/completions");
    EXPECT_EQ(r.headers.value("content-type"), "application/json");
    EXPECT_EQ(r.body, backend.requestBody(request()));
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    EXPECT_EQ(body.value("model").toString(), "llama-3.2-3b");
    EXPECT_EQ(body.value("temperature").toDouble(-1), 0.0);
    EXPECT_EQ(body.value("stream").toBool(true), false);
    const QJsonArray messages = body.value("messages").toArray();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].toObject().value("role").toString(), "system");
    EXPECT_EQ(messages[0].toObject().value("content").toString(), "Turn the note into an event.");
    EXPECT_EQ(messages[1].toObject().value("role").toString(), "system");
    EXPECT_TRUE(messages[1].toObject().value("content").toString().contains(QString::fromUtf8(schema().toJsonSchema())));
    EXPECT_EQ(messages[2].toObject().value("role").toString(), "user");
    EXPECT_EQ(messages[2].toObject().value("content").toString(), "Lunch Fri 1pm");
    const QJsonObject format = body.value("response_format").toObject();
    EXPECT_EQ(format.value("type").toString(), "json_schema");
    const QJsonObject jsonSchema = format.value("json_schema").toObject();
    EXPECT_EQ(jsonSchema.value("name").toString(), "ParsedEvent");
    EXPECT_TRUE(jsonSchema.value("strict").toBool());
    EXPECT_EQ(jsonSchema.value("schema").toObject().value("required").toArray().size(), 3);
    // The properties go out in the schema's order.
    EXPECT_LT(r.body.indexOf(R"("title":{)"), r.body.indexOf(R"("location":{)"));
    EXPECT_LT(r.body.indexOf(R"("location":{)"), r.body.indexOf(R"("alertMinutesBefore":{)"));
}

TEST(ServerModelBackend, OptionsShapeTheBody) {
    ServerModelBackend backend(QUrl("http://127.0.0.1:1"));
    GenerationRequest r = request();
    r.options = GenerationOptions{};
    r.options.includeSchemaInPrompt = false;
    r.options.maximumResponseTokens = 200;
    const QJsonObject plain = QJsonDocument::fromJson(backend.requestBody(r)).object();
    EXPECT_FALSE(plain.contains("model"));
    EXPECT_FALSE(plain.contains("temperature"));
    EXPECT_EQ(plain.value("max_tokens").toInt(), 200);
    EXPECT_EQ(plain.value("messages").toArray().size(), 2);
    r.options.temperature = 0.7;
    EXPECT_EQ(QJsonDocument::fromJson(backend.requestBody(r)).object().value("temperature").toDouble(), 0.7);
}

TEST(ServerModelBackend, RefusesHostsElsewhere) {
    log::LogCapture capture;
    for (const char* url : {"http://192.0.2.10:8080", "http://[2001:db8::1]:8080", "ftp://127.0.0.1/", "not a url"}) {
        ServerModelBackend backend{QUrl(QString::fromLatin1(url))};
        EXPECT_EQ(backend.availability(), Availability::refused) << url;
        EXPECT_TRUE(backend.requestUrl().isEmpty());
        const GenerationResult result = run(backend);
        EXPECT_EQ(result.error.kind, Kind::unavailable) << url;
    }
    EXPECT_EQ(capture.messages("LanguageModel").size(), 4);
}

TEST(ServerModelBackend, NamesAreLookedUpAndTheCheckedAddressIsUsed) {
    TinyHttpServer server;
    server.respond = [](const TinyHttpServer::Request&) {
        return httpResponse(200, chatAnswer(R"({"title":"x","location":"","alertMinutesBefore":1})"));
    };
    struct Row {
        const char* name;
        QList<QHostAddress> addresses;
        Availability availability;
    };
    const Row rows[] = {
        {"loopback", {QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QHostAddress::LocalHost)},
         Availability::available},
        {"elsewhere", {QHostAddress("192.0.2.1")}, Availability::refused},
        {"partly elsewhere", {QHostAddress(QHostAddress::LocalHost), QHostAddress("192.0.2.1")}, Availability::refused},
        {"no address", {}, Availability::refused},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServerModelOptions options;
        QString looked;
        options.resolver = [&](const QString& host, QObject* context, std::function<void(QList<QHostAddress>)> done) {
            looked = host;
            QTimer::singleShot(0, context, [done, addresses = row.addresses] { done(addresses); });
        };
        ServerModelBackend backend(QUrl(QStringLiteral("http://model.example:%1/v1").arg(server.port())), options);
        int changes = 0;
        backend.onAvailabilityChanged = [&] { ++changes; };
        EXPECT_EQ(backend.availability(), Availability::notReady);
        EXPECT_EQ(looked, "model.example");
        EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 5000));
        EXPECT_EQ(backend.availability(), row.availability);
        if (row.availability != Availability::available) continue;
        // IPv4 first; the request carries the configured name as its host.
        EXPECT_EQ(backend.requestUrl().host(), "127.0.0.1");
        const GenerationResult result = run(backend);
        EXPECT_TRUE(result.succeeded());
        ASSERT_FALSE(server.requests.empty());
        EXPECT_EQ(server.requests.back().headers.value("host"), "model.example:" + QByteArray::number(server.port()));
    }
}

TEST(ServerModelBackend, LocalhostThroughTheSystemResolver) {
    ServerModelBackend backend(QUrl("http://localhost:11434"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.availability() != Availability::notReady; }, 10000));
    EXPECT_EQ(backend.availability(), Availability::available);
    EXPECT_TRUE(ServerModelBackend::isLoopback(QHostAddress(backend.requestUrl().host())));
}

TEST(ServerModelBackend, AnswersThatFail) {
    struct Row {
        const char* name;
        QByteArray response;
        Kind kind;
    };
    const Row rows[] = {
        {"server error", httpResponse(500, R"({"error":"out of memory"})"), Kind::server},
        {"not found", httpResponse(404, "{}"), Kind::server},
        {"not JSON", httpResponse(200, "<html>hello</html>"), Kind::invalidResponse},
        {"no choices", httpResponse(200, R"({"choices":[]})"), Kind::invalidResponse},
        {"content is no object", httpResponse(200, chatAnswer("Sure! Here it is.")), Kind::invalidResponse},
        {"cut short", httpResponse(200, chatAnswer(R"({"title":"x"})", "length")), Kind::invalidResponse},
        {"declined",
         httpResponse(200, R"({"choices":[{"message":{"role":"assistant","content":null,"refusal":"No."}}]})"),
         Kind::declined},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TinyHttpServer server;
        server.respond = [&](const TinyHttpServer::Request&) { return std::optional<QByteArray>(row.response); };
        ServerModelBackend backend(server.url());
        const GenerationResult result = run(backend);
        EXPECT_FALSE(result.succeeded());
        EXPECT_EQ(result.error.kind, row.kind) << result.error.description.toStdString();
    }
    ServerModelBackend nobody(QUrl("http://127.0.0.1:1"));  // nothing listens on port 1
    EXPECT_EQ(run(nobody).error.kind, Kind::network);
}

TEST(ServerModelBackend, RedirectsAreNotFollowed) {
    TinyHttpServer elsewhere;
    elsewhere.respond = [](const TinyHttpServer::Request&) { return httpResponse(200, chatAnswer(R"({"title":"x"})")); };
    TinyHttpServer server;
    server.respond = [&](const TinyHttpServer::Request&) {
        return httpResponse(307, "", "Location: " + elsewhere.url(QStringLiteral("/v1/chat/completions")).toEncoded() + "\r\n");
    };
    ServerModelBackend backend(server.url());
    const GenerationResult result = run(backend);
    EXPECT_EQ(result.error.kind, Kind::server);
    EXPECT_TRUE(result.error.description.contains("307"));
    QTest::qWait(50);
    EXPECT_TRUE(elsewhere.requests.empty());
}

TEST(ServerModelBackend, NoProxyIsUsed) {
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 1));
    qputenv("http_proxy", "http://127.0.0.1:1");
    TinyHttpServer server;
    server.respond = [](const TinyHttpServer::Request&) {
        return httpResponse(200, chatAnswer(R"({"title":"direct"})"));
    };
    ServerModelBackend backend(server.url());
    const GenerationResult result = run(backend);
    QNetworkProxy::setApplicationProxy(before);
    qunsetenv("http_proxy");
    EXPECT_TRUE(result.succeeded()) << result.error.description.toStdString();
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST(ServerModelBackend, LongAnswersAndSilentServers) {
    TinyHttpServer server;
    server.respond = [](const TinyHttpServer::Request& r) -> std::optional<QByteArray> {
        if (r.body.contains("long")) return httpResponse(200, QByteArray(5000, ' ') + chatAnswer(R"({"title":"x"})"));
        return std::nullopt;  // never answers
    };
    ServerModelOptions options;
    options.maximumResponseBytes = 1000;
    options.timeout = 300ms;
    ServerModelBackend backend(server.url(), options);
    EXPECT_EQ(run(backend, request("long")).error.kind, Kind::invalidResponse);
    EXPECT_EQ(run(backend, request("silent")).error.kind, Kind::timeout);
}

TEST(ServerModelBackend, CancellingClosesTheConnection) {
    TinyHttpServer server;  // holds every request
    auto backend = std::make_shared<ServerModelBackend>(server.url());
    LanguageModel model(backend);
    std::optional<GenerationResult> result;
    GenerationTask task = model.makeSession("i").respond("p", schema(), {}, nullptr,
                                                          [&](const GenerationResult& r) { result = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
    task.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(result->wasCancelled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient == 1; }, 5000));
}

TEST(ServerModelBackend, PrewarmSendsOneShortRequestAtATime) {
    TinyHttpServer server;  // holds: the first warm-up stays in flight
    ServerModelBackend backend(server.url());
    backend.prewarm(QStringLiteral("Calendar assistant"));
    backend.prewarm(QStringLiteral("Calendar assistant"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(server.requests.size(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(server.requests[0].body).object();
    EXPECT_EQ(body.value("max_tokens").toInt(), 1);
    const QJsonArray messages = body.value("messages").toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toObject().value("content").toString(), "Calendar assistant");
}

TEST(ServerModelBackend, DestroyedWithARequestInFlight) {
    TinyHttpServer server;
    bool called = false;
    {
        ServerModelBackend backend(server.url());
        backend.start(request(), [&](GenerationResult) { called = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
    }
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quillet::model
