/*
 * Sends requests to a chat server on this computer and turns its replies into results. The
 * constructor builds the endpoint and checks its host, at once for a literal address or after a
 * lookup for a name; until that succeeds no request is posted. start() records a Pending entry
 * under a new id, and finish(), cancel() or the unavailable timer takes it out again. Whoever
 * removes the entry owns the outcome, so it must leave `pending_` before a callback runs or a
 * reply is aborted.
 */
#include "platform/model/ServerModelBackend.h"

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/log/Log.h"

namespace quillet::model {

namespace {

const log::Logger& modelLog() {
    static const log::Logger logger(log::kAppSubsystem, "LanguageModel");
    return logger;
}

// A failed lookup is reported as an empty list, which useAddresses() refuses. `context` ties the
// answer to the backend's lifetime, so none arrives after it is destroyed.
void systemResolver(const QString& host, QObject* context, std::function<void(QList<QHostAddress>)> done) {
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo& info) {
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

// `role` is inserted unescaped and must be a plain literal; `content` may hold any text, since
// jsonString quotes it.
QByteArray message(const char* role, const QString& content) {
    return QByteArray(R"({"role":")") + role + R"(","content":)" + jsonString(content) + '}';
}

// The order of the checks decides which error is reported. A refusal comes first because such a
// message may carry no content, and a cut-off answer comes before parsing because its JSON would
// be incomplete and look merely malformed.
GenerationResult parseAnswer(const QByteArray& body) {
    using Kind = GenerationError::Kind;
    const auto invalid = [](const char* why) { return GenerationResult::failure(Kind::invalidResponse, QString::fromUtf8(why)); };
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return invalid("The model server's answer is not JSON.");
    const QJsonObject root = document.object();
    const QJsonArray choices = root.value(QLatin1String("choices")).toArray();
    if (choices.isEmpty() || !choices.first().isObject()) return invalid("The model server's answer has no choices.");
    const QJsonObject choice = choices.first().toObject();
    const QJsonObject messageObject = choice.value(QLatin1String("message")).toObject();
    const QJsonValue refusal = messageObject.value(QLatin1String("refusal"));
    if (refusal.isString() && !refusal.toString().isEmpty()) {
        return GenerationResult::failure(Kind::declined, QStringLiteral("The model declined: ") + refusal.toString());
    }
    if (choice.value(QLatin1String("finish_reason")).toString() == QLatin1String("length")) {
        return invalid("The model's answer was cut short.");
    }
    const QJsonValue text = messageObject.value(QLatin1String("content"));
    if (!text.isString()) return invalid("The model's answer has no text.");
    // The answer is JSON inside a JSON string, so it is parsed a second time here.
    auto content = GeneratedContent::fromJson(text.toString().toUtf8());
    if (!content) return invalid("The model's answer is not a JSON object.");
    if (const QJsonValue id = root.value(QLatin1String("id")); id.isString()) content->setId(id.toString());
    return GenerationResult::success(std::move(*content));
}

}  // namespace

// Leaves the backend in one of three states: refused for an unusable URL or address, available for
// a loopback literal, or notReady while a name is looked up. The first two are settled before
// anyone can set onAvailabilityChanged, so just the lookup path reports a change.
ServerModelBackend::ServerModelBackend(const QUrl& url, Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    network_.setProxy(QNetworkProxy::NoProxy);
    network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    endpoint_ = chatEndpoint(url);
    if (endpoint_.isEmpty()) {
        refuse("is not an http or https URL with a host");
        return;
    }
    const QString host = endpoint_.host();
    if (QHostAddress literal; literal.setAddress(host)) {
        useAddresses({literal});
        return;
    }
    hostName_ = host;
    // Set before the resolver is called, so that a resolver which answers immediately is not
    // overwritten.
    availability_ = Availability::notReady;
    const HostResolver& resolve = options_.resolver ? options_.resolver : HostResolver(systemResolver);
    resolve(host, this, [this](QList<QHostAddress> addresses) {
        useAddresses(addresses);
        availabilityDidChange();
    });
}

// Replies are disconnected before abort(), which emits `finished` at once and would otherwise call
// finish() on an object being destroyed. Entries without a reply belong to requests started while
// unavailable.
ServerModelBackend::~ServerModelBackend() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, p] : pending) {
        if (p.reply) {
            p.reply->disconnect(this);
            p.reply->abort();
            delete p.reply.data();
        }
    }
    if (prewarmReply_) {
        prewarmReply_->disconnect(this);
        prewarmReply_->abort();
        delete prewarmReply_.data();
    }
}

