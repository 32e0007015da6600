#pragma once

// A scripted language model for tests: answers are queued in advance and
// delivered in order after their delay on the given scheduler (a FakeTime in
// tests); every request and warm-up is recorded.

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <deque>
#include <map>
#include <vector>

#include "platform/app/Scheduler.h"
#include "platform/model/ModelBackend.h"

namespace quillet::model {

class FakeModelBackend final : public ModelBackend {
public:
    struct Answer {
        std::chrono::milliseconds delay{0};
        // The model's JSON text; an answer that is not a JSON object fails
        // as an invalid response, as a server's would.
        std::optional<QByteArray> json;
        // When there is no `json`.
        GenerationError error;
    };

    static Answer reply(QByteArray json, std::chrono::milliseconds delay = {}) {
        return Answer{delay, std::move(json), {}};
    }
    static Answer failure(GenerationError::Kind kind, QString description, std::chrono::milliseconds delay = {}) {
        return Answer{delay, std::nullopt, GenerationError{kind, std::move(description)}};
    }

    explicit FakeModelBackend(Scheduler& scheduler, Availability availability = Availability::available);
    ~FakeModelBackend() override;

    // Changes what `availability()` says (and tells the listener).
    void setAvailability(Availability availability);
    // Queues the answer for the next request. A request with nothing queued
    // fails as unavailable after no delay.
    void enqueue(Answer answer);

    Availability availability() const override { return availability_; }
    void prewarm(const QString& instructions) override;
    RequestId start(const GenerationRequest& request, Completion done) override;
    void cancel(RequestId id) override;

    // Every request started, in order.
    const std::vector<GenerationRequest>& requests() const { return requests_; }
    // The instructions of every warm-up, in order.
    const QStringList& prewarms() const { return prewarms_; }
    int cancelledCount() const { return cancelled_; }
    // Requests started and neither answered nor cancelled.
    int pendingCount() const { return int(pending_.size()); }

private:
    Scheduler& scheduler_;
    Availability availability_;
    std::deque<Answer> script_;
    std::vector<GenerationRequest> requests_;
    QStringList prewarms_;
    std::map<RequestId, TimerToken> pending_;
    RequestId nextId_ = 1;
    int cancelled_ = 0;
};

}  // namespace quillet::model
