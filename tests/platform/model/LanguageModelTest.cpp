#include "platform/model/LanguageModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "platform/model/FakeModelBackend.h"
#include "support/TestEnvironment.h"

namespace quillet::model {
namespace {

using namespace std::chrono_literals;
using Kind = GenerationError::Kind;

const GenerationSchema& schema() {
    static const GenerationSchema s{"Answer", "", {{"title", ValueType::string, "The title."}}};
    return s;
}

GenerationOptions greedy() {
    GenerationOptions o;
    o.sampling = GenerationOptions::Sampling::greedy;
    return o;
}

struct Outcome {
    int calls = 0;
    GenerationResult last;
    LanguageModelSession::Callback callback() {
        return [this](const GenerationResult& r) {
            ++calls;
            last = r;
        };
    }
};

// Lets queued deliveries run.
void settle() { QTest::qWait(1); }

class LanguageModelTest : public ::testing::Test {
protected:
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<FakeModelBackend> backend = std::make_shared<FakeModelBackend>(time);
    LanguageModel model{backend};
};

TEST(LanguageModel, WithoutABackendNothingIsAvailable) {
    LanguageModel model;
    EXPECT_EQ(model.availability(), Availability::notConfigured);
    EXPECT_FALSE(model.isAvailable());
    Outcome outcome;
    const GenerationTask task = model.makeSession("Be brief").respond("hi", schema(), {}, nullptr, outcome.callback());
    EXPECT_EQ(outcome.calls, 0);  // never inside the call
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.last.error.kind, Kind::unavailable);
    EXPECT_TRUE(task.isFinished());
    model.makeSession("x").prewarm();  // nothing to warm, nothing happens
}

TEST_F(LanguageModelTest, AnswersAfterTheirDelay) {
    backend->enqueue(FakeModelBackend::reply(R"({"title":"Lunch"})", 350ms));
    Outcome outcome;
    const GenerationTask task =
        model.makeSession("Instructions").respond("Lunch Fri", schema(), greedy(), nullptr, outcome.callback());
    ASSERT_EQ(backend->requests().size(), 1u);
    EXPECT_EQ(backend->requests()[0], (GenerationRequest{"Instructions", "Lunch Fri", schema(), greedy()}));
    time.advance(349ms);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(task.isFinished());
    time.advance(1ms);
    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.last.succeeded());
    EXPECT_EQ(outcome.last.content->string("title"), "Lunch");
    EXPECT_TRUE(task.isFinished());
    settle();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(LanguageModelTest, FailuresAndAnswersThatAreNoObject) {
    backend->enqueue(FakeModelBackend::failure(Kind::server, "Boom", 10ms));
    backend->enqueue(FakeModelBackend::reply("[1]"));
    Outcome first, second, third;
    auto session = model.makeSession("i");
    session.respond("a", schema(), {}, nullptr, first.callback());
    session.respond("b", schema(), {}, nullptr, second.callback());
    session.respond("c", schema(), {}, nullptr, third.callback());  // nothing scripted
    time.advance(10ms);
    EXPECT_EQ(first.last.error, (GenerationError{Kind::server, "Boom"}));
    EXPECT_EQ(second.last.error.kind, Kind::invalidResponse);
    EXPECT_EQ(third.last.error.kind, Kind::unavailable);
    EXPECT_EQ(first.calls + second.calls + third.calls, 3);
}

TEST_F(LanguageModelTest, CancellationReportsCancelledOnceAndStopsTheRequest) {
    backend->enqueue(FakeModelBackend::reply(R"({"title":"x"})", 1s));
    Outcome outcome;
    GenerationTask task = model.makeSession("i").respond("p", schema(), {}, nullptr, outcome.callback());
    EXPECT_EQ(backend->pendingCount(), 1);
    task.cancel();
    EXPECT_EQ(backend->cancelledCount(), 1);
    EXPECT_EQ(backend->pendingCount(), 0);
    EXPECT_EQ(outcome.calls, 0);  // later, not inside cancel()
    settle();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.last.wasCancelled());
    time.advance(2s);
    task.cancel();
    settle();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(LanguageModelTest, CancellingAfterTheAnswerChangesNothing) {
    backend->enqueue(FakeModelBackend::reply(R"({"title":"x"})"));
    Outcome outcome;
    GenerationTask task = model.makeSession("i").respond("p", schema(), {}, nullptr, outcome.callback());
    time.runDue();
    ASSERT_EQ(outcome.calls, 1);
    task.cancel();
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.last.succeeded());
    EXPECT_EQ(backend->cancelledCount(), 0);
}