bool ServerModelBackend::isLoopback(const QHostAddress& address) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) return (address.toIPv4Address() >> 24) == 127;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        // Strict comparison accepts ::1 alone; an IPv4 loopback address mapped into IPv6 does not
        // match.
        return address.isEqual(QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress::StrictConversion);
    }
    return false;
}

// Copies scheme, host, port and path, so user info, query and fragment are dropped. Trailing
// slashes go first, then the missing part is added: an empty path becomes "/v1/chat/completions",
// "/v1/" becomes "/v1" and then "/v1/chat/completions", and a full endpoint path stays as it is.
// An unset port stays unset (-1).
QUrl ServerModelBackend::chatEndpoint(const QUrl& configured) {
    if (!configured.isValid() || configured.host().isEmpty()) return {};
    const QString scheme = configured.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    QUrl url;
    url.setScheme(scheme);
    url.setHost(configured.host());
    url.setPort(configured.port());
    QString path = configured.path();
    while (path.endsWith(u'/')) path.chop(1);
    if (!path.endsWith(QLatin1String("/chat/completions"))) {
        path += path.endsWith(QLatin1String("/v1")) ? QStringLiteral("/chat/completions")
                                                     : QStringLiteral("/v1/chat/completions");
    }
    url.setPath(path);
    return url;
}

// One address outside loopback refuses the whole list, even if others are loopback, because the
// name cannot then be relied on to mean this computer.
void ServerModelBackend::useAddresses(const QList<QHostAddress>& addresses) {
    if (addresses.isEmpty()) {
        refuse("has no address");
        return;
    }
    for (const QHostAddress& a : addresses) {
        if (!isLoopback(a)) {
            refuse("is not on this computer");
            return;
        }
    }
    // An IPv4 address first: local servers listen on 127.0.0.1 more often than on ::1.
    address_ = addresses.first();
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address_ = a;
            break;
        }
    }
    availability_ = Availability::available;
}

// Clears the address as well, and requestUrl() returns an empty URL from now on. Nothing in this
// class looks the host up again; a new backend is needed to retry.
void ServerModelBackend::refuse(const char* why) {
    availability_ = Availability::refused;
    address_.clear();
    modelLog().error("Language model server %s %s; not using it", endpoint_.toString(QUrl::RemoveUserInfo),
                     log::pub(why));
}

QUrl ServerModelBackend::requestUrl() const {
    if (availability_ != Availability::available) return {};
    QUrl url = endpoint_;
    url.setHost(address_.toString());
    return url;
}

// Builds the JSON text piece by piece; optional members are left out entirely when unset. The
// schema is always sent in `response_format`, and `includeSchemaInPrompt` merely adds a system
// message that repeats it as text.
QByteArray ServerModelBackend::requestBody(const GenerationRequest& request) const {
    const QByteArray schema = request.schema.toJsonSchema();
    QByteArray body = "{";
    if (!options_.model.isEmpty()) body += R"("model":)" + jsonString(options_.model) + ',';
    body += R"("messages":[)" + message("system", request.instructions);
    if (request.options.includeSchemaInPrompt) {
        body += ',' + message("system", QStringLiteral("Answer with one JSON object that follows this JSON schema: ") +
                                            QString::fromUtf8(schema));
    }
    body += ',' + message("user", request.prompt) + ']';
    // An explicit temperature wins over greedy sampling: greedy with 0.7 sends 0.7, greedy alone
    // sends 0, and standard sampling without a temperature sends nothing. Seventeen significant
    // digits are enough to restore the same double.
    if (request.options.temperature) {
        body += R"(,"temperature":)" + QByteArray::number(*request.options.temperature, 'g', 17);
    } else if (request.options.sampling == GenerationOptions::Sampling::greedy) {
        body += R"(,"temperature":0)";
    }
    if (request.options.maximumResponseTokens) {
        body += R"(,"max_tokens":)" + QByteArray::number(*request.options.maximumResponseTokens);
    }
    const QString name = request.schema.name.isEmpty() ? QStringLiteral("answer") : request.schema.name;
    body += R"(,"response_format":{"type":"json_schema","json_schema":{"name":)" + jsonString(name) +
            R"(,"strict":true,"schema":)" + schema + "}}";
    body += R"(,"stream":false})";
    return body;
}

