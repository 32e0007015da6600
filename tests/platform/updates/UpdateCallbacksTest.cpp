/*
 * Checks the wrappers that let a reply act at most once, however many copies of it exist. A reply
 * dropped unanswered acts when its last copy goes, so the inner scopes matter: the expectations
 * after them run once the copies are destroyed.
 */
#include "platform/updates/UpdateCallbacks.h"

#include <gtest/gtest.h>

namespace quillet::updates {
namespace {

TEST(UpdateCallbacks, AChoiceActsOnceAndADroppedOneDismisses) {
    QList<UpdateChoice> answers;
    {
        UpdateUserDriver::ChoiceReply reply = choiceCallback([&](UpdateChoice c) { answers.append(c); });
        UpdateUserDriver::ChoiceReply copy = reply;
        copy(UpdateChoice::skip);
        // Ignored, since the copy has answered already: copies share one state.
        reply(UpdateChoice::install);
    }
    EXPECT_EQ(answers, QList<UpdateChoice>{UpdateChoice::skip});

    answers.clear();
    {
        UpdateUserDriver::ChoiceReply reply = choiceCallback([&](UpdateChoice c) { answers.append(c); });
        UpdateUserDriver::ChoiceReply kept = reply;
        reply = nullptr;
        EXPECT_TRUE(answers.isEmpty());  // a copy still lives
    }
    EXPECT_EQ(answers, QList<UpdateChoice>{UpdateChoice::dismiss});
}

TEST(UpdateCallbacks, ACallbackActsOnceAndWhenDroppedOnlyIfAsked) {
    int calls = 0;
    {
        // The second argument decides whether dropping the callback uncalled still runs it. After
        // a call, dropping adds nothing.
        UpdateUserDriver::Callback callback = onceCallback([&] { ++calls; }, true);
        callback();
        callback();
    }
    EXPECT_EQ(calls, 1);
    { UpdateUserDriver::Callback dropped = onceCallback([&] { ++calls; }, true); }
    EXPECT_EQ(calls, 2);
    { UpdateUserDriver::Callback dropped = onceCallback([&] { ++calls; }, false); }
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace quillet::updates
