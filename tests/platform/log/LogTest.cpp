/*
 * Checks log messages from format string to stored record. The first test calls render directly
 * with arguments already turned into text and marked public or private. The second logs through a
 * Logger while a LogCapture is alive and reads the finished records back, which also covers how
 * plain values get their marks.
 */
#include <gtest/gtest.h>

#include "platform/log/Log.h"

using namespace quillet::log;

TEST(LogRender, ExpandsConversionsInOrderAndRedactsPrivateText) {
    struct Case {
        const char* format;
        std::vector<Arg> args;
        bool showPrivate;
        const char* expected;
    };
    // An argument is its text and whether it is public. The conversion letter just marks the
    // place, so %lld, %d and %@ all take the next text as it is. A doubled percent sign uses up no
    // argument, and a conversion without one is shown as missing.
    const std::vector<Case> cases = {
        {"Saving failed: %s", {{"disk full", false}}, false, "Saving failed: <private>"},
        {"Saving failed: %s", {{"disk full", false}}, true, "Saving failed: disk full"},
        {"Added %s: %s", {{"event", true}, {"Lunch", true}}, false, "Added event: Lunch"},
        {"%lld items, %@", {{"3", true}, {"x", false}}, false, "3 items, <private>"},
        {"100%% done %d", {{"7", true}}, false, "100% done 7"},
        {"no args", {}, false, "no args"},
        {"missing %s", {}, false, "missing <missing>"},
        {"trailing %", {}, false, "trailing %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render(c.format, c.args, c.showPrivate), QString::fromUtf8(c.expected)) << c.format;
    }
}

// The capture has to exist before the first message. Numbers are public by themselves, text is
// private unless wrapped in pub().
TEST(Logger, CapturesRecordsWithNumbersPublicAndTextPrivate) {
    LogCapture capture;
    const Logger log(kAppSubsystem, "Calendar");
    log.error("Calendar access request failed: %s", QStringLiteral("denied"));
    log.info("Loaded %d events for %s", 12, pub(QStringLiteral("Work")));
    const auto records = capture.records();
    // The records are indexed below, so a wrong count must stop the test here.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].subsystem, QStringLiteral("com.fernhollow.Quillet"));
    EXPECT_EQ(records[0].category, QStringLiteral("Calendar"));
    EXPECT_EQ(records[0].level, Level::Error);
    EXPECT_EQ(records[0].message, QStringLiteral("Calendar access request failed: <private>"));
    EXPECT_EQ(records[1].message, QStringLiteral("Loaded 12 events for Work"));
    EXPECT_TRUE(capture.contains(QStringLiteral("Loaded 12 events for Work")));
    EXPECT_EQ(capture.messages(QStringLiteral("Other")).size(), 0);
}
