// The settings' Updates section: its status line and button title, the
// automatic-check switch over the engine's flag, the button's check, and
// the section on screen (offscreen), clicked and pressed through the
// accessibility interface. Screenshots go to /tmp/kit-shots/.

#include "updates/UpdatesSection.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTimeZone>

#include "kit/QuickViewFixture.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "platform/app/FakeTime.h"
#include "updates/UpdateTestSupport.h"
#include "updates/Updater.h"

// QML modules linked in statically must be named here. Otherwise the linker may leave their
// plugins out, and the imports in the on-screen test would fail to resolve.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

// Each test calls make() for a fresh updater and section, then plays the engine's part by hand:
// through `scripted` for the flag and the last check, and through the updater's driver for prompts
// and waiting updates. The section's answers are read back directly or from the QML view. Nothing
// exists before make(), so `section`, `updater` and `scripted` are null until then.
class UpdatesSectionTest : public QuickViewTest {
public:
    // The members of this class die before those of its base, so without this the window would
    // outlive the section its QML is bound to. The order runs from user to used: the window, the
    // section, then the updater that the section was given by reference.
    ~UpdatesSectionTest() override {
        window.reset();
        section.reset();
        updater.reset();
    }

    // Replaces the previous pair, so a reference from an earlier call dangles afterwards. The
    // section goes first because it was built on the old updater. Without a calendar, the section
    // gets std::nullopt.
    UpdatesSection& make(bool withEngine = true, std::optional<format::CalendarContext> calendar = std::nullopt) {
        section.reset();
        updater.reset();
        Updater::Services services{onboarding, time};
        services.appName = QStringLiteral("Quillet");
        if (withEngine) {
            // The engine is handed over as a unique_ptr and only a raw pointer is kept for the
            // test. With `withEngine` false the factory stays unset and `scripted` is left as it
            // was, so such a test must not touch it.
            services.makeEngine = [this](updates::UpdateUserDriver& driver) {
                auto made = std::make_unique<ScriptedEngine>(driver);
                scripted = made.get();
                // Set as a plain field, which leaves `automaticWrites` empty; the tests rely on
                // that list holding only what the section wrote.
                scripted->automatic = automatic;
                // A check answers by opening the user-initiated prompt, which is what makes the
                // driver report that it is showing. `updater` is looked up when the check runs,
                // since it isn't assigned yet while the engine is being made.
                made->onCheck = [this] {
                    updater->driver().showUserInitiatedUpdateCheck(callbacks.callback(QStringLiteral("cancel")));
                };
                return made;
            };
        }
        updater = std::make_unique<Updater>(std::move(services));
        section = std::make_unique<UpdatesSection>(UpdatesSection::Services{*updater, time, std::move(calendar)});
        return *section;
    }
    // Goes straight to the driver, as an engine that found something would, so `scripted->checks`
    // doesn't count it.
    void waitingUpdate(const QString& version) {
        updater->driver().showUpdateFound(updates::UpdateItem{version, QStringLiteral("7"), false, false, {}},
                                          updates::UpdateState{updates::UpdateStage::notDownloaded, false},
                                          callbacks.choice());
    }

    // A fixed clock keeps the relative times exact: five minutes ago is 08:55 UTC, and 24 hours
    // ago is 3 March at 09:00, hence "yesterday".
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    OnboardingWindow onboarding{OnboardingWindow::Services{engine, time, nullptr}};
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatesSection> section;
    // Not owned; valid only until the next make() or the destructor.
    ScriptedEngine* scripted = nullptr;
    // Copied into the engine when it is made, so a test must set it before calling make().
    bool automatic = true;
    EngineCallbacks callbacks;
};

