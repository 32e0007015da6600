#pragma once

// A language model served on this computer through an OpenAI-compatible
// chat endpoint (llama.cpp's server, Ollama, LM Studio, vLLM, …).
//
// Only loopback servers are used, since the typed text must not leave the
// computer: the URL's host must be an address in 127.0.0.0/8 or ::1, or a
// name (such as "localhost") whose every address is one of those. A name is
// looked up once, and requests then go to the address that was checked, so
// that a later answer of the name service cannot send them elsewhere. Any
// other host is refused (logged once) and the model is unavailable.
// Requests use no proxy and follow no redirect.
//
// The URL may name the server ("http://127.0.0.1:8080"), its API
// ("…/v1") or the endpoint itself ("…/v1/chat/completions"). A request is
// one POST of
//   {"model": …, "messages": [system: instructions, system: the schema (when
//    asked to include it), user: prompt], "temperature": 0 (greedy),
//    "response_format": {"type": "json_schema", "json_schema": {"name": …,
//    "strict": true, "schema": …}}, "stream": false}
// and the answer is the JSON object in choices[0].message.content.
//
// Main thread only.

#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>

#include "platform/model/ModelBackend.h"

class QNetworkReply;

namespace quillet::model {

// Settings of a ServerModelBackend.
struct ServerModelOptions {
    // Looks up a host name and reports its addresses (none when it fails),
    // later, on the main thread.
    using HostResolver = std::function<void(const QString& host, QObject* context,
                                            std::function<void(QList<QHostAddress>)> done)>;

    // Sent as "model"; left out when empty.
    QString model;
    // A request that receives nothing for this long fails.
    std::chrono::milliseconds timeout{30000};
    // A longer answer is cut off and fails.
    qint64 maximumResponseBytes = 1 << 20;
    // The name service; the system's (QHostInfo) when empty.
    HostResolver resolver;
};

class ServerModelBackend final : public QObject, public ModelBackend {
    Q_OBJECT
public:
    using HostResolver = ServerModelOptions::HostResolver;
    using Options = ServerModelOptions;

    explicit ServerModelBackend(const QUrl& url, Options options = {}, QObject* parent = nullptr);
    ~ServerModelBackend() override;

    Availability availability() const override { return availability_; }
    void prewarm(const QString& instructions) override;
    RequestId start(const GenerationRequest& request, Completion done) override;
    void cancel(RequestId id) override;

    // Where requests go once the host is checked: the chat endpoint with the
    // checked address as its host. Empty while not available.
    QUrl requestUrl() const;

    // 127.0.0.0/8 and ::1.
    static bool isLoopback(const QHostAddress& address);
    // The chat endpoint for a configured URL, or an empty URL when it is no
    // http or https URL with a host.
    static QUrl chatEndpoint(const QUrl& configured);

    // The request body for `request` (exposed for tests).
    QByteArray requestBody(const GenerationRequest& request) const;

private:
    struct Pending {
        QPointer<QNetworkReply> reply;
        Completion done;
        bool tooLarge = false;
    };

    void useAddresses(const QList<QHostAddress>& addresses);
    void refuse(const char* why);
    QNetworkReply* post(const QByteArray& body);
    void finish(RequestId id);

    QUrl endpoint_;
    QString hostName_;  // the configured host when it is a name
    Options options_;
    Availability availability_ = Availability::notReady;
    QHostAddress address_;
    QNetworkAccessManager network_;
    std::map<RequestId, Pending> pending_;
    RequestId nextId_ = 1;
    QPointer<QNetworkReply> prewarmReply_;
};

}  // namespace quillet::model
