// The settings window with its view over real preferences on the offscreen
// platform: the sidebar's tabs, the pane of the stored tab, the About
// command's tab while the window is open, the history started afresh after
// a close, the General tab's switches, and the window light and dark.
// Screenshots go to /tmp/s31-shots/.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include "app/AppIcon.h"
#include "calendar/PreferenceDefaults.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "kit/settings/SettingsWindowController.h"
#include "platform/app/AppInfo.h"
#include "platform/app/FakeTime.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "settings/MainMenu.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsWindow.h"
#include "support/TestEnvironment.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "updates/UpdateTestSupport.h"
#include "updates/Updater.h"
#include "updates/UpdatesSection.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)

namespace quillet {
namespace {

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SettingsViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    SettingsViewTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        registerDefaults(defaults);
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time}, settingsWindowOptions(model, about, nullptr));
    }
    ~SettingsViewTest() override {
        controller.reset();
        settle();
    }

    QQuickWindow* show() {
        // The about pane shows the program's icon.
        QGuiApplication::setWindowIcon(AppIcon::icon());
        controller->show();
        EXPECT_TRUE(controller->content()) << "the settings view did not load";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        settle();
        return controller->window();
    }
    QQuickItem* item(const char* name) const {
        return controller->content() ? findItem(controller->content(), QString::fromLatin1(name)) : nullptr;
    }
    QVariant value(const char* name, const char* property) const {
        QQuickItem* found = item(name);
        EXPECT_TRUE(found) << name;
        return found ? found->property(property) : QVariant();
    }
    void click(const char* name) {
        QQuickItem* found = item(name);
        ASSERT_TRUE(found) << name;
        const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() - 10));
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
        settle();
    }
    QString storedTab() const { return defaults.stringValue(QStringLiteral("settingsTab")).value_or(QString()); }
    void screenshot(const QString& name) const {
        const QString shots = QStringLiteral("/tmp/s31-shots");
        QDir().mkpath(shots);
        const QImage image = controller->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    Defaults defaults;
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    Appearance appearance{&defaults};
    SettingsModel model{SettingsModel::Services{defaults, nullptr, nullptr, &appearance}};
    AboutPaneModel about{AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                              AppInfo::buildVersion(), AppInfo::rightsNotice()},
                         {}, Acknowledgement::loadAll(), AboutPaneModel::Services{time}};
    QQmlEngine engine;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsViewTest, TheWindowListsGeneralAndAboutAndOpensOnGeneral) {
    QQuickWindow* window = show();
    EXPECT_EQ(window->title(), QStringLiteral("Settings"));
    EXPECT_EQ(window->size(), QSize(700, 600));
    EXPECT_EQ(window->minimumHeight(), 460);
    EXPECT_EQ(window->maximumWidth(), 700);

    EXPECT_TRUE(item("sidebarRow_general"));
    EXPECT_TRUE(item("sidebarRow_about"));
    for (const char* later : {"sidebarRow_appearance", "sidebarRow_calendars", "sidebarRow_reminders",
                              "sidebarRow_newEvents"}) {
        EXPECT_FALSE(item(later)) << later << " has no pane yet and is not listed";
    }
    EXPECT_TRUE(value("sidebarRow_general", "current").toBool());
    EXPECT_FALSE(value("sidebarRow_about", "current").toBool());
    EXPECT_EQ(value("sidebarRow_about", "topInset").toDouble(), 12) << "About stands in a group of its own";
    EXPECT_TRUE(item("generalPage"));
    EXPECT_FALSE(item("aboutPage"));
    EXPECT_EQ(value("settingsTitle", "text").toString(), QStringLiteral("General"));
    EXPECT_FALSE(value("settingsBack", "enabled").toBool());
    EXPECT_FALSE(value("settingsForward", "enabled").toBool());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("settingsTab"))) << "showing writes nothing";
    screenshot(QStringLiteral("settings-general-light"));
}

