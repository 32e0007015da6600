/*
 * Plays back queued answers through the scheduler in place of a real model. start() takes the next
 * answer and schedules its delivery, and pending_ maps each open request to its timer until it is
 * answered, cancelled or the backend is destroyed.
 */
#include "platform/model/FakeModelBackend.h"

namespace quillet::model {

FakeModelBackend::FakeModelBackend(Scheduler& scheduler, Availability availability)
    : scheduler_(scheduler), availability_(availability) {}

FakeModelBackend::~FakeModelBackend() {
    // The scheduled callbacks capture this, so none may fire after destruction. Their completions
    // are not called.
    for (const auto& [id, token] : pending_) scheduler_.cancel(token);
}

void FakeModelBackend::setAvailability(Availability availability) {
    if (availability == availability_) return;
    availability_ = availability;
    availabilityDidChange();
}

void FakeModelBackend::enqueue(Answer answer) { script_.push_back(std::move(answer)); }

void FakeModelBackend::prewarm(const QString& instructions) { prewarms_.append(instructions); }

RequestId FakeModelBackend::start(const GenerationRequest& request, Completion done) {
    requests_.push_back(request);
    Answer answer = script_.empty() ? failure(GenerationError::Kind::unavailable,
                                              QStringLiteral("No answer was scripted."))
                                    : std::move(script_.front());
    // With an empty script the failure above was used, and there is nothing to pop.
    if (!script_.empty()) script_.pop_front();
    const RequestId id = nextId_++;
    // A delay of 0 still answers on a later turn of the scheduler.
    const TimerToken token = scheduler_.after(answer.delay, [this, id, answer, done = std::move(done)] {
        // Removed before done runs, so the completion sees this request as finished and cancelling
        // it from there does nothing.
        pending_.erase(id);
        if (!answer.json) {
            done(GenerationResult{std::nullopt, answer.error});
            return;
        }
        auto content = GeneratedContent::fromJson(*answer.json);
        done(content ? GenerationResult::success(std::move(*content))
                     : GenerationResult::failure(GenerationError::Kind::invalidResponse,
                                                 QStringLiteral("The model's answer is not a JSON object.")));
    });
    // Stored after scheduling, which relies on the callback not running inside after(); otherwise
    // its erase would come too early and leave a stale entry.
    pending_[id] = token;
    return id;
}

// The completion is not called. Ids that are unknown or already answered are ignored and not
// counted.
void FakeModelBackend::cancel(RequestId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    scheduler_.cancel(it->second);
    pending_.erase(it);
    ++cancelled_;
}

}  // namespace quillet::model
