// The settings window: its page model over real preferences, the one window
// the controller keeps, the About page chosen through "settingsTab", and the
// answer to a re-open request. Screenshots go to /tmp/shell-shots/.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "app/SettingsPage.h"
#include "app/AppIcon.h"
#include "app/SettingsWindowController.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "platform/app/FakeTime.h"
#include <QGuiApplication>
#include <QTimeZone>
#include "calendar/PreferenceDefaults.h"
#include "platform/app/AppInfo.h"
#include "platform/defaults/Defaults.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "updates/UpdateTestSupport.h"
#include "updates/Updater.h"
#include "updates/UpdatesSection.h"

// Drives the settings window at two levels over a preferences file in a temporary folder. The
// lower fixture checks the page model alone: values stored in Defaults come out of SettingsPage,
// and its setters write back to the same store. The window fixtures put that page and an About
// model into a SettingsWindowController, show its view and find items in it by object name. Tests
// change a preference or an item property, let queued events run where needed, then read the other
// side. The controller must exist before anything is looked up, and the view only after show().
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace {

using namespace quillet;

// Searches depth first and returns the first match, the starting item included. It follows visual
// children and ignores visibility, so a hidden item is still found and null means the item is not
// in the tree. The starting item must not be null.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

// Handling one event can post another, so a single round may leave work behind. Ten rounds give
// such chains room to finish, without waiting for timers that are not yet due.
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

class SettingsPageTest : public testing::Test {
protected:
    // Members are initialised before this body runs, so the page already exists when the default
    // values are registered.
    SettingsPageTest() : defaults(dir.filePath(QStringLiteral("preferences.json"))) { registerDefaults(defaults); }

    // Declared before the preferences because their file path comes from it. It is also destroyed
    // after them, so the folder outlives the object that uses it.
    QTemporaryDir dir;
    Defaults defaults;
    SettingsPage page{defaults, nullptr};
};

TEST_F(SettingsPageTest, TabReadsGeneralUnlessAboutIsStored) {
    const struct {
        // No value means the key is removed from the store, which is a different case from storing
        // "general".
        std::optional<QString> stored;
        QString tab;
    } cases[] = {
        {std::nullopt, QStringLiteral("general")},
        {QStringLiteral("about"), QStringLiteral("about")},
        {QStringLiteral("general"), QStringLiteral("general")},
        {QStringLiteral("calendars"), QStringLiteral("general")},
        {QStringLiteral("About"), QStringLiteral("general")},
    };
    for (const auto& c : cases) {
        if (c.stored) defaults.setValue(QStringLiteral("settingsTab"), *c.stored);
        else defaults.remove(QStringLiteral("settingsTab"));
        // The match is exact: "About" with a capital reads as "general", just like an unknown
        // name. The message tells which row failed.
        EXPECT_EQ(page.tab(), c.tab) << c.stored.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST_F(SettingsPageTest, FollowsAndWritesThePreferences) {
    QSignalSpy tab(&page, &SettingsPage::tabChanged);
    QSignalSpy style(&page, &SettingsPage::menuBarStyleChanged);
    QSignalSpy switches(&page, &SettingsPage::switchesChanged);

    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    // The count is read with no event processing in between, so the page has to pass the change on
    // during setValue.
    EXPECT_EQ(tab.count(), 1);
    page.setTab(QStringLiteral("general"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("general"));
    // The setter refuses an unknown tab and leaves the stored "general" alone, rather than storing
    // it and relying on the reader to fall back.
    page.setTab(QStringLiteral("nonsense"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("general"));

    EXPECT_EQ(page.menuBarStyle(), QStringLiteral("date"));
    page.setMenuBarStyle(QStringLiteral("nextEvent"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("nextEvent"));
    // One write gives one signal, even though the page both makes the change and follows the
    // store.
    EXPECT_EQ(style.count(), 1);
    page.setMenuBarStyle(QStringLiteral("weather"));
    EXPECT_EQ(page.menuBarStyle(), QStringLiteral("nextEvent"));
    // Writing past the page does store the unknown style. The reader then falls back to the
    // default "date", not to the earlier "nextEvent".
    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("weather"));
    EXPECT_EQ(page.menuBarStyle(), QStringLiteral("date"));

    // Every switch is on with nothing stored, and only the offered keys are written.
    for (const QString& key : SettingsPage::switchKeys()) EXPECT_TRUE(page.switches().value(key).toBool()) << key.toStdString();
    EXPECT_TRUE(page.setSwitch(QStringLiteral("showsMeetingAlerts"), false));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), false);
    EXPECT_FALSE(page.switches().value(QStringLiteral("showsMeetingAlerts")).toBool());
    EXPECT_GE(switches.count(), 1);
    // A real preference key that is not an offered switch is refused: the call returns false and
    // nothing is stored under it.
    EXPECT_FALSE(page.setSwitch(QStringLiteral("panelSize"), true));
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("panelSize")));
}

TEST_F(SettingsPageTest, NamesTheShortcutsAndTheProgram) {
    const QVariantList rows = page.shortcuts();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Show or hide the panel"));
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Join the current meeting"));
    // Without global hot keys neither shortcut works.
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("keys")).toString(), QStringLiteral("None"));

    EXPECT_EQ(page.appName(), QStringLiteral("Quillet"));
    // With a short version of 1.2 and a build of 34, this would be "Version 1.2 (34)".
    EXPECT_EQ(page.versionText(), QStringLiteral("Version ") + AppInfo::shortVersion() + QStringLiteral(" (") +
                                      AppInfo::buildVersion() + QStringLiteral(")"));
    EXPECT_EQ(page.rightsNotice(), AppInfo::rightsNotice());
}