TEST_F(SettingsViewTest, TheAboutCommandSwitchesTheOpenWindowAndBackReturns) {
    show();
    // The About command writes the tab and shows the same window.
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    controller->show();
    settle();
    ASSERT_TRUE(item("aboutPage"));
    EXPECT_FALSE(item("generalPage"));
    EXPECT_EQ(value("settingsTitle", "text").toString(), QStringLiteral("About"));
    EXPECT_EQ(value("aboutName", "text").toString(), QStringLiteral("Quillet"));
    EXPECT_EQ(value("aboutVersion", "text").toString(),
              QStringLiteral("Version %1 (%2)").arg(AppInfo::shortVersion(), AppInfo::buildVersion()));
    EXPECT_EQ(value("aboutRights", "text").toString(), AppInfo::rightsNotice());
    // The about pane's place for what the window puts in it (the Updates section).
    EXPECT_TRUE(item("aboutContent"));
    screenshot(QStringLiteral("settings-about-light"));

    // Acknowledgements: the sheet's list, one work's page, and Done.
    QMetaObject::invokeMethod(item("acknowledgementsButton"), "clicked");
    settle();
    QObject* sheet = controller->content()->findChild<QObject*>(QStringLiteral("acknowledgementsSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->property("visible").toBool());
    EXPECT_EQ(sheet->property("width").toDouble(), 620);
    EXPECT_EQ(sheet->property("height").toDouble(), 480);
    screenshot(QStringLiteral("settings-acknowledgements"));
    QMetaObject::invokeMethod(sheet, "close");
    settle();

    // The switch is in the history: Back goes to General and stores it.
    EXPECT_TRUE(value("settingsBack", "enabled").toBool());
    click("settingsBack");
    EXPECT_TRUE(item("generalPage"));
    EXPECT_EQ(storedTab(), QStringLiteral("general"));
    EXPECT_TRUE(value("settingsForward", "enabled").toBool());
}

TEST_F(SettingsViewTest, AChosenRowIsStoredAndAClosedWindowStartsItsHistoryAfresh) {
    show();
    click("sidebarRow_about");
    EXPECT_EQ(storedTab(), QStringLiteral("about"));
    EXPECT_TRUE(item("aboutPage"));
    EXPECT_TRUE(value("settingsBack", "enabled").toBool());

    controller->window()->close();
    settle();
    EXPECT_EQ(controller->content(), nullptr);
    show();
    EXPECT_TRUE(item("aboutPage")) << "the tab stays";
    EXPECT_FALSE(value("settingsBack", "enabled").toBool()) << "the history does not";
    EXPECT_TRUE(value("sidebarRow_about", "current").toBool());
}

TEST_F(SettingsViewTest, AStoredTabWithoutAPaneShowsGeneralAndStaysStored) {
    for (const char* stored : {"calendars", "About", "weather"}) {
        SCOPED_TRACE(stored);
        defaults.setValue(QStringLiteral("settingsTab"), QString::fromLatin1(stored));
        show();
        EXPECT_TRUE(item("generalPage"));
        EXPECT_TRUE(value("sidebarRow_general", "current").toBool());
        EXPECT_EQ(storedTab(), QString::fromLatin1(stored));
        // Choosing the General row that shows leaves it too.
        click("sidebarRow_general");
        EXPECT_EQ(storedTab(), QString::fromLatin1(stored));
        controller->window()->close();
        settle();
    }
}

TEST_F(SettingsViewTest, TheGeneralSwitchesShowAndWriteThePreferences) {
    show();
    QQuickItem* alerts = item("showsMeetingAlertsSwitch");
    ASSERT_NE(alerts, nullptr);
    EXPECT_TRUE(alerts->property("checked").toBool());
    defaults.setValue(QStringLiteral("showsMeetingAlerts"), false);
    EXPECT_FALSE(alerts->property("checked").toBool());
    click("showsMeetingAlertsSwitch");
    EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), true);
    EXPECT_TRUE(alerts->property("checked").toBool());

    // The menu bar's menu writes the user's choice only.
    QQuickItem* menu = item("menuBarStyleMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Date"));
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 1));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("nextEvent"));
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Date and next event"));
    EXPECT_EQ(value("shortcutKeys", "text").toString(), QStringLiteral("None"));
}

TEST_F(SettingsViewTest, DarkAsTheDesktopIs) {
    show();
    const QColor lightWindow = controller->window()->grabWindow().pixelColor(600, 590);
    EXPECT_GT(lightWindow.lightness(), 200);
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
    settle();
    const QImage dark = controller->window()->grabWindow();
    EXPECT_LT(dark.pixelColor(600, 590).lightness(), 70) << "the detail's background";
    EXPECT_LT(dark.pixelColor(100, 590).lightness(), 70) << "the sidebar's background";
    screenshot(QStringLiteral("settings-general-dark"));
    click("sidebarRow_about");
    settle();
    screenshot(QStringLiteral("settings-about-dark"));
}


