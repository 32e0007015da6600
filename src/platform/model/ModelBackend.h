#pragma once

// What a language model behind the model layer offers: whether it can be
// used, a warm-up, and one structured answer per request. Backends: none
// (the default: nothing is available and the program works by its rules
// alone), a scripted one for tests (FakeModelBackend) and a model server on
// this computer (ServerModelBackend). Callers use LanguageModel, which sits
// in front of one backend.

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/model/GeneratedContent.h"
#include "platform/model/GenerationSchema.h"

namespace quillet::model {

enum class Availability {
    available,
    notConfigured,  // no model is set up (no server in the preferences)
    notReady,       // set up, but not usable yet (its host is still being looked up)
    refused,        // set up, but not allowed: the server is not on this computer, or its address is unusable
};

inline bool isAvailable(Availability a) { return a == Availability::available; }

struct GenerationOptions {
    enum class Sampling {
        standard,  // the model's own
        greedy,    // always the likeliest token: the same answer for the same request
    };
    Sampling sampling = Sampling::standard;
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;
    // Also describe the schema in the prompt, besides constraining the answer to it.
    bool includeSchemaInPrompt = true;

    friend bool operator==(const GenerationOptions&, const GenerationOptions&) = default;
};

struct GenerationRequest {
    QString instructions;
    QString prompt;
    GenerationSchema schema;
    GenerationOptions options;

    friend bool operator==(const GenerationRequest&, const GenerationRequest&) = default;
};

struct GenerationError {
    enum class Kind {
        cancelled,        // the caller cancelled the request
        unavailable,      // no usable model
        network,          // the server could not be reached or the connection broke
        timeout,          // the server stopped answering
        server,           // the server answered with an error
        invalidResponse,  // the answer is not a structured answer
        declined,         // the model declined to answer
    };
    Kind kind = Kind::unavailable;
    // A sentence for the log.
    QString description;

    friend bool operator==(const GenerationError&, const GenerationError&) = default;
};

struct GenerationResult {
    // Set when the request succeeded.
    std::optional<GeneratedContent> content;
    // Why not, when `content` is none.
    GenerationError error;

    bool succeeded() const { return content.has_value(); }
    bool wasCancelled() const { return !content && error.kind == GenerationError::Kind::cancelled; }

    static GenerationResult success(GeneratedContent content) { return {std::move(content), {}}; }
    static GenerationResult failure(GenerationError::Kind kind, QString description) {
        return {std::nullopt, GenerationError{kind, std::move(description)}};
    }
};

using RequestId = quint64;

// One model. Main thread only.
class ModelBackend {
public:
    using Completion = std::function<void(GenerationResult)>;

    virtual ~ModelBackend() = default;

    virtual Availability availability() const = 0;

    // Loads the model ahead of a request; nothing when it is unavailable.
    virtual void prewarm(const QString& instructions) = 0;

    // Starts a request and returns its id (never 0). Calls `done` exactly
    // once, later (never inside this call), on the main thread, unless
    // `cancel` is called for it first; then never.
    virtual RequestId start(const GenerationRequest& request, Completion done) = 0;

    // Stops a request; unknown or finished ids are ignored.
    virtual void cancel(RequestId id) = 0;

    // Called whenever `availability()` changes (set by LanguageModel).
    std::function<void()> onAvailabilityChanged;

protected:
    void availabilityDidChange() const {
        if (onAvailabilityChanged) onAvailabilityChanged();
    }
};

// No model: never available; requests fail as unavailable.
class NoModelBackend final : public ModelBackend {
public:
    Availability availability() const override { return Availability::notConfigured; }
    void prewarm(const QString&) override {}
    RequestId start(const GenerationRequest& request, Completion done) override;
    void cancel(RequestId id) override;

private:
    RequestId nextId_ = 1;
    std::shared_ptr<QSet<RequestId>> pending_ = std::make_shared<QSet<RequestId>>();
};

}  // namespace quillet::model
