/*
 * Connects callers to one model backend and turns each answer into a callback. A request goes from
 * LanguageModelSession::respond to the backend's start; its completion ends in State::deliver,
 * which also receives the cancelled and unavailable results. The State is shared by the task
 * copies and the backend's completion, and its `finished` flag lets just the first result through.
 * LanguageModel swaps the backend when preferences change, while sessions already made keep the
 * backend they were given.
 */
#include "platform/model/LanguageModel.h"

#include <QTimer>

#include "platform/defaults/Defaults.h"
#include "platform/model/ServerModelBackend.h"

namespace quillet::model {

// The backend is held weakly: its stored completion holds this state, so a strong pointer back
// would form a cycle while a request is pending.
struct GenerationTask::State {
    std::weak_ptr<ModelBackend> backend;
    RequestId id = 0;
    bool hasContext = false;
    QPointer<QObject> context;
    LanguageModelSession::Callback done;
    bool finished = false;

    // `finished` is set before the callback runs, so a callback that cancels its own task, or a
    // second result queued by cancel(), finds nothing left to do.
    void deliver(const GenerationResult& result) {
        if (finished) return;
        finished = true;
        // Dropped with the callback's captures once delivered.
        auto callback = std::move(done);
        done = nullptr;
        // `hasContext` tells a context that was destroyed from one that was never given; `context`
        // is null in both cases.
        if (hasContext && !context) return;
        if (callback) callback(result);
    }
};

namespace {

// Calls `fn` on a later turn of the main loop.
void later(std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); }

}  // namespace

// The result is delivered on a later turn, so the callback never runs inside cancel(). Setting the
// id to 0 keeps a second call from reaching the backend again. If the backend is already gone,
// lock() fails and the cancelled result is still delivered.
void GenerationTask::cancel() {
    if (!state_ || state_->finished) return;
    if (auto backend = state_->backend.lock(); backend && state_->id) backend->cancel(state_->id);
    state_->id = 0;
    later([state = state_] {
        state->deliver(GenerationResult::failure(GenerationError::Kind::cancelled,
                                                 QStringLiteral("The request was cancelled.")));
    });
}

// False for a default task, and still false right after cancel() until the queued result is
// delivered.
bool GenerationTask::isFinished() const {
    return state_ && (state_->finished || (state_->hasContext && !state_->context));
}

void LanguageModelSession::prewarm() const {
    if (backend_ && isAvailable(backend_->availability())) backend_->prewarm(instructions_);
}

GenerationTask LanguageModelSession::respond(const QString& prompt, const GenerationSchema& schema,
                                             const GenerationOptions& options, QObject* context,
                                             Callback done) const {
    auto state = std::make_shared<GenerationTask::State>();
    state->backend = backend_;
    state->hasContext = context != nullptr;
    state->context = context;
    state->done = std::move(done);
    if (!backend_ || !isAvailable(backend_->availability())) {
        later([state] {
            state->deliver(GenerationResult::failure(GenerationError::Kind::unavailable,
                                                     QStringLiteral("The language model is not available.")));
        });
        return GenerationTask(state);
    }
    const GenerationRequest request{instructions_, prompt, schema, options};
    // The backend keeps the state until it answers, so that a caller who
    // drops the task still hears the result.
    state->id = backend_->start(request, [state](GenerationResult result) { state->deliver(result); });
    return GenerationTask(state);
}

LanguageModel::LanguageModel(QObject* parent) : LanguageModel(std::make_shared<NoModelBackend>(), parent) {}

LanguageModel::LanguageModel(std::shared_ptr<ModelBackend> backend, QObject* parent) : QObject(parent) {
    setBackend(std::move(backend));
}

LanguageModel::~LanguageModel() {
    if (backend_) backend_->onAvailabilityChanged = nullptr;
}

// The old backend may live on in sessions, so its hook, which captures `this`, is cleared before
// the swap. Null becomes a NoModelBackend, which is why availability() can dereference `backend_`
// unchecked.
void LanguageModel::setBackend(std::shared_ptr<ModelBackend> backend) {
    if (!backend) backend = std::make_shared<NoModelBackend>();
    if (backend == backend_) return;
    if (backend_) backend_->onAvailabilityChanged = nullptr;
    backend_ = std::move(backend);
    backend_->onAvailabilityChanged = [this] { emit availabilityChanged(); };
    emit availabilityChanged();
}

void LanguageModel::followPreferences(Defaults& defaults) {
    // Without this, a repeated call would leave two connections and apply each change twice.
    if (defaults_) disconnect(defaults_, nullptr, this, nullptr);
    defaults_ = &defaults;
    connect(&defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kServerUrlKey) || key == QLatin1String(kServerModelKey)) applyPreferences();
    });
    applyPreferences();
}

// A new backend is built on each call, so setBackend sees a different pointer and emits
// availabilityChanged even when the values are the same. A URL of blanks is trimmed to empty and
// counts as unset.
void LanguageModel::applyPreferences() {
    if (!defaults_) return;
    const QString url = defaults_->stringValue(QLatin1String(kServerUrlKey)).value_or(QString()).trimmed();
    if (url.isEmpty()) {
        setBackend(std::make_shared<NoModelBackend>());
        return;
    }
    ServerModelBackend::Options options;
    options.model = defaults_->stringValue(QLatin1String(kServerModelKey)).value_or(QString()).trimmed();
    setBackend(std::make_shared<ServerModelBackend>(QUrl(url), std::move(options)));
}

Availability LanguageModel::availability() const { return backend_->availability(); }

LanguageModelSession LanguageModel::makeSession(const QString& instructions) const {
    return LanguageModelSession(backend_, instructions);
}

}  // namespace quillet::model