// The About tab with the Updates section, over an update service with a
// scripted engine.
class SettingsAboutUpdatesTest : public SettingsViewTest {
protected:
    SettingsAboutUpdatesTest() {
        Updater::Services services{onboarding, time};
        services.appName = QStringLiteral("Quillet");
        services.makeEngine = [this](updates::UpdateUserDriver& driver) {
            auto made = std::make_unique<test::ScriptedEngine>(driver);
            scripted = made.get();
            return made;
        };
        updater = std::make_unique<Updater>(std::move(services));
        section = std::make_unique<UpdatesSection>(UpdatesSection::Services{*updater, time});
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time},
            settingsWindowOptions(model, about, section.get()));
    }
    ~SettingsAboutUpdatesTest() override {
        controller.reset();
        section.reset();
        updater.reset();
    }

    OnboardingWindow onboarding{OnboardingWindow::Services{engine, time, nullptr}};
    test::ScriptedEngine* scripted = nullptr;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatesSection> section;
};

TEST_F(SettingsAboutUpdatesTest, TheAboutTabShowsTheUpdatesSectionBetweenTheIdentityAndTheLinks) {
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    scripted->setLastCheck(time.now().addSecs(-2 * 3600));
    show();
    ASSERT_NE(item("updatesStatus"), nullptr);
    EXPECT_TRUE(item("updatesStatus")->isVisible());
    EXPECT_EQ(value("updatesStatus", "text").toString(), QStringLiteral("Last checked 2 hours ago"));
    EXPECT_EQ(value("checkNowButton", "text").toString(), QStringLiteral("Check Now"));
    EXPECT_TRUE(value("checkAutomaticallySwitch", "checked").toBool());
    // Between the version line and the acknowledgements.
    const auto top = [&](const char* name) { return item(name)->mapToScene(QPointF()).y(); };
    EXPECT_LT(top("aboutVersion"), top("updatesHeader"));
    EXPECT_LT(top("checkAutomaticallySwitch"), top("acknowledgementsButton"));
    screenshot(QStringLiteral("settings-about-updates"));

    // Away and back: the switch reads the engine's flag again, and nothing
    // was written to it.
    click("sidebarRow_general");
    scripted->automatic = false;
    click("sidebarRow_about");
    ASSERT_NE(item("checkAutomaticallySwitch"), nullptr);
    EXPECT_FALSE(value("checkAutomaticallySwitch", "checked").toBool());
    EXPECT_TRUE(scripted->automaticWrites.isEmpty());
}

TEST_F(SettingsViewTest, WithoutAnUpdatesSectionTheAboutTabShowsNone) {
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    show();
    EXPECT_TRUE(item("aboutPage"));
    EXPECT_EQ(item("updatesStatus"), nullptr);
}


// The window's menu bar: the three menus of the main menu over the panes,
// and a menu's items as the table has them.
class SettingsMenuBarTest : public SettingsViewTest {
protected:
    SettingsMenuBarTest() {
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time},
            settingsWindowOptions(model, about, nullptr, &menu));
    }
    ~SettingsMenuBarTest() override { controller.reset(); }

    QStringList opened;
    MainMenu menu{MainMenu::Services{[this] { opened.append(QStringLiteral("about")); }, {}, {}, {}, {}, {}}};
};

TEST_F(SettingsMenuBarTest, TheMenuBarShowsTheThreeMenusAboveThePanes) {
    for (const char* scheme : {"light", "dark"}) {
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QString::fromLatin1(scheme));
        show();
        QQuickItem* bar = item("mainMenuBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->height(), 0);
        EXPECT_LE(bar->mapToScene(QPointF(0, bar->height())).y(), item("settingsSplitView")->mapToScene(QPointF()).y());
        EXPECT_EQ(bar->property("count").toInt(), 3);
        for (const char* name : {"menu_Quillet", "menu_Edit", "menu_Window"}) {
            EXPECT_NE(bar->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
        }
        QObject* quilletMenu = bar->findChild<QObject*>(QStringLiteral("menu_Quillet"));
        ASSERT_NE(quilletMenu, nullptr);
        QMetaObject::invokeMethod(quilletMenu, "open");
        settle();
        QObject* about = quilletMenu->findChild<QObject*>(QStringLiteral("menuItem_about"));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->property("text").toString(), QStringLiteral("About Quillet"));
        EXPECT_TRUE(about->property("enabled").toBool());
        QObject* check = quilletMenu->findChild<QObject*>(QStringLiteral("menuItem_checkForUpdates"));
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->property("enabled").toBool()) << "no update service: no check";
        screenshot(QStringLiteral("settings-menu-bar-") + QString::fromLatin1(scheme));
        QMetaObject::invokeMethod(about, "triggered");
        settle();
        EXPECT_EQ(opened, QStringList{"about"});
        opened.clear();
        controller->window()->close();
        settle();
    }
}

}  // namespace
}  // namespace quillet
