// The keys typed while the panel opens: held from the opening until the
// panel takes the keyboard, handed to it then or at the limit, dropped when
// it closes first.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <utility>

#include "app/tray/PanelTypeAhead.h"
#include "platform/app/FakeTime.h"

using namespace quillet;

namespace {

// Stands in for the keyboard with callbacks that write to one log, so a test compares the whole
// run at once and an extra call fails it like a missing one. They capture this, so a
// PanelTypeAhead built from keyboard() must go before the fixture does.
class PanelTypeAheadTest : public testing::Test {
public:
    // The keyboard's calls, in order: "hold 3000", "replay", "drop".
    QStringList calls;
    bool holdWorks = true;
    int typed = 3;  // keys held when the hold ends
    std::function<void()> duringReplay;
    FakeTime time{QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC)};

    PanelTypeAhead::Keyboard keyboard() {
        PanelTypeAhead::Keyboard k;
        k.hold = [this](std::chrono::milliseconds limit) {
            calls << QStringLiteral("hold %1").arg(limit.count());
            return holdWorks;
        };
        k.replay = [this] {
            calls << QStringLiteral("replay");
            // The hook is emptied before it runs, so it runs once: the replay of a hold that the
            // hook itself began does not start it again.
            if (duringReplay) std::exchange(duringReplay, {})();
            return typed;
        };
        k.drop = [this] {
            calls << QStringLiteral("drop");
            return typed;
        };
        return k;
    }
    void advance(int ms) { time.advance(std::chrono::milliseconds(ms)); }
};

}  // namespace

TEST_F(PanelTypeAheadTest, KeysWaitForThePanelAndGoToItOnce) {
    PanelTypeAhead typeAhead(keyboard(), time);
    typeAhead.panelShown(false);
    EXPECT_TRUE(typeAhead.isHolding());
    typeAhead.panelShown(false);  // shown again meanwhile: still the one hold
    advance(900);
    typeAhead.panelTakesTyping();
    EXPECT_FALSE(typeAhead.isHolding());
    typeAhead.panelTakesTyping();
    advance(5000);  // the limit has nothing left to do
    EXPECT_EQ(calls, (QStringList{"hold 3000", "replay"}));
}

TEST_F(PanelTypeAheadTest, WhatEndsAHold) {
    struct Case {
        const char* what;
        std::function<void(PanelTypeAhead&, PanelTypeAheadTest&)> steps;
        QStringList calls;
    };
    const Case cases[] = {
        {"the panel takes the keyboard already: nothing to hold",
         [](PanelTypeAhead& t, PanelTypeAheadTest&) { t.panelShown(true); }, {}},
        {"the keyboard cannot be taken",
         [](PanelTypeAhead& t, PanelTypeAheadTest& test) {
             test.holdWorks = false;
             t.panelShown(false);
             t.panelTakesTyping();
             test.advance(5000);
         },
         {"hold 3000"}},
        {"the panel closes first: the keys are dropped",
         [](PanelTypeAhead& t, PanelTypeAheadTest& test) {
             t.panelShown(false);
             test.advance(1000);
             t.panelHidden();
             t.panelTakesTyping();
             test.advance(5000);
         },
         {"hold 3000", "drop"}},
        {"the panel never becomes active: it gets the keys at the limit",
         [](PanelTypeAhead& t, PanelTypeAheadTest& test) {
             t.panelShown(false);
             // 2999 + 1 = 3000: the hold lasts up to the limit and ends on reaching it. The
             // panelHidden() that follows finds no hold to drop.
             test.advance(2999);
             EXPECT_TRUE(t.isHolding());
             test.advance(1);
             EXPECT_FALSE(t.isHolding());
             t.panelHidden();
         },
         {"hold 3000", "replay"}},
        {"closed and opened again: a new hold",
         [](PanelTypeAhead& t, PanelTypeAheadTest& test) {
             t.panelShown(false);
             t.panelHidden();
             test.advance(2000);
             t.panelShown(false);
             // 4000 ms after the first hold began, but 2000 into the second. A first limit left
             // running would have ended the second hold halfway through this step.
             test.advance(2000);  // the first hold's limit is no more
             EXPECT_TRUE(t.isHolding());
             t.panelTakesTyping();
         },
         {"hold 3000", "drop", "hold 3000", "replay"}},
        {"a hot key among the last keys closes and opens the panel again",
         [](PanelTypeAhead& t, PanelTypeAheadTest& test) {
             t.panelShown(false);
             // Runs inside panelTakesTyping(), before replay returns: the close logs "drop" and
             // the opening a second hold. That hold has to outlive the outer call, so isHolding()
             // must still be true once replay has come back.
             test.duringReplay = [&t] {
                 t.panelHidden();
                 t.panelShown(false);
             };
             t.panelTakesTyping();
             EXPECT_TRUE(t.isHolding());
             test.advance(3000);
             EXPECT_FALSE(t.isHolding());
         },
         {"hold 3000", "replay", "drop", "hold 3000", "replay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the fixture, so what one changed is put back; duringReplay empties
        // itself when used.
        calls.clear();
        holdWorks = true;
        {
            // Goes out of scope before the log is read, so a call from its destructor counts too.
            // No case leaves a hold open, so none is expected.
            PanelTypeAhead typeAhead(keyboard(), time);
            c.steps(typeAhead, *this);
        }
        EXPECT_EQ(calls, c.calls);
    }
}

// Destroying the type-ahead during a hold logs "drop", not "replay". The 5000 ms after it run past
// the limit, which must add nothing once the object is gone.
TEST_F(PanelTypeAheadTest, GoingAwayWhileHoldingLetsTheKeyboardGo) {
    {
        PanelTypeAhead typeAhead(keyboard(), time);
        typeAhead.panelShown(false);
    }
    advance(5000);
    EXPECT_EQ(calls, (QStringList{"hold 3000", "drop"}));
}
