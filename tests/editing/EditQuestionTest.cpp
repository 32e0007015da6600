/*
 * Pins down the titles, answers and equality of the questions asked about deleting an item or
 * changing a repeating event, and the grouping of calendars under their accounts. Questions come
 * from named factories and are read through title(), answers() and offers(). What forDeletion()
 * returns is compared with a factory's question, so those checks rest on the equality that another
 * test covers. The grouping test builds a flat list with one helper and reduces the resulting
 * sections to their source strings with another. No test depends on state left by an earlier one.
 */
#include "editing/CalendarChoiceSections.h"
#include "editing/EditQuestion.h"

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Kind = EditQuestion::Kind;

TEST(EditQuestion, TitlesQuoteTheItemTitleUnchanged) {
    struct Case {
        EditQuestion question;
        QString title;
    };
    // The second title has outer spaces, curly quotes of its own and a %1. It comes through whole
    // only if the title is neither trimmed nor run through a second arg() pass. An empty title
    // gets its own wording instead of an empty pair of quotes.
    const Case cases[] = {
        {EditQuestion::deleteItem(QStringLiteral("Lunch")), QStringLiteral("Delete \u201CLunch\u201D?")},
        {EditQuestion::deleteItem(QStringLiteral("  \u201CQuoted\u201D %1 ")),
         QStringLiteral("Delete \u201C  \u201CQuoted\u201D %1 \u201D?")},
        {EditQuestion::deleteItem(QString()), QStringLiteral("Delete this item?")},
        {EditQuestion::deleteRepeating(), QStringLiteral("Delete this repeating event?")},
        {EditQuestion::saveRepeating(), QStringLiteral("This event repeats.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.question.title(), c.title);
    }
}

TEST(EditQuestion, AnswersInDisplayOrderWithRoles) {
    using A = EditAnswer;
    const QList<AnswerChoice> deleteOne = EditQuestion::deleteItem(QStringLiteral("x")).answers();
    ASSERT_EQ(deleteOne.size(), 1);
    // The third member is true for the answers that delete and false for both answers that save.
    EXPECT_EQ(deleteOne[0], (AnswerChoice{QStringLiteral("Delete"), A::deleteItem, true}));

    const QList<AnswerChoice> deleteSeries = EditQuestion::deleteRepeating().answers();
    // Order is part of the contract, because EditorModel's question takes an answer by index:
    // choose(1) here means All Future Events.
    const QList<AnswerChoice> expectedDelete{{QStringLiteral("Only This Event"), A::deleteThisEvent, true},
                                             {QStringLiteral("All Future Events"), A::deleteFutureEvents, true}};
    EXPECT_EQ(deleteSeries, expectedDelete);

    const QList<AnswerChoice> saveSeries = EditQuestion::saveRepeating().answers();
    const QList<AnswerChoice> expectedSave{{QStringLiteral("Only This Event"), A::thisEvent, false},
                                           {QStringLiteral("All Future Events"), A::futureEvents, false}};
    EXPECT_EQ(saveSeries, expectedSave);

    // The delete and save questions share their button texts but not their EditAnswer values, so
    // offers() must tell futureEvents from deleteFutureEvents.
    EXPECT_TRUE(EditQuestion::saveRepeating().offers(A::futureEvents));
    EXPECT_FALSE(EditQuestion::saveRepeating().offers(A::deleteFutureEvents));
    EXPECT_FALSE(EditQuestion::deleteItem({}).offers(A::deleteThisEvent));
}

TEST(EditQuestion, EqualityComparesTheTitleOfDeleteOnly) {
    EXPECT_EQ(EditQuestion::deleteItem(QStringLiteral("a")), EditQuestion::deleteItem(QStringLiteral("a")));
    EXPECT_NE(EditQuestion::deleteItem(QStringLiteral("a")), EditQuestion::deleteItem(QStringLiteral("b")));
    // With no title to compare, the kind alone has to keep these two apart.
    EXPECT_NE(EditQuestion::deleteItem(QString()), EditQuestion::deleteRepeating());
    EXPECT_EQ(EditQuestion::saveRepeating(), EditQuestion::saveRepeating());
    EXPECT_NE(EditQuestion::saveRepeating(), EditQuestion::deleteRepeating());
    // Equal questions must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(EditQuestion::deleteItem(QStringLiteral("a"))), qHash(EditQuestion::deleteItem(QStringLiteral("a"))));
}

TEST(EditQuestion, DeletionQuestionOfAgendaItems) {
    AgendaEvent single;
    single.mutableDetails().title = QStringLiteral("Standup");
    // A copy that differs from the single event only in isRecurring, so the flag alone turns the
    // question into the repeating one, which leaves out "Standup".
    AgendaEvent series = single;
    series.mutableDetails().isRecurring = true;
    AgendaReminder reminder;
    reminder.title = QStringLiteral("Call Bo");

    EXPECT_EQ(EditQuestion::forDeletion(single), EditQuestion::deleteItem(QStringLiteral("Standup")));
    EXPECT_EQ(EditQuestion::forDeletion(series), EditQuestion::deleteRepeating());
    EXPECT_EQ(EditQuestion::forDeletion(reminder), EditQuestion::deleteItem(QStringLiteral("Call Bo")));
}

CalendarChoice choice(const QString& id, const QString& source) {
    return CalendarChoice{id, id + QStringLiteral(" title"), source, QColor(Qt::red)};
}

QStringList sources(const QList<CalendarChoiceSection>& sections) {
    QStringList list;
    for (const CalendarChoiceSection& section : sections) list.append(section.source);
    return list;
}

TEST(CalendarChoiceSections, GroupsKeepInputOrderAndSortAccountsLikeFileNames) {
    // Seven choices give six sections: only w2 and w3 share the exact source "work". w1 lies
    // between them in the input but has "Work", which is a section of its own.
    const QList<CalendarChoice> choices{
        choice(QStringLiteral("w2"), QStringLiteral("work")),   choice(QStringLiteral("a10"), QStringLiteral("Account 10")),
        choice(QStringLiteral("a2"), QStringLiteral("Account 2")), choice(QStringLiteral("w1"), QStringLiteral("Work")),
        choice(QStringLiteral("w3"), QStringLiteral("work")),   choice(QStringLiteral("h"), QStringLiteral("home")),
        choice(QStringLiteral("l"), QString()),
    };
    const QList<CalendarChoiceSection> sections = groupedByAccount(choices);
    const QStringList order = sources(sections);
    // The empty title first; digit runs by value; case does not separate.
    ASSERT_EQ(order.size(), 6);
    EXPECT_EQ(order.mid(0, 4),
              (QStringList{QString(), QStringLiteral("Account 2"), QStringLiteral("Account 10"), QStringLiteral("home")}));
    // "work" and "Work" tie when case is ignored, so either order passes.
    EXPECT_TRUE((order.mid(4) == QStringList{QStringLiteral("work"), QStringLiteral("Work")}) ||
                (order.mid(4) == QStringList{QStringLiteral("Work"), QStringLiteral("work")}));

    // Found by its source, since the tie lets this section stand at index 4 or 5.
    const auto work = std::find_if(sections.begin(), sections.end(),
                                   [](const CalendarChoiceSection& s) { return s.source == QStringLiteral("work"); });
    ASSERT_NE(work, sections.end());
    ASSERT_EQ(work->choices.size(), 2);
    EXPECT_EQ(work->choices[0].id, QStringLiteral("w2"));
    EXPECT_EQ(work->choices[1].id, QStringLiteral("w3"));

    EXPECT_TRUE(groupedByAccount({}).isEmpty());
}

}  // namespace
}  // namespace quillet