TEST_F(UpdatesSectionTest, TheStatusLineSaysWhatWaitsOrWhenTheLastCheckWas) {
    // An empty `checkedAgo` means no check was ever reported, which differs from 0s, a check at
    // this very moment. When both fields are set, the waiting update wins over the time of the
    // last check.
    const struct {
        const char* name;
        std::optional<std::chrono::seconds> checkedAgo;
        std::optional<QString> waiting;
        QString status;
        QString button;
    } cases[] = {
        {"never checked", std::nullopt, std::nullopt, QStringLiteral("Not checked yet"), QStringLiteral("Check Now")},
        {"just now", 0s, std::nullopt, QStringLiteral("Last checked now"), QStringLiteral("Check Now")},
        {"minutes ago", 5min, std::nullopt, QStringLiteral("Last checked 5 minutes ago"), QStringLiteral("Check Now")},
        {"hours ago", 2h, std::nullopt, QStringLiteral("Last checked 2 hours ago"), QStringLiteral("Check Now")},
        {"yesterday", 24h, std::nullopt, QStringLiteral("Last checked yesterday"), QStringLiteral("Check Now")},
        {"waiting, never checked", std::nullopt, QStringLiteral("1.4"), QStringLiteral("Quillet 1.4 is available"),
         QStringLiteral("Update…")},
        {"waiting after a check", 5min, QStringLiteral("2.0.1"), QStringLiteral("Quillet 2.0.1 is available"),
         QStringLiteral("Update…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new section for each case keeps an earlier case's check or waiting update from leaking
        // in, and the spy then starts at zero.
        UpdatesSection& s = make();
        QSignalSpy changes(&s, &UpdatesSection::changed);
        if (c.checkedAgo) scripted->setLastCheck(time.now().addSecs(-c.checkedAgo->count()));
        if (c.waiting) waitingUpdate(*c.waiting);
        EXPECT_EQ(s.statusText(), c.status);
        EXPECT_EQ(s.buttonTitle(), c.button);
        // Read by name through the meta-object, the way a QML binding finds it.
        EXPECT_EQ(s.property("statusText").toString(), c.status);
        // One signal is due for each event: none for "never checked", one for "just now", two for
        // "waiting after a check".
        EXPECT_EQ(changes.count(), int(c.checkedAgo.has_value()) + int(c.waiting.has_value()));
    }
}

TEST_F(UpdatesSectionTest, TheDateFollowsTheLocaleAndTheWordsBeforeItStay) {
    // Only the relative time comes from the de_DE calendar; the words before it and the button
    // title stay English.
    UpdatesSection& s = make(true, format::CalendarContext(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE")));
    scripted->setLastCheck(time.now().addSecs(-5 * 60));
    EXPECT_EQ(s.statusText(), QStringLiteral("Last checked vor 5 Minuten"));
    EXPECT_EQ(s.buttonTitle(), QStringLiteral("Check Now"));
}

TEST_F(UpdatesSectionTest, TheSwitchStartsFromTheEnginesFlagAndWritesItOnlyWhenFlipped) {
    for (const bool initial : {true, false}) {
        SCOPED_TRACE(initial);
        automatic = initial;
        UpdatesSection& s = make();
        EXPECT_EQ(s.checksAutomatically(), initial);
        QSignalSpy changes(&s, &UpdatesSection::checksAutomaticallyChanged);
        s.setChecksAutomatically(initial);  // no change
        s.reload();                          // shown again
        EXPECT_TRUE(scripted->automaticWrites.isEmpty());
        EXPECT_EQ(changes.count(), 0);
        s.setChecksAutomatically(!initial);
        EXPECT_EQ(scripted->automaticWrites, QList<bool>{!initial});
        EXPECT_EQ(changes.count(), 1);

        // A change made elsewhere shows when the section is shown again.
        scripted->automatic = initial;
        // The section keeps its own copy of the flag, so it still gives the old value until
        // reload() reads the engine again.
        EXPECT_EQ(s.checksAutomatically(), !initial);
        s.reload();
        EXPECT_EQ(s.checksAutomatically(), initial);
        // Still the single write from the flip above: reload() reads the flag without writing it
        // back.
        EXPECT_EQ(scripted->automaticWrites.size(), 1);
    }
}

TEST_F(UpdatesSectionTest, TheButtonChecksOrBringsTheOpenPromptForward) {
    UpdatesSection& s = make();
    s.checkNow();
    EXPECT_EQ(scripted->checks, 1);
    EXPECT_TRUE(updater->driver().isShowing());
    // The first check left its prompt showing, so this call must not reach the engine and the
    // count stays at 1.
    s.checkNow();  // the prompt is open
    EXPECT_EQ(scripted->checks, 1);
}

TEST_F(UpdatesSectionTest, WithoutAnUpdateServiceTheControlsAreOff) {
    UpdatesSection& s = make(false);
    EXPECT_FALSE(s.isAvailable());
    EXPECT_FALSE(s.checksAutomatically());
    EXPECT_EQ(s.statusText(), QStringLiteral("Not checked yet"));
    // With no engine behind them, both calls must return quietly and open no window.
    s.setChecksAutomatically(true);
    s.checkNow();
    EXPECT_EQ(onboarding.window(), nullptr);
}

// The accessibility interface of the item named `name`.
QAccessibleInterface* accessibleOf(QQuickItem* item) { return item ? QAccessible::queryAccessibleInterface(item) : nullptr; }

TEST_F(UpdatesSectionTest, OnScreenTheSectionShowsItsTextsAndItsControlsWork) {
    // No assistive client runs here to switch accessibility on, so the test does it before the
    // items are built.
    QAccessible::setActive(true);
    automatic = true;
    make();
    scripted->setLastCheck(time.now().addSecs(-5 * 60));
    QQuickWindow* w = show(R"(
        import QtQuick
        import QtQuick.Controls
        import Quillet.Kit.Settings
        import Quillet.Updates
        ApplicationWindow {
            required property UpdatesSection section
            width: 460; height: 220
            color: "#f2f2f4"
            SettingsForm {
                anchors.fill: parent
                UpdatesSectionView { model: section }
            }
        })",
                           {{QStringLiteral("section"), QVariant::fromValue<QObject*>(section.get())}});
    ASSERT_TRUE(w);
    advance(100);
    EXPECT_EQ(value("updatesHeader", "text").toString(), QStringLiteral("Updates"));
    EXPECT_EQ(value("updatesTitle", "text").toString(), QStringLiteral("Check for updates"));
    EXPECT_EQ(value("updatesStatus", "text").toString(), QStringLiteral("Last checked 5 minutes ago"));
    EXPECT_EQ(value("checkNowButton", "text").toString(), QStringLiteral("Check Now"));
    EXPECT_TRUE(value("checkAutomaticallySwitch", "checked").toBool());
    screenshot(QStringLiteral("updates-section"));

    // The row's title and status line are heard, not only seen.
    EXPECT_EQ(heardTexts(w), (QStringList{QStringLiteral("Updates"), QStringLiteral("Check for updates"),
                                          QStringLiteral("Last checked 5 minutes ago")}));

    // Every control has a name and a role.
    QAccessibleInterface* button = accessibleOf(find("checkNowButton"));
    QAccessibleInterface* toggle = accessibleOf(find("checkAutomaticallySwitch"));
    // accessibleOf() gives null for an item that isn't found, so the test stops here instead of
    // dereferencing it.
    ASSERT_TRUE(button && toggle);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Check Now"));
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Check automatically"));

    // A click on the switch writes the flag; a press through the
    // accessibility interface does the same.
    QQuickItem* switchItem = find("checkAutomaticallySwitch");
    // The click position is in window coordinates, so the item's local centre is mapped to the
    // scene first.
    QTest::mouseClick(w, Qt::LeftButton, {}, switchItem->mapToScene(switchItem->boundingRect().center()).toPoint());
    advance(50);
    // The flag started as true, so the click writes false. The list keeps growing, and the
    // accessible toggle below adds true as its second entry.
    EXPECT_EQ(scripted->automaticWrites, QList<bool>{false});
    EXPECT_FALSE(value("checkAutomaticallySwitch", "checked").toBool());
    ASSERT_TRUE(toggle->actionInterface());
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    advance(50);
    EXPECT_EQ(scripted->automaticWrites, (QList<bool>{false, true}));
    EXPECT_TRUE(value("checkAutomaticallySwitch", "checked").toBool());

    // The button checks; the title follows a waiting update.
    QQuickItem* buttonItem = find("checkNowButton");
    QTest::mouseClick(w, Qt::LeftButton, {}, buttonItem->mapToScene(buttonItem->boundingRect().center()).toPoint());
    EXPECT_EQ(scripted->checks, 1);
    // The click opened a prompt through `onCheck`. Left open, it would keep the later press from
    // reaching the engine, and the count would stay at 1.
    updater->driver().dismiss();
    settle();
    waitingUpdate(QStringLiteral("1.4"));
    advance(50);
    EXPECT_EQ(value("updatesStatus", "text").toString(), QStringLiteral("Quillet 1.4 is available"));
    EXPECT_EQ(value("checkNowButton", "text").toString(), QStringLiteral("Update…"));
    ASSERT_TRUE(button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A waiting update found outside a check doesn't block the button: the press starts a second
    // check.
    EXPECT_EQ(scripted->checks, 2);
    screenshot(QStringLiteral("updates-section-waiting"));
}

}  // namespace
}  // namespace quillet::test