class SettingsWindowTest : public SettingsPageTest {
protected:
    // Both settings must be in place before the first Quick window is made. The basic loop renders
    // on the GUI thread and the software backend needs no graphics hardware.
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // The options carry no "updates" entry here. A derived fixture replaces this controller to add
    // one.
    SettingsWindowTest() {
        engine.addImportPath(QStringLiteral("qrc:/"));
        controller = std::make_unique<SettingsWindowController>(
            engine, SettingsWindowController::settingsOptions(
                        {{QStringLiteral("page"), QVariant::fromValue<QObject*>(&page)},
                         {QStringLiteral("about"), QVariant::fromValue<QObject*>(&about)}}));
    }

    // Gives null when no window has been made, when its QML did not load, or when no item has the
    // name.
    QQuickItem* item(const char* name) const {
        QQuickView* view = controller->window();
        return view && view->rootObject() ? findItem(view->rootObject(), QString::fromLatin1(name)) : nullptr;
    }

    // Needs a window that has been shown. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void screenshot(const QString& name) const {
        const QString shots = QStringLiteral("/tmp/shell-shots");
        QDir().mkpath(shots);
        const QImage image = controller->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // A fixed moment, 09:00 UTC, keeps texts that depend on the time the same on every run.
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    AboutPaneModel about{AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                              AppInfo::buildVersion(), AppInfo::rightsNotice()},
                         {}, Acknowledgement::loadAll(), AboutPaneModel::Services{time}};
    QQmlEngine engine;
    // Declared last so that it is destroyed first, while the engine and the models its view refers
    // to are still alive.
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsWindowTest, OneWindowOfTheKeptSize) {
    EXPECT_EQ(controller->window(), nullptr);  // made on first use
    controller->show();
    QQuickView* view = controller->window();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->rootObject(), nullptr) << "the settings view did not load";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->title(), QStringLiteral("Settings"));
    EXPECT_EQ(view->size(), QSize(700, 600));
    EXPECT_EQ(view->minimumHeight(), 460);
    settle();
    screenshot(QStringLiteral("settings-general"));

    view->close();
    EXPECT_FALSE(view->isVisible());
    controller->show();
    // Closing only hides the window; the same view object comes back.
    EXPECT_EQ(controller->window(), view);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(SettingsWindowTest, AboutPageFollowsTheStoredTab) {
    QGuiApplication::setWindowIcon(AppIcon::icon());
    controller->show();
    ASSERT_NE(item("settingsTabs"), nullptr);
    EXPECT_EQ(item("settingsTabs")->property("currentIndex").toInt(), 0);
    // The page is in the item tree before it is first shown, so the lookup succeeds here and only
    // its visibility changes.
    EXPECT_FALSE(item("aboutPage")->isVisible());

    // The About command writes the tab and shows the same window.
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    controller->show();
    settle();
    EXPECT_EQ(item("settingsTabs")->property("currentIndex").toInt(), 1);
    EXPECT_TRUE(item("aboutPage")->isVisible());
    EXPECT_EQ(item("aboutName")->property("text").toString(), QStringLiteral("Quillet"));
    EXPECT_EQ(item("aboutVersion")->property("text").toString(), page.versionText());
    EXPECT_EQ(item("aboutRights")->property("text").toString(), AppInfo::rightsNotice());
    screenshot(QStringLiteral("settings-about"));

    // Acknowledgements: the sheet's list, one work's page, and Done.
    QMetaObject::invokeMethod(item("acknowledgementsButton"), "clicked");
    settle();
    // Looked up through the QObject tree, because findItem follows visual children and can only
    // return items.
    QObject* sheet = controller->window()->rootObject()->findChild<QObject*>(QStringLiteral("acknowledgementsSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->property("visible").toBool());
    EXPECT_EQ(sheet->property("width").toDouble(), 620);
    EXPECT_EQ(sheet->property("height").toDouble(), 480);
    screenshot(QStringLiteral("settings-acknowledgements"));
    // A page number swaps the list for one work's text; -1 below returns to the list before
    // closing.
    sheet->setProperty("page", 4);
    settle();
    screenshot(QStringLiteral("settings-acknowledgement-qt"));
    sheet->setProperty("page", -1);
    QMetaObject::invokeMethod(sheet, "close");
    settle();
    EXPECT_FALSE(sheet->property("visible").toBool());

    // Choosing a tab in the window is remembered.
    item("settingsTabs")->setProperty("currentIndex", 0);
    // Read without settling: the index change has to reach the store at once. With the check
    // above, tab and preference follow each other both ways.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("settingsTab")), QStringLiteral("general"));
}

// The About page with the Updates section, over an update service with a
// scripted engine.
class SettingsAboutUpdatesTest : public SettingsWindowTest {
protected:
    // The base constructor has already made a controller without updates. It is replaced below,
    // before any window is shown.
    SettingsAboutUpdatesTest() {
        Updater::Services services{onboarding, time};
        services.appName = QStringLiteral("Quillet");
        // The updater owns the engine; the raw pointer kept here lets tests script it and is valid
        // only as long as the updater lives.
        services.makeEngine = [this](updates::UpdateUserDriver& driver) {
            auto made = std::make_unique<test::ScriptedEngine>(driver);
            scripted = made.get();
            return made;
        };
        updater = std::make_unique<Updater>(std::move(services));
        section = std::make_unique<UpdatesSection>(UpdatesSection::Services{*updater, time});
        controller = std::make_unique<SettingsWindowController>(
            engine, SettingsWindowController::settingsOptions(
                        {{QStringLiteral("page"), QVariant::fromValue<QObject*>(&page)},
                         {QStringLiteral("about"), QVariant::fromValue<QObject*>(&about)},
                         {QStringLiteral("updates"), QVariant::fromValue<QObject*>(section.get())}}));
    }
    // Members of this class would otherwise go before the base's controller, leaving its view with
    // a destroyed section. The order runs from user to used: view, section, updater.
    ~SettingsAboutUpdatesTest() override {
        controller.reset();
        section.reset();
        updater.reset();
    }

    // Declared before the updater, which refers to it, so it is destroyed later.
    OnboardingWindow onboarding{OnboardingWindow::Services{engine, time, nullptr}};
    test::ScriptedEngine* scripted = nullptr;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatesSection> section;
};

TEST_F(SettingsAboutUpdatesTest, TheAboutPageShowsTheUpdatesSectionBetweenTheIdentityAndTheLinks) {
    QGuiApplication::setWindowIcon(AppIcon::icon());
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    // Two hours before the fake 09:00 is 07:00, which gives the "2 hours ago" below.
    scripted->setLastCheck(time.now().addSecs(-2 * 3600));
    controller->show();
    settle();
    ASSERT_NE(item("updatesStatus"), nullptr);
    EXPECT_TRUE(item("updatesStatus")->isVisible());
    EXPECT_EQ(item("updatesStatus")->property("text").toString(), QStringLiteral("Last checked 2 hours ago"));
    EXPECT_EQ(item("checkNowButton")->property("text").toString(), QStringLiteral("Check Now"));
    EXPECT_TRUE(item("checkAutomaticallySwitch")->property("checked").toBool());
    // Between the version line and the acknowledgements.
    const auto top = [&](const char* name) { return item(name)->mapToScene(QPointF()).y(); };
    // Scene coordinates make items with different parents comparable, and y grows downwards, so a
    // smaller value is higher on the page.
    EXPECT_LT(top("aboutVersion"), top("updatesHeader"));
    EXPECT_LT(top("checkAutomaticallySwitch"), top("acknowledgementsButton"));
    screenshot(QStringLiteral("settings-about-updates"));

    // Away and back: the switch reads the engine's flag again.
    item("settingsTabs")->setProperty("currentIndex", 0);
    scripted->automatic = false;
    settle();
    // The flag was changed directly on the engine, so the switch keeps its old value until the
    // page is shown again.
    EXPECT_TRUE(item("checkAutomaticallySwitch")->property("checked").toBool());
    item("settingsTabs")->setProperty("currentIndex", 1);
    settle();
    EXPECT_FALSE(item("checkAutomaticallySwitch")->property("checked").toBool());
    // Reading the flag again must not be written back to the engine as if the user had moved the
    // switch.
    EXPECT_TRUE(scripted->automaticWrites.isEmpty());
}

TEST_F(SettingsWindowTest, WithoutAnUpdatesSectionTheAboutPageShowsNone) {
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    controller->show();
    settle();
    EXPECT_TRUE(item("aboutPage")->isVisible());
    // Null shows that the section was not created at all, since a merely hidden one would be
    // found.
    EXPECT_EQ(item("updatesStatus"), nullptr);
}

TEST_F(SettingsWindowTest, SwitchesInTheViewWriteThePreferences) {
    controller->show();
    settle();
    QQuickItem* alerts = item("showsMeetingAlerts");
    ASSERT_NE(alerts, nullptr);
    EXPECT_TRUE(alerts->property("checked").toBool());
    defaults.setValue(QStringLiteral("showsMeetingAlerts"), false);
    EXPECT_FALSE(alerts->property("checked").toBool());
    QMetaObject::invokeMethod(alerts, "toggle");
    // Calling toggle flips the checked state, but Qt Quick Controls sends toggled for user input
    // only, so the signal is raised by hand to run the handler that writes.
    QMetaObject::invokeMethod(alerts, "toggled");
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), true);
}

TEST_F(SettingsWindowTest, ReopenBringsBackAnOpenWindowOrRunsTheFallback) {
    // The return value and the fallback are separate answers: true for a window that is up, false
    // without the fallback for a minimized one, false with it when none is open. The count goes 1,
    // 1, 1, 2.
    int fallbacks = 0;
    const auto fallback = [&fallbacks] { ++fallbacks; };

    EXPECT_FALSE(controller->handleReopen(fallback));  // no window yet
    EXPECT_EQ(fallbacks, 1);

    controller->show();
    EXPECT_TRUE(controller->handleReopen(fallback));
    EXPECT_EQ(fallbacks, 1);

    controller->window()->showMinimized();
    EXPECT_FALSE(controller->handleReopen(fallback));
    EXPECT_EQ(fallbacks, 1);
    EXPECT_FALSE(controller->window()->windowStates() & Qt::WindowMinimized);

    controller->window()->close();
    // The view object still exists after closing, so the answer depends on whether it is open, not
    // on whether it was ever made.
    EXPECT_FALSE(controller->handleReopen(fallback));
    EXPECT_EQ(fallbacks, 2);
}

}  // namespace
