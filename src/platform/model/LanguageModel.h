#pragma once

// The program's language model: whether it is available, sessions with
// instructions, and structured answers from a schema, delivered later on the
// main thread. One LanguageModel stands in front of one backend (none by
// default); `followPreferences` picks a model server from the preferences.
//
//   LanguageModel model;
//   model.followPreferences(defaults);
//   if (model.isAvailable()) {
//       auto session = model.makeSession(instructions);
//       task = session.respond(prompt, schema, options, this, [](const GenerationResult& r) { … });
//   }
//   task.cancel();  // the callback then reports `cancelled`
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/model/ModelBackend.h"

namespace quillet {
class Defaults;
}

namespace quillet::model {

// The preference that names a model server on this computer (a string URL
// such as "http://127.0.0.1:8080"); no server when unset or empty.
inline constexpr const char* kServerUrlKey = "languageModelServerURL";
// The model name sent to that server (string; optional).
inline constexpr const char* kServerModelKey = "languageModelServerModel";

// A request in flight. Copies refer to the same request; a default one
// refers to none. Dropping every copy does not cancel the request.
class GenerationTask {
public:
    GenerationTask() = default;

    // Stops the request. Unless its result was already delivered, the
    // callback is called once more, later, with a `cancelled` error.
    void cancel();
    // The callback has been called (or its context is gone).
    bool isFinished() const;
    bool isValid() const { return bool(state_); }

    struct State;

private:
    friend class LanguageModelSession;
    explicit GenerationTask(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Instructions bound to the model that was in use when the session was made.
class LanguageModelSession {
public:
    using Callback = std::function<void(const GenerationResult&)>;

    const QString& instructions() const { return instructions_; }

    // Loads the model for this session's instructions; nothing when it is
    // unavailable.
    void prewarm() const;

    // Asks for an answer in the shape of `schema`. `done` is called exactly
    // once, later, on the main thread: with the content, an error, or
    // `cancelled` after `GenerationTask::cancel`; not at all once `context`
    // (when given) is destroyed.
    GenerationTask respond(const QString& prompt, const GenerationSchema& schema, const GenerationOptions& options,
                           QObject* context, Callback done) const;

private:
    friend class LanguageModel;
    LanguageModelSession(std::shared_ptr<ModelBackend> backend, QString instructions)
        : backend_(std::move(backend)), instructions_(std::move(instructions)) {}

    std::shared_ptr<ModelBackend> backend_;
    QString instructions_;
};

class LanguageModel : public QObject {
    Q_OBJECT
public:
    // No model until a backend is set.
    explicit LanguageModel(QObject* parent = nullptr);
    explicit LanguageModel(std::shared_ptr<ModelBackend> backend, QObject* parent = nullptr);
    ~LanguageModel() override;

    void setBackend(std::shared_ptr<ModelBackend> backend);
    const std::shared_ptr<ModelBackend>& backend() const { return backend_; }

    // Uses a ServerModelBackend for the URL under kServerUrlKey (with the
    // model name under kServerModelKey), no model when it is unset or empty,
    // and follows later changes of both keys. `defaults` must outlive this.
    void followPreferences(Defaults& defaults);

    Availability availability() const;
    bool isAvailable() const { return model::isAvailable(availability()); }

    LanguageModelSession makeSession(const QString& instructions) const;

signals:
    // The backend or its availability changed.
    void availabilityChanged();

private:
    void applyPreferences();

    std::shared_ptr<ModelBackend> backend_;
    QPointer<Defaults> defaults_;
};

}  // namespace quillet::model
