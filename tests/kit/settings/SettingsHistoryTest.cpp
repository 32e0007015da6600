// The settings window's history of panes: what each choice records, where
// Back and Forward go, and the ends where they go nowhere.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "kit/settings/SettingsHistory.h"

namespace quillet {
namespace {

// The history as it stands: its entries with the current one in brackets,
// "A [B] C".
QString picture(const SettingsHistory& history) {
    QStringList shown;
    for (int i = 0; i < history.entries().size(); ++i) {
        const QString& entry = history.entries().at(i);
        shown << (i == history.index() ? QLatin1Char('[') + entry + QLatin1Char(']') : entry);
    }
    return shown.join(QLatin1Char(' '));
}

// A window that shows whatever the history asks for, as the settings split
// view does: the pane asked for comes back through `record`.
struct Window {
    SettingsHistory history;
    QStringList asked;

    Window() {
        QObject::connect(&history, &SettingsHistory::selectRequested, &history, [this](const QString& pane) {
            asked << pane;
            history.record(pane);
        });
    }

    // One step of a case: a pane chosen ("A"), "back" or "forward".
    void perform(const QString& step) {
        if (step == QLatin1String("back")) history.goBack();
        else if (step == QLatin1String("forward")) history.goForward();
        else history.record(step);
    }
};

TEST(SettingsHistory, ChoicesBackAndForward) {
    const struct {
        const char* steps;
        const char* history;
        bool canGoBack;
        bool canGoForward;
    } cases[] = {
        // The first pane shown is the one entry.
        {"A", "[A]", false, false},
        {"A A", "[A]", false, false},
        {"A B C", "A B [C]", true, false},
        {"A B C back", "A [B] C", true, true},
        {"A B C back back", "[A] B C", false, true},
        {"A B C back back forward", "A [B] C", true, true},
        // Choosing another pane drops what was ahead.
        {"A B C back D", "A B [D]", true, false},
        // Choosing the pane that is current records nothing and keeps what is ahead.
        {"A B C back B", "A [B] C", true, true},
        // No de-duplication.
        {"A B A", "A B [A]", true, false},
        // Past the ends, nothing moves.
        {"A back", "[A]", false, false},
        {"A B forward", "A [B]", true, false},
        {"A B back back back", "[A] B", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Window window;
        for (const QString& step : QString::fromLatin1(c.steps).split(QLatin1Char(' '))) window.perform(step);
        EXPECT_EQ(picture(window.history), QString::fromLatin1(c.history));
        EXPECT_EQ(window.history.canGoBack(), c.canGoBack);
        EXPECT_EQ(window.history.canGoForward(), c.canGoForward);
        EXPECT_EQ(window.history.current(), window.history.entries().value(window.history.index()));
    }
}

TEST(SettingsHistory, BackAndForwardAskForThePaneTheyMoveTo) {
    Window window;
    for (const char* pane : {"A", "B", "C"}) window.perform(QString::fromLatin1(pane));
    QSignalSpy changed(&window.history, &SettingsHistory::changed);
    window.history.goBack();
    window.history.goBack();
    window.history.goBack();  // at the start: asks for nothing
    window.history.goForward();
    EXPECT_EQ(window.asked, (QStringList{"B", "A", "B"}));
    EXPECT_EQ(changed.count(), 3);
}

TEST(SettingsHistory, AStepThatWouldLeaveTheEntriesDoesNothing) {
    Window window;
    window.perform(QStringLiteral("A"));
    window.perform(QStringLiteral("B"));
    window.history.step(5);
    window.history.step(-2);
    window.history.step(0);
    EXPECT_TRUE(window.asked.isEmpty());
    EXPECT_EQ(picture(window.history), QStringLiteral("A [B]"));
    window.history.step(-1);
    EXPECT_EQ(window.asked, QStringList{QStringLiteral("A")});
}

TEST(SettingsHistory, AWindowThatDoesNotFollowLeavesTheIndexMoved) {
    // A selection the owner refuses to change: the history has moved, the
    // owner's pane is whatever it kept; the next record of it starts anew
    // from there.
    SettingsHistory history;
    history.record(QStringLiteral("A"));
    history.record(QStringLiteral("B"));
    history.goBack();
    EXPECT_EQ(history.current(), QStringLiteral("A"));
    history.record(QStringLiteral("B"));
    EXPECT_EQ(picture(history), QStringLiteral("A [B]"));
}

}  // namespace
}  // namespace quillet