TEST_F(LanguageModelTest, NoCallbackOnceTheContextIsGone) {
    backend->enqueue(FakeModelBackend::reply(R"({"title":"x"})", 100ms));
    Outcome outcome;
    auto context = std::make_unique<QObject>();
    const GenerationTask task = model.makeSession("i").respond("p", schema(), {}, context.get(), outcome.callback());
    context.reset();
    EXPECT_TRUE(task.isFinished());
    time.advance(100ms);
    settle();
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(LanguageModelTest, UnavailableBackendIsNotAsked) {
    backend->setAvailability(Availability::notReady);
    Outcome outcome;
    model.makeSession("i").respond("p", schema(), {}, nullptr, outcome.callback());
    model.makeSession("i").prewarm();
    settle();
    EXPECT_TRUE(backend->requests().empty());
    EXPECT_TRUE(backend->prewarms().isEmpty());
    EXPECT_EQ(outcome.last.error.kind, Kind::unavailable);
}

TEST_F(LanguageModelTest, AvailabilityChangesAreSignalled) {
    QSignalSpy spy(&model, &LanguageModel::availabilityChanged);
    backend->setAvailability(Availability::notReady);
    backend->setAvailability(Availability::notReady);
    backend->setAvailability(Availability::available);
    EXPECT_EQ(spy.count(), 2);
    model.setBackend(nullptr);  // back to none
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(model.availability(), Availability::notConfigured);
    backend->setAvailability(Availability::refused);  // no longer ours
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(LanguageModelTest, SessionsKeepTheirModel) {
    backend->enqueue(FakeModelBackend::reply(R"({"title":"old"})"));
    const LanguageModelSession session = model.makeSession("i");
    model.setBackend(std::make_shared<NoModelBackend>());
    Outcome outcome;
    session.respond("p", schema(), {}, nullptr, outcome.callback());
    time.runDue();
    ASSERT_TRUE(outcome.last.succeeded());
    EXPECT_EQ(outcome.last.content->string("title"), "old");
    session.prewarm();
    EXPECT_EQ(backend->prewarms(), QStringList{"i"});
}

TEST(LanguageModel, FollowsTheServerPreference) {
    Defaults defaults(test::configHome() + "/quillet/preferences.json");
    LanguageModel model;
    model.followPreferences(defaults);
    EXPECT_EQ(model.availability(), Availability::notConfigured);
    QSignalSpy spy(&model, &LanguageModel::availabilityChanged);

    defaults.setValue(kServerUrlKey, "http://127.0.0.1:8080");
    EXPECT_EQ(model.availability(), Availability::available);
    EXPECT_EQ(spy.count(), 1);

    log::LogCapture capture;
    defaults.setValue(kServerUrlKey, "http://192.0.2.7:8080/v1");
    EXPECT_EQ(model.availability(), Availability::refused);
    EXPECT_TRUE(capture.contains("Language model server <private> is not on this computer; not using it"));

    defaults.setValue(kServerUrlKey, "   ");
    EXPECT_EQ(model.availability(), Availability::notConfigured);
    defaults.setValue(kServerUrlKey, "http://[::1]:9000");
    EXPECT_EQ(model.availability(), Availability::available);
    defaults.remove(kServerUrlKey);
    EXPECT_EQ(model.availability(), Availability::notConfigured);
    defaults.setValue("somethingElse", true);
    EXPECT_EQ(spy.count(), 5);
}

}  // namespace
}  // namespace quillet::model
