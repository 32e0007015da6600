/*
 * Drives a bar that holds at most one question and reports how it ended. A question goes in
 * through setQuestion and leaves through choose, by index or by EditAnswer, or through dismiss or
 * handleEscape. The tests count signals to show that choosing emits answered without dismissed,
 * and dismissing the reverse. They also fix the order inside choose: the question is cleared
 * first, and only then does the answer go out.
 */
#include "editing/QuestionBar.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(QuestionBar, SetQuestionNotifiesOnlyOnChange) {
    QuestionBar bar;
    QSignalSpy changed(&bar, &QuestionBar::questionChanged);
    EXPECT_FALSE(bar.isPending());
    EXPECT_TRUE(bar.title().isEmpty());
    EXPECT_TRUE(bar.answerList().isEmpty());

    bar.setQuestion(EditQuestion::deleteItem(QStringLiteral("Lunch")));
    // Questions are compared by value, so a second, equal Lunch question emits nothing, while
    // Dinner differs in its title alone and counts.
    bar.setQuestion(EditQuestion::deleteItem(QStringLiteral("Lunch")));
    EXPECT_EQ(changed.count(), 1);
    bar.setQuestion(EditQuestion::deleteItem(QStringLiteral("Dinner")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(bar.title(), QStringLiteral("Delete \u201CDinner\u201D?"));
    bar.setQuestion(std::nullopt);
    bar.setQuestion(std::nullopt);
    // Three changes in all: Lunch, Dinner and the first nullopt. Clearing an empty bar is no
    // change.
    EXPECT_EQ(changed.count(), 3);
}

TEST(QuestionBar, AnswerListForViews) {
    QuestionBar bar;
    bar.setQuestion(EditQuestion::saveRepeating());
    const QVariantList answers = bar.answerList();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Only This Event"));
    EXPECT_FALSE(answers[0].toMap().value(QStringLiteral("isDestructive")).toBool());
    EXPECT_EQ(answers[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("All Future Events"));
}

TEST(QuestionBar, ChoosingClearsTheQuestionBeforeAnswering) {
    QuestionBar bar;
    bar.setQuestion(EditQuestion::deleteRepeating());
    std::optional<bool> pendingWhenAnswered;
    std::optional<EditAnswer> answer;
    QObject::connect(&bar, &QuestionBar::answered, [&](EditAnswer a) {
        // Has to be read inside the handler: after choose() returns the bar is empty whichever
        // order it used, so a later check could not tell them apart.
        pendingWhenAnswered = bar.isPending();
        answer = a;
    });
    QSignalSpy dismissed(&bar, &QuestionBar::dismissed);

    bar.choose(1);
    EXPECT_EQ(answer, EditAnswer::deleteFutureEvents);
    EXPECT_EQ(pendingWhenAnswered, false);
    EXPECT_FALSE(bar.isPending());
    EXPECT_EQ(dismissed.count(), 0);
}

TEST(QuestionBar, AHandlerMayAskANewQuestion) {
    QuestionBar bar;
    bar.setQuestion(EditQuestion::saveRepeating());
    QObject::connect(&bar, &QuestionBar::answered, [&](EditAnswer) {
        // Works only because the old question is already gone here. A choose() that cleared after
        // emitting would wipe out this new question.
        bar.setQuestion(EditQuestion::deleteItem(QStringLiteral("Next")));
    });
    bar.choose(EditAnswer::thisEvent);
    ASSERT_TRUE(bar.isPending());
    EXPECT_EQ(*bar.question(), EditQuestion::deleteItem(QStringLiteral("Next")));
}

TEST(QuestionBar, AnswersThatAreNotOfferedDoNothing) {
    QuestionBar bar;
    QSignalSpy answered(&bar, &QuestionBar::answered);
    bar.choose(EditAnswer::deleteItem);  // nothing pending
    bar.choose(0);
    bar.setQuestion(EditQuestion::deleteItem(QStringLiteral("x")));
    // The pending question offers one answer, deleteItem at index 0. A different answer and the
    // indexes 1 and -1 are therefore ignored, and the question stays up.
    bar.choose(EditAnswer::deleteFutureEvents);
    bar.choose(1);
    bar.choose(-1);
    EXPECT_EQ(answered.count(), 0);
    EXPECT_TRUE(bar.isPending());
    bar.choose(0);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered[0][0].value<EditAnswer>(), EditAnswer::deleteItem);
}

TEST(QuestionBar, DismissAndEscape) {
    QuestionBar bar;
    QSignalSpy dismissed(&bar, &QuestionBar::dismissed);
    QSignalSpy answered(&bar, &QuestionBar::answered);

    // Escape without a question is left to the owner.
    EXPECT_FALSE(bar.handleEscape());
    bar.dismiss();
    EXPECT_EQ(dismissed.count(), 0);

    bar.setQuestion(EditQuestion::deleteRepeating());
    EXPECT_TRUE(bar.handleEscape());
    EXPECT_FALSE(bar.isPending());
    EXPECT_EQ(dismissed.count(), 1);
    // A second Escape goes to the owner.
    EXPECT_FALSE(bar.handleEscape());

    // An empty item title still makes a pending question, which can be dismissed like the others.
    bar.setQuestion(EditQuestion::deleteItem({}));
    bar.dismiss();
    EXPECT_FALSE(bar.isPending());
    EXPECT_EQ(dismissed.count(), 2);
    EXPECT_EQ(answered.count(), 0);
    EXPECT_EQ(QuestionBar::closeHelpText(), QStringLiteral("Cancel (Esc)"));
    EXPECT_EQ(QuestionBar::closeAccessibilityLabel(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace quillet