// Expects the backend to be available, since requestUrl() is empty otherwise; both callers check
// this first.
QNetworkReply* ServerModelBackend::post(const QByteArray& body) {
    QNetworkRequest request(requestUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    if (!hostName_.isEmpty()) {
        const int port = endpoint_.port();
        request.setRawHeader("Host", (port >= 0 ? hostName_ + u':' + QString::number(port) : hostName_).toUtf8());
    }
    request.setTransferTimeout(int(options_.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Answers are not taken from a cache, and cookies are neither sent nor stored, so one request
    // does not influence the next through the network manager.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return network_.post(request, body);
}

void ServerModelBackend::prewarm(const QString& instructions) {
    // One warm-up at a time: `prewarmReply_` becomes null by itself once the finished reply is
    // deleted, which allows the next one.
    if (availability_ != Availability::available || prewarmReply_) return;
    // One token's answer to the instructions alone loads the model and its
    // prompt cache; the answer itself is not read.
    QByteArray body = "{";
    if (!options_.model.isEmpty()) body += R"("model":)" + jsonString(options_.model) + ',';
    body += R"("messages":[)" + message("system", instructions) + R"(],"max_tokens":1,"temperature":0,"stream":false})";
    QNetworkReply* reply = post(body);
    prewarmReply_ = reply;
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// Ids count up from 1, which leaves 0 free to mean no request. In both branches the entry is
// stored before `done` can run, so cancel() works the same for a request that will fail as for one
// on the network.
RequestId ServerModelBackend::start(const GenerationRequest& request, Completion done) {
    const RequestId id = nextId_++;
    if (availability_ != Availability::available) {
        pending_[id] = Pending{nullptr, std::move(done)};
        QTimer::singleShot(0, this, [this, id] {
            const auto it = pending_.find(id);
            if (it == pending_.end()) return;
            // The callback is moved out and the entry erased before the call, since the callback
            // may start or cancel requests and change the map.
            Completion callback = std::move(it->second.done);
            pending_.erase(it);
            callback(GenerationResult::failure(GenerationError::Kind::unavailable,
                                               QStringLiteral("The language model server is not available.")));
        });
        return id;
    }
    QNetworkReply* reply = post(requestBody(request));
    pending_[id] = Pending{reply, std::move(done)};
    // Stops an oversized answer while it is still arriving. The flag must be set before abort(),
    // which runs finish() at once; finish() reads the flag to tell this abort from a timeout.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id, reply](qint64 received, qint64) {
        if (received <= options_.maximumResponseBytes) return;
        if (const auto it = pending_.find(id); it != pending_.end()) it->second.tooLarge = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, id] { finish(id); });
    return id;
}

// With the entry gone, finish() or the unavailable timer finds nothing and `done` is not called.
// The reply pointer is copied first because erasing destroys the entry that holds it.
void ServerModelBackend::cancel(RequestId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    QPointer<QNetworkReply> reply = it->second.reply;
    pending_.erase(it);  // before abort(), which reports `finished` at once
    if (reply) {
        reply->abort();
        reply->deleteLater();
    }
}

// Takes the entry out, sorts the outcome into one result and calls `done` last, when the map no
// longer refers to this request.
void ServerModelBackend::finish(RequestId id) {
    using Kind = GenerationError::Kind;
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending p = std::move(it->second);
    pending_.erase(it);
    QNetworkReply* reply = p.reply;
    if (!reply) return;
    // Deferred, because this runs inside the reply's own signal and the reply is still read below.
    reply->deleteLater();

    // 0 when no response status arrived, such as for a refused connection, which therefore falls
    // through to the network error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    GenerationResult result;
    // Tested before the cancelled error, since the size limit also ends in abort(). Redirects are
    // not followed, so a 302 reaches the status test and counts as a server error.
    if (p.tooLarge) {
        result = GenerationResult::failure(Kind::invalidResponse, QStringLiteral("The model server's answer is too long."));
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Nothing but the transfer timeout aborts a request that is still ours.
        result = GenerationResult::failure(Kind::timeout, QStringLiteral("The model server did not answer in time."));
    } else if (status >= 300 || (reply->error() != QNetworkReply::NoError && status >= 100)) {
        result = GenerationResult::failure(Kind::server,
                                           QStringLiteral("The model server answered with status %1.").arg(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        result = GenerationResult::failure(Kind::network, reply->errorString());
    } else {
        // Reading one byte past the limit shows whether the body exceeds it: with the default
        // 1048576, a result of 1048577 bytes is too long.
        const QByteArray body = reply->read(options_.maximumResponseBytes + 1);
        result = body.size() > options_.maximumResponseBytes
                     ? GenerationResult::failure(Kind::invalidResponse,
                                                 QStringLiteral("The model server's answer is too long."))
                     : parseAnswer(body);
    }
    p.done(std::move(result));
}

}  // namespace quillet::model
