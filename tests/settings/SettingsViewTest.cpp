// The settings window with its view over real preferences on the offscreen
// platform: the sidebar's tabs, the pane of the stored tab, the About
// command's tab while the window is open, the history started afresh after
// a close, the General tab as a first launch shows it and what each of its
// controls writes, and the window light and dark. Screenshots go to
// /tmp/s31-shots/, the General tab's to /tmp/s31-general-shots/.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

#include "app/AppIcon.h"
#include "calendar/PreferenceDefaults.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "kit/settings/SettingsWindowController.h"
#include "platform/app/AppInfo.h"
#include "kit/Feedback.h"
#include "platform/app/FakeTime.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "settings/MainMenu.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsWindow.h"
#include "settings/SettingsWindowProbe.h"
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

using test::findItem;

void settle() { test::settleWindow(); }

class SettingsViewTest : public testing::Test, public test::SettingsWindowProbe {
protected:
    static void SetUpTestSuite() { useSoftwareRendering(); }

    SettingsViewTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        registerDefaults(defaults);
        // The test has no X display: the shortcuts are kept, not grabbed.
        shortcuts.declare(ShortcutName::togglePanel());
        shortcuts.declare(ShortcutName::joinMeeting());
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time}, settingsWindowOptions(model, about, nullptr));
    }
    ~SettingsViewTest() override {
        controller.reset();
        settle();
    }

    QString storedTab() const { return defaults.stringValue(QStringLiteral("settingsTab")).value_or(QString()); }
    void screenshot(const QString& name, const QString& shots = QStringLiteral("/tmp/s31-shots")) const {
        SettingsWindowProbe::screenshot(name, shots);
    }

    Defaults defaults;
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    Appearance appearance{&defaults};
    GlobalShortcuts shortcuts{&defaults};
    SettingsModel model{SettingsModel::Services{defaults, &shortcuts, nullptr, &appearance, &time}};
    AboutPaneModel about{AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                              AppInfo::buildVersion(), AppInfo::rightsNotice()},
                         {}, Acknowledgement::loadAll(), AboutPaneModel::Services{time}};
    QQmlEngine engine;
};

