/*
 * Answers each request with an `unavailable` failure on a later turn of the event loop, unless
 * cancel() has removed its id from the pending set first.
 */
#include "platform/model/ModelBackend.h"

#include <QTimer>

namespace quillet::model {

RequestId NoModelBackend::start(const GenerationRequest&, Completion done) {
    const RequestId id = nextId_++;
    pending_->insert(id);
    // The timer shares ownership of the set, so it can still check the id after the backend is
    // destroyed.
    QTimer::singleShot(0, [id, pending = pending_, done = std::move(done)] {
        if (!pending->remove(id)) return;  // cancelled
        done(GenerationResult::failure(GenerationError::Kind::unavailable,
                                       QStringLiteral("No language model is set up.")));
    });
    return id;
}

void NoModelBackend::cancel(RequestId id) { pending_->remove(id); }

}  // namespace quillet::model
