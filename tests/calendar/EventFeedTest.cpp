// The event feed with a fetch that the test completes by hand: which result
// is kept, when observers hear of it, and what a clear does.

#include "calendar/EventFeed.h"

#include "calendar/StoreFolder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <vector>

namespace quillet {
namespace {

using test::berlin;

// Records every fetch; the test delivers the results when it likes.
struct ScriptedFetch {
    // What one call of the fetch was given. The record keeps `deliver`, so a test can answer late,
    // out of order, or after the feed is destroyed.
    struct Call {
        AgendaQuery query;
        CancelFlag cancel;
        EventFeed::Deliver deliver;
    };
    // Shared, because the feed owns a copy of the lambda while the test keeps this struct: both
    // must see the same list, and it has to outlive the feed in the lifetime test below.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();

    // The lambda returns without calling `deliver`, so `load` always finishes before a result
    // exists.
    EventFeed::Fetch fetch() const {
        return [calls = calls](const AgendaQuery& query, const CancelFlag& cancel, EventFeed::Deliver deliver) {
            calls->push_back({query, cancel, std::move(deliver)});
        };
    }
    // The reference points into the vector and goes stale with the next `load` that fetches, since
    // `push_back` may move the elements. `at` throws on a call that was not made.
    Call& operator[](size_t i) const { return calls->at(i); }
    size_t size() const { return calls->size(); }
};

// The range runs from midnight to the next midnight. `day + 1` is passed on without carrying into
// April, so stay below 31.
AgendaQuery queryFor(int day) {
    return AgendaQuery{{berlin(2026, 3, day), berlin(2026, 3, day + 1)}, {QStringLiteral("Work")},
                       format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"))};
}

// The title doubles as the id, so two maps with the same title and day compare equal. The
// equal-result test depends on that.
EventsByDay mapWith(const QString& title, int day = 10) {
    AgendaEvent event;
    event.setId(title);
    event.mutableDetails().title = title;
    event.start = berlin(2026, 3, day, 9);
    event.end = berlin(2026, 3, day, 10);
    return EventsByDay{{berlin(2026, 3, day), {event}}};
}

class EventFeedTest : public testing::Test {
protected:
    // Declaration order matters: the feed is built from `script`, and the spies attach to a feed
    // that must already exist.
    ScriptedFetch script;
    EventFeed feed{script.fetch()};
    QSignalSpy mapChanges{&feed, &EventFeed::eventsByDayChanged};
    QSignalSpy revisions{&feed, &EventFeed::revisionChanged};
};

TEST_F(EventFeedTest, StartsEmptyAndIdle) {
    EXPECT_TRUE(feed.eventsByDay().isEmpty());
    EXPECT_EQ(feed.revision(), 0);
    EXPECT_EQ(feed.generation(), 0);
    EXPECT_FALSE(feed.hasTask());
}

TEST_F(EventFeedTest, OfTwoLoadsOnlyTheSecondResultIsKeptWhicheverArrivesFirst) {
    for (bool firstArrivesLate : {true, false}) {
        SCOPED_TRACE(firstArrivesLate ? "first result late" : "first result early");
        ScriptedFetch s;
        EventFeed f(s.fetch());
        QSignalSpy revs(&f, &EventFeed::revisionChanged);
        f.load(queryFor(10));
        f.load(queryFor(11));
        ASSERT_EQ(s.size(), 2u);
        EXPECT_TRUE(s[0].cancel.isCancelled()) << "the superseded read is told to stop";
        EXPECT_FALSE(s[1].cancel.isCancelled());
        EXPECT_EQ(s[1].query, queryFor(11));

        if (firstArrivesLate) {
            s[1].deliver(mapWith(QStringLiteral("second"), 11));
            s[0].deliver(mapWith(QStringLiteral("first")));
        } else {
            s[0].deliver(mapWith(QStringLiteral("first")));
            s[1].deliver(mapWith(QStringLiteral("second"), 11));
        }
        EXPECT_EQ(f.eventsByDay(), mapWith(QStringLiteral("second"), 11));
        // The revision counts results that were kept, the generation counts loads: two loads with
        // one kept result give 1 and 2.
        EXPECT_EQ(f.revision(), 1);
        EXPECT_EQ(revs.count(), 1);
        EXPECT_EQ(f.generation(), 2);
    }
}

TEST_F(EventFeedTest, TheMapStaysUntilTheNewResultArrives) {
    feed.load(queryFor(10));
    script[0].deliver(mapWith(QStringLiteral("first")));
    feed.load(queryFor(10));
    EXPECT_EQ(feed.eventsByDay(), mapWith(QStringLiteral("first")));
    script[1].deliver(mapWith(QStringLiteral("again")));
    EXPECT_EQ(feed.eventsByDay(), mapWith(QStringLiteral("again")));
    EXPECT_EQ(feed.revision(), 2);
    EXPECT_EQ(mapChanges.count(), 2);
}

TEST_F(EventFeedTest, ALoadWithoutQueryEmptiesAtOnceAndDropsTheRunningRead) {
    feed.load(queryFor(10));
    script[0].deliver(mapWith(QStringLiteral("first")));
    feed.load(queryFor(10));
    // Resets the spies, so the counts below cover the clear alone. The revision itself runs on,
    // from 1 after the first delivery to 2.
    mapChanges.clear();
    revisions.clear();

    feed.load(std::nullopt);
    EXPECT_TRUE(feed.eventsByDay().isEmpty());
    EXPECT_EQ(mapChanges.count(), 1);
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(feed.revision(), 2);
    EXPECT_FALSE(feed.hasTask());
    EXPECT_TRUE(script[1].cancel.isCancelled());
    EXPECT_EQ(script.size(), 2u) << "no fetch without a query";

    // The scripted fetch ignores its cancel flag, so the feed itself has to drop this answer.
    script[1].deliver(mapWith(QStringLiteral("late")));
    EXPECT_TRUE(feed.eventsByDay().isEmpty());
    EXPECT_EQ(feed.revision(), 2);
}

TEST_F(EventFeedTest, ClearingAnEmptyMapCountsButDoesNotNotifyTheMap) {
    feed.load(std::nullopt);
    EXPECT_EQ(mapChanges.count(), 0);
    EXPECT_EQ(revisions.count(), 1);
}

TEST_F(EventFeedTest, AnEqualResultNotifiesOnlyTheRevision) {
    feed.load(queryFor(10));
    script[0].deliver(mapWith(QStringLiteral("same")));
    feed.load(queryFor(10));
    script[1].deliver(mapWith(QStringLiteral("same")));
    // The first delivery turns an empty map into "same", which is a change. The second brings
    // equal values, so only the revision moves, to 2.
    EXPECT_EQ(mapChanges.count(), 1);
    EXPECT_EQ(revisions.count(), 2);
}

TEST_F(EventFeedTest, AReadThatSawItsCancellationChangesNothing) {
    feed.load(queryFor(10));
    // No value means the read gave up, which differs from an empty map: that one is a result and
    // counts.
    script[0].deliver(std::nullopt);
    EXPECT_EQ(feed.revision(), 0);
    EXPECT_EQ(revisions.count(), 0);
    EXPECT_TRUE(feed.hasTask()) << "the handle of the last task is kept";
}

TEST_F(EventFeedTest, AnEmptyResultReplacesTheMapAndCounts) {
    feed.load(queryFor(10));
    script[0].deliver(mapWith(QStringLiteral("first")));
    feed.load(queryFor(10));
    script[1].deliver(EventsByDay{});
    EXPECT_TRUE(feed.eventsByDay().isEmpty());
    EXPECT_EQ(feed.revision(), 2);
}

TEST(EventFeedLifetime, AResultForAFeedThatIsGoneIsDropped) {
    ScriptedFetch script;
    auto feed = std::make_unique<EventFeed>(script.fetch());
    feed->load(queryFor(10));
    // `script` still holds the callback after this, so the delivery below really reaches code
    // whose feed is gone.
    feed.reset();
    EXPECT_TRUE(script[0].cancel.isCancelled());
    script[0].deliver(mapWith(QStringLiteral("late")));  // must not touch the feed
}

}  // namespace
}  // namespace quillet