TEST_F(SettingsViewTest, TheWindowListsTheTabsWithPanesAndOpensOnGeneral) {
    QQuickWindow* window = show();
    EXPECT_EQ(window->title(), QStringLiteral("Settings"));
    EXPECT_EQ(window->size(), QSize(700, 600));
    EXPECT_EQ(window->minimumHeight(), 460);
    EXPECT_EQ(window->maximumWidth(), 700);

    for (const char* listed : {"sidebarRow_general", "sidebarRow_calendars", "sidebarRow_reminders",
                               "sidebarRow_newEvents", "sidebarRow_about"}) {
        EXPECT_TRUE(item(listed)) << listed;
    }
    EXPECT_FALSE(item("sidebarRow_appearance")) << "no pane yet: not listed";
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
    for (const char* stored : {"appearance", "About", "weather"}) {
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

const QString kGeneralShots = QStringLiteral("/tmp/s31-general-shots");

TEST_F(SettingsViewTest, GeneralOnAFirstLaunchShowsTheDefaultsInItsSectionsAndWritesNothing) {
    const QStringList storedBefore = defaults.storedKeys();
    show();
    // The sections and rows in their order down the pane.
    const auto top = [&](const char* name) {
        QQuickItem* found = item(name);
        EXPECT_TRUE(found) << name;
        return found ? found->mapToScene(QPointF()).y() : 0.0;
    };
    const char* order[] = {"openAtLogin",   "togglePanelRow",         "keepsStateMinutes", "playsFeedbackSounds",
                           "menuBarStyle",  "highlightsSelectedWeek", "showsMeetingAlerts", "joinMeetingRow",
                           "openMeetingsInApps"};
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(top(order[i - 1]), top(order[i])) << order[i];
    const struct {
        const char* section;
        const char* header;
    } sections[] = {{"generalSection", ""}, {"menuBarSection", "Menu Bar"}, {"monthSection", "Month"},
                    {"meetingsSection", "Meetings"}};
    for (const auto& section : sections) {
        EXPECT_EQ(value(section.section, "header").toString(), QString::fromUtf8(section.header)) << section.section;
    }
    const struct {
        const char* row;
        const char* title;
        const char* detail;
    } rows[] = {
        {"togglePanelRow", "Show and hide Quillet", ""},
        {"keepsStateMinutes", "Go back to today", "Until then, Quillet reopens where you left it."},
        {"playsFeedbackSounds", "Play sounds", ""},
        {"highlightsSelectedWeek", "Highlight the selected week", ""},
        {"showsMeetingAlerts", "Alert me as meetings start",
         "A meeting with a link counts down in the menu bar, then drops down for you to join as it starts. It turns "
         "red if you’re late."},
        {"joinMeetingRow", "Join a meeting",
         "From 10 minutes before it starts until it ends. You can also Option-click Quillet in the menu bar."},
        {"openMeetingsInApps", "Open Zoom and Teams links in their apps",
         "If the app isn’t installed, the link opens in your browser."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(value(row.row, "title").toString(), QString::fromUtf8(row.title)) << row.row;
        EXPECT_EQ(value(row.row, "detail").toString(), QString::fromUtf8(row.detail)) << row.row;
    }
    EXPECT_EQ(value("openAtLogin", "label").toString(), QStringLiteral("Open at login"));

    // The first launch's values.
    EXPECT_FALSE(value("loginItemSwitch", "checked").toBool()) << "no autostart entry";
    QQuickItem* toggleField = findItem(item("togglePanelRecorder"), QStringLiteral("shortcutField"));
    QQuickItem* joinField = findItem(item("joinMeetingRecorder"), QStringLiteral("shortcutField"));
    ASSERT_TRUE(toggleField && joinField);
    EXPECT_EQ(toggleField->property("text").toString(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(joinField->property("text").toString(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(value("keepsStateMinutesMenu", "displayText").toString(), QStringLiteral("2 min"));
    EXPECT_EQ(value("keepsStateMinutesMenu", "count").toInt(), 6);
    for (const char* on : {"playsFeedbackSoundsSwitch", "highlightsSelectedWeekSwitch", "showsMeetingAlertsSwitch",
                           "openMeetingsInAppsSwitch"}) {
        EXPECT_TRUE(value(on, "checked").toBool()) << on;
    }
    EXPECT_TRUE(value("tile0", "checked").toBool()) << "Date";
    EXPECT_FALSE(value("tile1", "checked").toBool());
    EXPECT_EQ(value("tile0", "text").toString(), QStringLiteral("Date"));
    EXPECT_EQ(value("tile1", "text").toString(), QStringLiteral("Date and next event"));
    EXPECT_FALSE(findItem(item("menuBarSection"), QStringLiteral("sectionFooter"))->isVisible()) << "no footer";
    // The tiles side by side; the Date tile's preview holds the icon alone.
    EXPECT_EQ(item("tile0")->mapToScene(QPointF()).y(), item("tile1")->mapToScene(QPointF()).y());
    EXPECT_LT(item("tile0")->mapToScene(QPointF()).x(), item("tile1")->mapToScene(QPointF()).x());
    QQuickItem* dateTitle = findItem(item("tile0"), QStringLiteral("menuBarPreviewTitle"));
    QQuickItem* nextTitle = findItem(item("tile1"), QStringLiteral("menuBarPreviewTitle"));
    ASSERT_TRUE(dateTitle && nextTitle);
    EXPECT_FALSE(dateTitle->isVisible());
    EXPECT_TRUE(nextTitle->isVisible());
    EXPECT_EQ(nextTitle->property("text").toString(), QStringLiteral("Standup in 10 min"));
    QQuickItem* icon = findItem(item("tile0"), QStringLiteral("menuBarPreviewIcon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("day").toInt(), 4) << "the clock's day, 4 March";
    // Drawn in the tray's dark ink on the light window.
    const QImage shot = controller->window()->grabWindow();
    const QRect iconBox = icon->mapRectToScene(icon->boundingRect()).toAlignedRect();
    int inked = 0;
    for (int y = iconBox.top(); y <= iconBox.bottom(); ++y)
        for (int x = iconBox.left(); x <= iconBox.right(); ++x) inked += shot.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(inked, 20) << "the page, its band and its day";

    // Every control speaks its name in its role.
    QAccessible::setActive(true);
    const struct {
        QQuickItem* control;
        const char* name;
        QAccessible::Role role;
    } spoken[] = {
        {item("loginItemSwitch"), "Open at login", QAccessible::CheckBox},
        {toggleField, "Show and hide Quillet", QAccessible::Button},
        {item("keepsStateMinutesMenu"), "Go back to today", QAccessible::ComboBox},
        {item("playsFeedbackSoundsSwitch"), "Play sounds", QAccessible::CheckBox},
        {item("tile0"), "Date", QAccessible::RadioButton},
        {item("tile1"), "Date and next event", QAccessible::RadioButton},
        {item("highlightsSelectedWeekSwitch"), "Highlight the selected week", QAccessible::CheckBox},
        {item("showsMeetingAlertsSwitch"), "Alert me as meetings start", QAccessible::CheckBox},
        {joinField, "Join a meeting", QAccessible::Button},
        {item("openMeetingsInAppsSwitch"), "Open Zoom and Teams links in their apps", QAccessible::CheckBox},
    };
    for (const auto& c : spoken) {
        ASSERT_TRUE(c.control) << c.name;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_TRUE(element) << c.name;
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(element->role(), c.role) << c.name;
    }

    EXPECT_EQ(defaults.storedKeys(), storedBefore) << "showing writes nothing";
    screenshot(QStringLiteral("general-light"), kGeneralShots);
}

TEST_F(SettingsViewTest, EachGeneralControlWritesItsPreferenceAtOnce) {
    show();
    for (const char* key : {"playsFeedbackSounds", "highlightsSelectedWeek", "showsMeetingAlerts", "openMeetingsInApps"}) {
        SCOPED_TRACE(key);
        click((std::string(key) + "Switch").c_str());
        EXPECT_EQ(defaults.boolValue(QString::fromLatin1(key)), false);
        EXPECT_FALSE(value((std::string(key) + "Switch").c_str(), "checked").toBool());
    }
    // A preference changed elsewhere shows at once.
    defaults.setValue(QStringLiteral("showsMeetingAlerts"), true);
    EXPECT_TRUE(value("showsMeetingAlertsSwitch", "checked").toBool());

    // The keep-state menu writes the minutes of the user's choice.
    QQuickItem* menu = item("keepsStateMinutesMenu");
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 0));
    EXPECT_EQ(defaults.value(QStringLiteral("keepsStateMinutes")), QVariant(qlonglong(0)));
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Immediately"));
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 5));
    EXPECT_EQ(defaults.value(QStringLiteral("keepsStateMinutes")), QVariant(qlonglong(60)));
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("1 hr"));

    // A tile click writes its style and shows the footer at once.
    click("tile1");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("nextEvent"));
    EXPECT_TRUE(value("tile1", "checked").toBool());
    QQuickItem* footer = findItem(item("menuBarSection"), QStringLiteral("sectionFooter"));
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->property("text").toString(), QStringLiteral("Your next event appears two hours before it starts."));
    QTest::qWait(300);  // the ring's and the titles' animation
    screenshot(QStringLiteral("general-next-event-light"), kGeneralShots);
    click("tile0");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("date"));
    EXPECT_FALSE(footer->isVisible());

    // The recorder stores the keys typed into it as the panel's hot key.
    QQuickItem* field = findItem(item("togglePanelRecorder"), QStringLiteral("shortcutField"));
    ASSERT_TRUE(field);
    reveal(field);
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
    settle();
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Press Shortcut"));
    EXPECT_TRUE(shortcuts.isSuspended()) << "the hot keys reach the window while it records";
    QTest::keyClick(controller->window(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(shortcuts.shortcut(ShortcutName::togglePanel().name), QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_FALSE(shortcuts.isSuspended());

    // The login switch registers the program at login.
    click("loginItemSwitch");
    EXPECT_TRUE(value("loginItemSwitch", "checked").toBool());
}

TEST_F(SettingsViewTest, GeneralsPickersLeaveWhatTheyDoNotOfferAsStored) {
    // Stored by other means: minutes that are no choice, a style of another
    // type (read as the date).
    defaults.setValue(QStringLiteral("keepsStateMinutes"), 10);
    defaults.setValue(QStringLiteral("menuBarStyle"), 3);
    show();
    EXPECT_EQ(value("keepsStateMinutesMenu", "currentIndex").toInt(), -1);
    EXPECT_EQ(value("keepsStateMinutesMenu", "displayText").toString(), QString());
    EXPECT_TRUE(value("tile0", "checked").toBool());

    // Changes from elsewhere move the pickers and write nothing back.
    QSignalSpy writes(&defaults, &Defaults::changed);
    defaults.setValue(QStringLiteral("keepsStateMinutes"), 15);
    settle();
    EXPECT_EQ(value("keepsStateMinutesMenu", "displayText").toString(), QStringLiteral("15 min"));
    defaults.setValue(QStringLiteral("keepsStateMinutes"), 7);
    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("nextEvent"));
    settle();
    EXPECT_EQ(value("keepsStateMinutesMenu", "currentIndex").toInt(), -1);
    EXPECT_TRUE(value("tile1", "checked").toBool());
    defaults.setValue(QStringLiteral("menuBarStyle"), QStringLiteral("weather"));
    settle();
    EXPECT_TRUE(value("tile0", "checked").toBool());
    EXPECT_EQ(writes.count(), 4) << "only the four writes above";
    EXPECT_EQ(defaults.intValue(QStringLiteral("keepsStateMinutes")), 7);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("weather"));

    // The user's choice of the tile that shows writes it over the foreign value.
    click("tile0");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("date"));
}

TEST_F(SettingsViewTest, WithPlaySoundsOffATileChoosesSilently) {
    const auto record = std::make_shared<test::AudioRecord>();
    SoundPlayer player({[record] { return std::make_unique<test::FakeAudioOutput>(record); },
                        [] { return std::make_unique<test::FixedEventSounds>(std::make_shared<std::optional<bool>>()); }});
    Feedback::setPlayer(&player);
    Feedback::setDefaults(&defaults);
    const auto plays = [&] {
        player.flush();
        return record->take().filter(QRegularExpression(QStringLiteral("^play ")));
    };
    show();
    plays();
    click("tile1");
    EXPECT_EQ(plays(), QStringList{QStringLiteral("play selection 0.35")}) << "the tile's selection sound";
    click("playsFeedbackSoundsSwitch");
    EXPECT_EQ(defaults.boolValue(QStringLiteral("playsFeedbackSounds")), false);
    click("tile0");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("date"));
    EXPECT_TRUE(plays().isEmpty());
    controller.reset();
    Feedback::setDefaults(nullptr);
    Feedback::setPlayer(nullptr);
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
    screenshot(QStringLiteral("general-dark"), kGeneralShots);
    click("tile1");
    QTest::qWait(300);
    screenshot(QStringLiteral("general-next-event-dark"), kGeneralShots);
    // The rest of the pane, scrolled to its end.
    reveal(item("openMeetingsInApps"));
    screenshot(QStringLiteral("general-end-dark"), kGeneralShots);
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
