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
#include <initializer_list>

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

// Pulls the statically linked QML plugins into the test program. No C++ code refers to them, so
// without these lines the linker could leave them out and the window's QML imports would fail at
// run time, not at build time.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
// The Appearance tab paints its miniatures with the panel's surfaces.
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)

namespace quillet {
namespace {

using test::findItem;

// Counts the item itself as well as everything below it, so a root with the name already gives
// one. It follows childItems(), the visual tree, because items made by a repeater hang there and
// need not be QObject children of the item they appear in. The item must not be null.
int countNamed(QQuickItem* item, const QString& name) {
    int count = item->objectName() == name ? 1 : 0;
    for (QQuickItem* child : item->childItems()) count += countNamed(child, name);
    return count;
}

// Stands between a change and the checks that read its effect in the window.
void settle() { test::settleWindow(); }

// Builds the settings window over a real preferences store, with a clock held still. The
// controller, and the calls that show the window, find items, read their properties and click
// them, come from SettingsWindowProbe, a base class, which matters for the order of destruction
// below.
class SettingsViewTest : public testing::Test, public test::SettingsWindowProbe {
protected:
    // Runs before a suite's first test, since Qt Quick's way of rendering must be chosen before
    // the first window exists. The fixtures derived from this one form suites of their own and
    // inherit the call, so it runs again for each of them.
    static void SetUpTestSuite() { useSoftwareRendering(); }

    // The members declared at the end of the class are built before this body runs, so the model
    // and the appearance already refer to the store when the defaults are registered. The window's
    // controller comes last, once the shortcuts are declared and the colour scheme is stored.
    SettingsViewTest() : defaults(test::configHome() + QStringLiteral("/quillet/preferences.json")) {
        registerDefaults(defaults);
        // The test has no X display: the shortcuts are kept, not grabbed.
        shortcuts.declare(ShortcutName::togglePanel());
        shortcuts.declare(ShortcutName::joinMeeting());
        // A stored light scheme keeps the checks on lightness independent of the machine's
        // desktop. It is also a stored key of its own, so tests that prove nothing was written
        // compare the keys before and after instead of expecting none.
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The null last argument stands for the Updates section, so the About tab has none here.
        // The fixtures for the updates and for the menu bar replace this controller with their own
        // before any window is shown.
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time}, settingsWindowOptions(model, about, nullptr));
    }
    // The controller belongs to the probe base, which is destroyed after this class's members.
    // Left to that, the window would outlive the engine, the models and the store it refers to. It
    // is let go here, and settle() runs while those objects still exist.
    ~SettingsViewTest() override {
        controller.reset();
        settle();
    }

    // A missing preference and a stored empty text both come out empty; a test that must tell them
    // apart asks hasStoredValue.
    QString storedTab() const { return defaults.stringValue(QStringLiteral("settingsTab")).value_or(QString()); }
    // Each control speaks its name in its role.
    struct Spoken {
        QQuickItem* control;
        const char* name;
        QAccessible::Role role;
    };
    // Accessibility is switched on first because Qt Quick Controls fill in their names and roles
    // once it is active, and nothing else activates it in a test. An ASSERT here leaves this
    // function alone: the remaining controls go unchecked and the test fails, but the calling test
    // carries on.
    static void expectSpoken(std::initializer_list<Spoken> spoken) {
        QAccessible::setActive(true);
        for (const Spoken& c : spoken) {
            ASSERT_TRUE(c.control) << c.name;
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(c.control);
            ASSERT_TRUE(element) << c.name;
            EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.name));
            EXPECT_EQ(element->role(), c.role) << c.name;
        }
    }
    void screenshot(const QString& name, const QString& shots = QStringLiteral("/tmp/s31-shots")) const {
        // The class name in front is needed. This method hides the base's method of the same name,
        // so a plain call with two arguments would call itself without end.
        SettingsWindowProbe::screenshot(name, shots);
    }

    // Must stay first. Members are built in the order they are declared, and the appearance, the
    // shortcuts and the model below are each given this store as they are built; they are also
    // destroyed before it.
    Defaults defaults;
    // Checks rest on this moment: the Date tile's icon must show day 4, and the updates test
    // counts its "2 hours ago" back from nine o'clock.
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    Appearance appearance{&defaults};
    GlobalShortcuts shortcuts{&defaults};
    SettingsModel model{SettingsModel::Services{defaults, &shortcuts, nullptr, &appearance, &time}};
    AboutPaneModel about{AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                              AppInfo::buildVersion(), AppInfo::rightsNotice()},
                         {}, Acknowledgement::loadAll(), AboutPaneModel::Services{time}};
    // Being last, the engine is destroyed first of these members, so the models its QML may refer
    // to are still there. The window is already gone by then, since the destructor's body runs
    // before members are destroyed.
    QQmlEngine engine;
};

TEST_F(SettingsViewTest, TheWindowListsTheSixTabsAndOpensOnGeneral) {
    QQuickWindow* window = show();
    EXPECT_EQ(window->title(), QStringLiteral("Settings"));
    // 700 is both the opening and the greatest width, so the window can't be made wider. The
    // height opens at 600 and may shrink to 460.
    EXPECT_EQ(window->size(), QSize(700, 600));
    EXPECT_EQ(window->minimumHeight(), 460);
    EXPECT_EQ(window->maximumWidth(), 700);

    for (const char* listed : {"sidebarRow_general", "sidebarRow_appearance", "sidebarRow_calendars",
                               "sidebarRow_reminders", "sidebarRow_newEvents", "sidebarRow_about"}) {
        EXPECT_TRUE(item(listed)) << listed;
    }
    EXPECT_LT(item("sidebarRow_general")->mapToScene(QPointF()).y(),
              item("sidebarRow_appearance")->mapToScene(QPointF()).y());
    // The top inset is the gap that sets a group apart. A row inside a group has none; About, the
    // first row of a later group, has 12.
    EXPECT_EQ(value("sidebarRow_appearance", "topInset").toDouble(), 0) << "Appearance stands in General's group";
    EXPECT_TRUE(value("sidebarRow_general", "current").toBool());
    EXPECT_FALSE(value("sidebarRow_about", "current").toBool());
    EXPECT_EQ(value("sidebarRow_about", "topInset").toDouble(), 12) << "About stands in a group of its own";
    EXPECT_TRUE(item("generalPage"));
    EXPECT_FALSE(item("aboutPage"));
    EXPECT_EQ(value("settingsTitle", "text").toString(), QStringLiteral("General"));
    EXPECT_FALSE(value("settingsBack", "enabled").toBool());
    EXPECT_FALSE(value("settingsForward", "enabled").toBool());
    // Asked of the store itself, because the pane shows General whether the key is missing or
    // holds "general".
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("settingsTab"))) << "showing writes nothing";
    screenshot(QStringLiteral("settings-general-light"));
}

TEST_F(SettingsViewTest, TheAboutCommandSwitchesTheOpenWindowAndBackReturns) {
    show();
    // The About command writes the tab and shows the same window.
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    // Showing an open window must reuse it. A fresh window would start with an empty history, and
    // the check on Back further down would fail.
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
    // Found as a plain QObject and read through its properties, so the test needs to know nothing
    // of the sheet's class.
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
    // The history holds General and then About. One step back reaches General, so opening and
    // closing the sheet added no entry, and About now lies ahead, which enables Forward.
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
    // Closing throws away the window's content, and the history with it; the tab survives because
    // it is in the store. Item pointers fetched before this point must not be used after it.
    EXPECT_EQ(controller->content(), nullptr);
    show();
    EXPECT_TRUE(item("aboutPage")) << "the tab stays";
    EXPECT_FALSE(value("settingsBack", "enabled").toBool()) << "the history does not";
    EXPECT_TRUE(value("sidebarRow_about", "current").toBool());
}

// "About" differs from "about" in one capital and so names no tab, just as "weather" does. General
// is then a way of reading the text, not a correction of it: writing "general" back would destroy
// a value the window merely doesn't understand.
TEST_F(SettingsViewTest, AStoredTextOfNoTabShowsGeneralAndStaysStored) {
    for (const char* stored : {"Appearance", "About", "weather"}) {
        SCOPED_TRACE(stored);
        defaults.setValue(QStringLiteral("settingsTab"), QString::fromLatin1(stored));
        show();
        EXPECT_TRUE(item("generalPage"));
        EXPECT_TRUE(value("sidebarRow_general", "current").toBool());
        EXPECT_EQ(storedTab(), QString::fromLatin1(stored));
        // Choosing the General row that shows leaves it too.
        click("sidebarRow_general");
        EXPECT_EQ(storedTab(), QString::fromLatin1(stored));
        // Closing here lets the next text be read by a newly opened window rather than arrive as a
        // change in this one.
        controller->window()->close();
        settle();
    }
}

const QString kGeneralShots = QStringLiteral("/tmp/s31-general-shots");

TEST_F(SettingsViewTest, GeneralOnAFirstLaunchShowsTheDefaultsInItsSectionsAndWritesNothing) {
    // Taken after the fixture has stored its colour scheme, so the comparison at the end of the
    // test catches just what showing the pane adds.
    const QStringList storedBefore = defaults.storedKeys();
    show();
    // The sections and rows in their order down the pane.
    const auto top = [&](const char* name) {
        // A missing row is reported by name and then read as 0, so the comparisons go on instead
        // of failing on a null pointer.
        QQuickItem* found = item(name);
        EXPECT_TRUE(found) << name;
        return found ? found->mapToScene(QPointF()).y() : 0.0;
    };
    const char* order[] = {"openAtLogin",   "togglePanelRow",         "keepsStateMinutes", "playsFeedbackSounds",
                           "menuBarStyle",  "highlightsSelectedWeek", "showsMeetingAlerts", "joinMeetingRow",
                           "openMeetingsInApps"};
    // Comparing neighbours is enough: nine names give eight comparisons, and together they fix the
    // whole order. The positions are taken in the scene, since rows in different sections have
    // different parents.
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
        // The texts are read as UTF-8 because some details hold a curly apostrophe, three bytes
        // long. Read as Latin-1 it would turn into three characters and the comparison would fail.
        EXPECT_EQ(value(row.row, "detail").toString(), QString::fromUtf8(row.detail)) << row.row;
    }
    EXPECT_EQ(value("openAtLogin", "label").toString(), QStringLiteral("Open at login"));

    // The first launch's values.
    EXPECT_FALSE(value("loginItemSwitch", "checked").toBool()) << "no autostart entry";
    // Both recorders hold a field with the same object name. Each is looked up inside its own
    // recorder, as a search of the whole window would return the same one twice.
    QQuickItem* toggleField = findItem(item("togglePanelRecorder"), QStringLiteral("shortcutField"));
    QQuickItem* joinField = findItem(item("joinMeetingRecorder"), QStringLiteral("shortcutField"));
    ASSERT_TRUE(toggleField && joinField);
    // The panel's shortcut comes with keys by default; the one for joining a meeting has none, so
    // its field shows the invitation to record.
    EXPECT_EQ(toggleField->property("text").toString(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(joinField->property("text").toString(), QStringLiteral("Record Shortcut"));
    EXPECT_EQ(value("keepsStateMinutesMenu", "displayText").toString(), QStringLiteral("2 min"));
    // The choices stand at indexes 0 to 5. The writing test relies on the two ends: index 0 stores
    // 0 minutes and index 5 stores 60.
    EXPECT_EQ(value("keepsStateMinutesMenu", "count").toInt(), 6);
    for (const char* on : {"playsFeedbackSoundsSwitch", "highlightsSelectedWeekSwitch", "showsMeetingAlertsSwitch",
                           "openMeetingsInAppsSwitch"}) {
        EXPECT_TRUE(value(on, "checked").toBool()) << on;
    }
    EXPECT_TRUE(value("tile0", "checked").toBool()) << "Date";
    EXPECT_FALSE(value("tile1", "checked").toBool());
    EXPECT_EQ(value("tile0", "text").toString(), QStringLiteral("Date"));
    EXPECT_EQ(value("tile1", "text").toString(), QStringLiteral("Date and next event"));
    // The footer exists whichever style is chosen; the choice just shows or hides it. Its
    // visibility is checked for that reason, and not whether it can be found.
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
    // toAlignedRect rounds outwards, so pixels the icon covers in part are inside the box.
    // bottom() and right() name the last row and column inside a QRect, hence the <= in both
    // loops.
    const QRect iconBox = icon->mapRectToScene(icon->boundingRect()).toAlignedRect();
    int inked = 0;
    for (int y = iconBox.top(); y <= iconBox.bottom(); ++y)
        for (int x = iconBox.left(); x <= iconBox.right(); ++x) inked += shot.pixelColor(x, y).lightness() < 80;
    // Each pixel darker than 80 of 255 adds one. A lower bound is asked for rather than an exact
    // count, because smoothed edges and the font of the day number change the count.
    EXPECT_GT(inked, 20) << "the page, its band and its day";

    // Every control speaks its name in its role.
    expectSpoken({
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
    });

    EXPECT_EQ(defaults.storedKeys(), storedBefore) << "showing writes nothing";
    screenshot(QStringLiteral("general-light"), kGeneralShots);
}

TEST_F(SettingsViewTest, EachGeneralControlWritesItsPreferenceAtOnce) {
    show();
    // These switches start on, as the first-launch test shows, so one click must store false. A
    // switch is named after its key: "playsFeedbackSounds" has "playsFeedbackSoundsSwitch".
    for (const char* key : {"playsFeedbackSounds", "highlightsSelectedWeek", "showsMeetingAlerts", "openMeetingsInApps"}) {
        SCOPED_TRACE(key);
        click((std::string(key) + "Switch").c_str());
        EXPECT_EQ(defaults.boolValue(QString::fromLatin1(key)), false);
        EXPECT_FALSE(value((std::string(key) + "Switch").c_str(), "checked").toBool());
    }
    // A preference changed elsewhere shows at once.
    defaults.setValue(QStringLiteral("showsMeetingAlerts"), true);
    // Read without settling first, since the switch must follow the store within the call to
    // setValue.
    EXPECT_TRUE(value("showsMeetingAlertsSwitch", "checked").toBool());

    // The keep-state menu writes the minutes of the user's choice.
    QQuickItem* menu = item("keepsStateMinutesMenu");
    ASSERT_NE(menu, nullptr);
    // This is the signal a combo box sends when the user picks an entry. Sending it doesn't by
    // itself move the current index, so the text checked below shows that the choice really
    // reached the menu.
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 0));
    // 0 is a choice of its own, shown as "Immediately", and must not be taken for a missing value.
    EXPECT_EQ(defaults.value(QStringLiteral("keepsStateMinutes")), QVariant(qlonglong(0)));
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Immediately"));
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 5));
    EXPECT_EQ(defaults.value(QStringLiteral("keepsStateMinutes")), QVariant(qlonglong(60)));
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("1 hr"));

    // A tile click writes its style and shows the footer at once.
    click("tile1");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("nextEvent"));
    EXPECT_TRUE(value("tile1", "checked").toBool());
    // The same item serves both checks: shown after the click on the second tile and hidden again
    // after the click on the first, without being made anew.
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
    // Worked out after reveal(), because scrolling moves the field and the mouse click goes to a
    // point in the window. A centre taken earlier could lie on another row or outside the window.
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    // A click through the window is needed here, not just a signal: the keys typed below are sent
    // to the window, which passes them to whichever item has the focus.
    QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
    settle();
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Press Shortcut"));
    EXPECT_TRUE(shortcuts.isSuspended()) << "the hot keys reach the window while it records";
    QTest::keyClick(controller->window(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    settle();
    EXPECT_EQ(shortcuts.shortcut(ShortcutName::togglePanel().name), QKeySequence(QStringLiteral("Ctrl+Alt+J")));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("Ctrl+Alt+J"));
    // The pause has to end with the recording, or the global shortcuts would stay dead after the
    // user set one.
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
    // -1 is a combo box's index for no selection, and its text is then empty. Showing the nearest
    // choice instead would claim something other than the stored 10 minutes.
    EXPECT_EQ(value("keepsStateMinutesMenu", "currentIndex").toInt(), -1);
    EXPECT_EQ(value("keepsStateMinutesMenu", "displayText").toString(), QString());
    EXPECT_TRUE(value("tile0", "checked").toBool());

    // Changes from elsewhere move the pickers and write nothing back.
    QSignalSpy writes(&defaults, &Defaults::changed);
    // 15 is among the choices and 7 isn't, so the menu goes from no selection to "15 min" and back
    // to none. The move back is the risky one, as a menu that stored its selection would overwrite
    // the 7.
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
    // The four are 15, 7, "nextEvent" and "weather". A picker that wrote its own selection
    // whenever it moved would add a fifth, and the two checks below would no longer find the
    // foreign values.
    EXPECT_EQ(writes.count(), 4) << "only the four writes above";
    EXPECT_EQ(defaults.intValue(QStringLiteral("keepsStateMinutes")), 7);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("weather"));

    // The user's choice of the tile that shows writes it over the foreign value.
    click("tile0");
    // The Date tile was already checked, as "weather" reads as the date. A tile that acted just on
    // a change of its checked state would write nothing here, so the click itself must do the
    // writing.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("date"));
}

TEST_F(SettingsViewTest, WithPlaySoundsOffATileChoosesSilently) {
    // Shared with the output that the player makes for itself, so the test can still read what was
    // played although it never holds that output.
    const auto record = std::make_shared<test::AudioRecord>();
    SoundPlayer player({[record] { return std::make_unique<test::FakeAudioOutput>(record); },
                        [] { return std::make_unique<test::FixedEventSounds>(std::make_shared<std::optional<bool>>()); }});
    // Feedback is given pointers to a local player and to this test's store, and it reaches beyond
    // the test. Both are taken back at the end.
    Feedback::setPlayer(&player);
    Feedback::setDefaults(&defaults);
    const auto plays = [&] {
        // The player is flushed first, so sounds still on their way are in the record before it is
        // read. Entries that don't begin with "play " are dropped, and what was taken doesn't come
        // up again in the next call.
        player.flush();
        return record->take().filter(QRegularExpression(QStringLiteral("^play ")));
    };
    show();
    // Throws away whatever opening the window played, so the next call sees the tile's click
    // alone.
    plays();
    click("tile1");
    EXPECT_EQ(plays(), QStringList{QStringLiteral("play selection 0.35")}) << "the tile's selection sound";
    click("playsFeedbackSoundsSwitch");
    EXPECT_EQ(defaults.boolValue(QStringLiteral("playsFeedbackSounds")), false);
    click("tile0");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("menuBarStyle")), QStringLiteral("date"));
    // The last call to plays() came before the switch was clicked, so this covers two clicks:
    // turning the sounds off is silent too.
    EXPECT_TRUE(plays().isEmpty());
    // The order matters. The window goes first, so no control can ask for a sound any more; then
    // the pointers are cleared, before the local player is destroyed at the end of the test. The
    // second reset in the fixture's destructor finds nothing left to do.
    controller.reset();
    Feedback::setDefaults(nullptr);
    Feedback::setPlayer(nullptr);
}

TEST_F(SettingsViewTest, DarkAsTheDesktopIs) {
    show();
    // The window is 700 by 600, so this point lies in the detail, ten points above the lower edge.
    // The point at x = 100 further down lies in the sidebar at the same height.
    const QColor lightWindow = controller->window()->grabWindow().pixelColor(600, 590);
    EXPECT_GT(lightWindow.lightness(), 200);
    // The window stays open through this change, so it must repaint itself in the new scheme and
    // not just read the scheme when it opens.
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


// ---- Appearance ----

const QString kAppearanceShots = QStringLiteral("/tmp/s32-appearance-shots");

// What the Appearance tab draws and does, on the window the fixture shows.
class AppearancePaneTest : public SettingsViewTest {
protected:
    QQuickWindow* showAppearance() {
        // The tab is stored before the window shows, so the window opens straight on this pane. It
        // counts as one write, which a test that counts writes around this call must allow for.
        defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("appearance"));
        QQuickWindow* window = show();
        EXPECT_TRUE(item("appearancePage"));
        return window;
    }
    QQuickItem* inTile(int tile, const char* name) const {
        // The tiles hold parts with the same object names, so a part has to be looked up inside
        // its own tile. A missing tile and a missing part both give null.
        QQuickItem* found = item(("tile" + std::to_string(tile)).c_str());
        return found ? findItem(found, QString::fromLatin1(name)) : nullptr;
    }
    // Gives null for an index past the last segment, which is how a test proves that there are
    // three and no fourth.
    QQuickItem* segment(int index) const { return item(("panelModeSegment" + std::to_string(index)).c_str()); }
    // The colour the window shows in a tile's miniature, `dx` and `dy`
    // points into the part named `part`.
    QColor shown(int tile, const char* part, qreal dx, qreal dy) const {
        QQuickItem* found = inTile(tile, part);
        EXPECT_TRUE(found) << part;
        // An invalid colour has a lightness of 0 and would pass for dark, so the missing part is
        // reported before it is returned.
        if (!found) return {};
        const QPoint at = found->mapToScene(QPointF(dx, dy)).toPoint();
        // The window is drawn afresh for each call, so the colour is that of the moment, and a
        // look at all four tiles costs four drawings.
        return controller->window()->grabWindow().pixelColor(at);
    }
    // Whether each tile's list part is drawn dark (a point of its padding
    // beside the event titles).
    QStringList listSchemes() const {
        // The point checked lies at x = 51 on a panel 54 wide, three points from its right edge.
        // 128 is the middle of the lightness range, so the small differences between the themes'
        // surfaces don't matter.
        QStringList schemes;
        for (int tile = 0; tile < 4; ++tile)
            schemes << (shown(tile, "themePreviewAgenda", 51, 8).lightness() < 128 ? "dark" : "light");
        return schemes;
    }
    QString storedMode() const { return defaults.stringValue(QStringLiteral("panelMode")).value_or(QString()); }
};

TEST_F(AppearancePaneTest, AFirstLaunchShowsGlassAndMatchSystemWithFourMiniatures) {
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("appearance"));
    // Read after the tab is stored and before the window shows. showAppearance() would do both in
    // one call and leave no moment in between, so this test takes the two steps itself.
    const QStringList storedBefore = defaults.storedKeys();
    show();
    ASSERT_TRUE(item("appearancePage"));
    EXPECT_TRUE(value("sidebarRow_appearance", "current").toBool());
    EXPECT_EQ(value("settingsTitle", "text").toString(), QStringLiteral("Appearance"));

    // Four tiles in one row, Glass chosen; the mode below them, on Match System.
    const char* titles[] = {"Glass", "Dark List", "Midnight", "Paper"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "tile" + std::to_string(i);
        EXPECT_EQ(value(name.c_str(), "text").toString(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(value(name.c_str(), "checked").toBool(), i == 0) << titles[i];
        if (i > 0) {
            // The same height as the first tile, together with a place to the right of the tile
            // before, means one row in the order of the titles.
            EXPECT_EQ(item(name.c_str())->mapToScene(QPointF()).y(), item("tile0")->mapToScene(QPointF()).y());
            EXPECT_GT(item(name.c_str())->mapToScene(QPointF()).x(),
                      item(("tile" + std::to_string(i - 1)).c_str())->mapToScene(QPointF()).x());
        }
    }
    EXPECT_EQ(value("panelMode", "title").toString(), QStringLiteral("Mode"));
    EXPECT_TRUE(value("panelMode", "enabled").toBool());
    EXPECT_LT(item("tile0")->mapToScene(QPointF()).y(), item("panelMode")->mapToScene(QPointF()).y());
    const char* modes[] = {"Match System", "Light", "Dark"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(segment(i)) << modes[i];
        EXPECT_EQ(segment(i)->property("text").toString(), QString::fromUtf8(modes[i]));
        EXPECT_EQ(segment(i)->property("checked").toBool(), i == 0) << modes[i];
    }
    EXPECT_FALSE(segment(3)) << "three segments";

    // Each miniature: a 54 × 74 panel, the backdrop filling its tile, the
    // month part with 24 dots and today's in red at the second row's third
    // place, and three calendar bars.
    for (int tile = 0; tile < 4; ++tile) {
        SCOPED_TRACE(titles[tile]);
        QQuickItem* panel = inTile(tile, "themePreviewPanel");
        QQuickItem* backdrop = inTile(tile, "themePreviewBackdrop");
        QQuickItem* box = inTile(tile, "tileBox");
        ASSERT_TRUE(panel && backdrop && box);
        EXPECT_EQ(panel->size(), QSizeF(54, 74));
        // The backdrop leaves 4 points free at each side of the tile's box, 8 in all.
        EXPECT_EQ(backdrop->width(), box->width() - 8) << "the full width of the tile";
        EXPECT_EQ(backdrop->height(), 94) << "10 above and below the panel";
        // 27 is half the panel's width, so this compares the two middles. One point of tolerance
        // allows for a middle that falls between two pixels.
        EXPECT_NEAR(panel->mapToScene(QPointF(27, 0)).x(), backdrop->mapToScene(QPointF(backdrop->width() / 2, 0)).x(), 1);
        QQuickItem* today = inTile(tile, "themePreviewToday");
        ASSERT_TRUE(today);
        EXPECT_EQ(today->size(), QSizeF(3, 3));
        const QPointF atToday = today->mapToItem(inTile(tile, "themePreviewMonth"), QPointF());
        // This is integer arithmetic: (54 - 33) / 2 is 10, not 10.5, and two steps of 6 bring the
        // third column to 22. Written with 33.0 it would expect 22.5. The height below adds up to
        // 18, measured from the top of the month part.
        EXPECT_EQ(atToday.x(), (54 - 33) / 2 + 2 * 6) << "the third column";
        EXPECT_EQ(atToday.y(), -3 + 6 + 5 + 4 + 6) << "the second row, under the title bar";
        // The dot is 3 by 3, so 1.5 aims at its middle, away from edges that blend with the
        // background. The bounds ask for a clear red and leave the exact shade open.
        const QColor red = shown(tile, "themePreviewToday", 1.5, 1.5);
        EXPECT_GT(red.red(), 200);
        EXPECT_LT(red.green(), 120);
        EXPECT_EQ(countNamed(inTile(tile, "themePreviewAgenda"), QStringLiteral("themePreviewBar")), 3);
        // Only Dark List rounds the month part's lower corners.
        EXPECT_DOUBLE_EQ(inTile(tile, "themePreviewMonth")->property("bottomCornerRadius").toDouble(),
                         tile == 1 ? 16.0 / 3.0 : 0.0);
    }
    // The backdrop's orange at the top-leading corner, its teal at the other.
    const QColor orange = shown(0, "themePreviewBackdrop", 6, 6);
    // 88 is 6 short of the backdrop's height of 94, as the other value is 6 short of its width.
    // The two points therefore mirror each other in opposite corners.
    const QColor teal = shown(0, "themePreviewBackdrop", inTile(0, "themePreviewBackdrop")->width() - 6, 88);
    EXPECT_GT(orange.red(), 200);
    EXPECT_LT(orange.blue(), 140);
    EXPECT_LT(teal.red(), 80);
    EXPECT_GT(teal.blue(), 120);
    // The schemes of a light window: every list light but Midnight's and
    // Dark List's, and Dark List's header light over it.
    EXPECT_EQ(listSchemes(), (QStringList{"light", "dark", "dark", "light"}));
    EXPECT_GT(shown(1, "themePreviewMonth", 51, 20).lightness(), 200) << "Dark List's header";

    // Every control speaks its name in its role.
    expectSpoken({
        {item("tile0"), "Glass", QAccessible::RadioButton},
        {item("tile1"), "Dark List", QAccessible::RadioButton},
        {item("tile2"), "Midnight", QAccessible::RadioButton},
        {item("tile3"), "Paper", QAccessible::RadioButton},
        {item("panelModeSegments"), "Mode", QAccessible::Grouping},
        {segment(0), "Match System", QAccessible::RadioButton},
        {segment(1), "Light", QAccessible::RadioButton},
        {segment(2), "Dark", QAccessible::RadioButton},
    });

    EXPECT_EQ(defaults.storedKeys(), storedBefore) << "showing writes nothing";
    screenshot(QStringLiteral("appearance-light"), kAppearanceShots);
}

TEST_F(AppearancePaneTest, ATileWritesTheThemeAndASegmentTheModeAtOnce) {
    showAppearance();
    click("tile3");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("paper"));
    EXPECT_TRUE(value("tile3", "checked").toBool());
    EXPECT_FALSE(value("tile0", "checked").toBool());
    // A theme and a mode are separate preferences, so choosing one must not store a default for
    // the other.
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("panelMode"))) << "the theme alone";

    click("panelModeSegment2");
    EXPECT_EQ(storedMode(), QStringLiteral("dark"));
    EXPECT_TRUE(segment(2)->property("checked").toBool());
    EXPECT_FALSE(segment(0)->property("checked").toBool());
    // Dark: every miniature dark in the light window.
    EXPECT_EQ(listSchemes(), (QStringList{"dark", "dark", "dark", "dark"}));
    // Dark List's list is dark in either mode, so listSchemes() can't show whether that tile
    // follows the mode. Its header does follow it and is checked for itself.
    EXPECT_LT(shown(1, "themePreviewMonth", 51, 20).lightness(), 80) << "Dark List's header turns dark too";
    click("panelModeSegment1");
    EXPECT_EQ(storedMode(), QStringLiteral("light"));
    EXPECT_EQ(listSchemes(), (QStringList{"light", "dark", "dark", "light"}));

    // A preference written elsewhere shows at once.
    defaults.setValue(QStringLiteral("panelTheme"), QStringLiteral("darkList"));
    // Match System has a stored text of its own, "system". A missing value checks the same
    // segment, as on a first launch.
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("system"));
    settle();
    EXPECT_TRUE(value("tile1", "checked").toBool());
    EXPECT_TRUE(segment(0)->property("checked").toBool());
}

TEST_F(AppearancePaneTest, MidnightTurnsTheModeOffWithoutChangingIt) {
    // Light is stored first because it isn't the default. With nothing stored, a mode wrongly
    // reset to Match System would look just like one left alone.
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("light"));
    showAppearance();
    click("tile2");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("midnight"));
    EXPECT_FALSE(value("panelMode", "enabled").toBool());
    // isEnabled() takes in the parents too: in Qt Quick, disabling an item disables the items
    // inside it.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(segment(i)->isEnabled()) << i;
    EXPECT_TRUE(segment(1)->property("checked").toBool()) << "Light still shows";
    EXPECT_EQ(storedMode(), QStringLiteral("light"));
    // A click on a segment changes nothing now.
    QSignalSpy writes(&defaults, &Defaults::changed);
    click("panelModeSegment2");
    // The spy was made after the click on Midnight, so that tile's own write isn't counted and a
    // single write from the disabled segment would show.
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(storedMode(), QStringLiteral("light"));
    QTest::qWait(300);  // the ring's animation
    screenshot(QStringLiteral("appearance-midnight-light"), kAppearanceShots);

    // Another theme: the mode comes back as it was.
    click("tile0");
    // Light was never rewritten; it stayed in the store under Midnight, and leaving Midnight makes
    // it count again.
    EXPECT_TRUE(value("panelMode", "enabled").toBool());
    EXPECT_TRUE(segment(1)->property("checked").toBool());
    click("panelModeSegment2");
    EXPECT_EQ(storedMode(), QStringLiteral("dark"));
}

TEST_F(AppearancePaneTest, ForeignStoredValuesShowTheDefaultsAndStayUntilChosen) {
    defaults.setValue(QStringLiteral("panelTheme"), QStringLiteral("sepia"));
    defaults.setValue(QStringLiteral("panelMode"), 3);
    // Made after the two foreign values and before the window shows, so it sees the one write of
    // showAppearance(). A second would mean that a control had stored the default it fell back to.
    QSignalSpy writes(&defaults, &Defaults::changed);
    showAppearance();
    EXPECT_TRUE(value("tile0", "checked").toBool()) << "read as Glass";
    EXPECT_TRUE(segment(0)->property("checked").toBool()) << "read as Match System";
    EXPECT_TRUE(value("panelMode", "enabled").toBool());
    EXPECT_EQ(writes.count(), 1) << "the tab alone";
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("sepia"));
    EXPECT_EQ(defaults.value(QStringLiteral("panelMode")), QVariant(qlonglong(3)));

    // The tile and the segment clicked here already look chosen, since the foreign values read as
    // the defaults. The clicks change nothing on the screen but must replace what is stored.
    click("tile0");
    EXPECT_EQ(defaults.stringValue(QStringLiteral("panelTheme")), QStringLiteral("glass"));
    click("panelModeSegment0");
    EXPECT_EQ(storedMode(), QStringLiteral("system"));
}

TEST_F(AppearancePaneTest, TheMiniaturesFollowTheDesktopWhileTheModeMatchesIt) {
    showAppearance();
    EXPECT_EQ(listSchemes(), (QStringList{"light", "dark", "dark", "light"}));
    // The fixture's colour scheme preference plays the desktop here. The panel's mode isn't
    // touched, so the miniatures can turn dark by following the window alone.
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
    settle();
    EXPECT_EQ(listSchemes(), (QStringList{"dark", "dark", "dark", "dark"}));
    EXPECT_LT(shown(1, "themePreviewMonth", 51, 20).lightness(), 80) << "Dark List's header in the dark";
    EXPECT_LT(controller->window()->grabWindow().pixelColor(600, 590).lightness(), 70) << "the window is dark";
    screenshot(QStringLiteral("appearance-dark"), kAppearanceShots);

    // Light holds in the dark window; Midnight stays dark.
    click("panelModeSegment1");
    EXPECT_EQ(listSchemes(), (QStringList{"light", "dark", "dark", "light"}));
    EXPECT_GT(shown(1, "themePreviewMonth", 51, 20).lightness(), 200);
    // With Light chosen, the lists must look the same in a light window and in a dark one. The
    // scheme then goes back to dark for the screenshot of light miniatures in a dark window.
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
    settle();
    EXPECT_EQ(listSchemes(), (QStringList{"light", "dark", "dark", "light"}));
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
    settle();
    click("tile1");
    QTest::qWait(300);
    screenshot(QStringLiteral("appearance-light-mode-dark-window"), kAppearanceShots);
}


// The About tab with the Updates section, over an update service with a
// scripted engine.
class SettingsAboutUpdatesTest : public SettingsViewTest {
protected:
    // The base constructor has already made a controller without an Updates section. This body
    // builds the update service, then the section over it, then a controller with that section in
    // place of the first.
    SettingsAboutUpdatesTest() {
        Updater::Services services{onboarding, time};
        services.appName = QStringLiteral("Quillet");
        // The updater owns the engine made here, and the test keeps a plain pointer to steer it.
        // That pointer is good while the updater lives. Tests use it before the window shows, so
        // the engine must have been made by the end of this constructor.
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
    // Taken down in the reverse order of making, since the window shows the section and the
    // section works on the updater. The base destructor also resets the controller, but it runs
    // after this class's members are gone, which would be too late.
    ~SettingsAboutUpdatesTest() override {
        controller.reset();
        section.reset();
        updater.reset();
    }

    // Built from the base's engine and clock, which exist before any member here. It is declared
    // ahead of the updater, which refers to it, and so outlives it.
    OnboardingWindow onboarding{OnboardingWindow::Services{engine, time, nullptr}};
    test::ScriptedEngine* scripted = nullptr;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatesSection> section;
};

TEST_F(SettingsAboutUpdatesTest, TheAboutTabShowsTheUpdatesSectionBetweenTheIdentityAndTheLinks) {
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    // Two hours back from the fixture's nine o'clock is 7:00, from which the status line gets
    // "Last checked 2 hours ago". It is set before the window shows, so the pane's first look at
    // the engine finds it.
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
    // Set straight on the engine while the General pane shows. When the About pane comes back, its
    // switch has to ask the engine again rather than remember that it was on.
    scripted->automatic = false;
    click("sidebarRow_about");
    ASSERT_NE(item("checkAutomaticallySwitch"), nullptr);
    EXPECT_FALSE(value("checkAutomaticallySwitch", "checked").toBool());
    // A switch that passed on each change of its state, even one it had just read, would have left
    // an entry here and turned a reading into a setting.
    EXPECT_TRUE(scripted->automaticWrites.isEmpty());
}

TEST_F(SettingsViewTest, WithoutAnUpdatesSectionTheAboutTabShowsNone) {
    defaults.setValue(QStringLiteral("settingsTab"), QStringLiteral("about"));
    show();
    EXPECT_TRUE(item("aboutPage"));
    // The plain fixture passes no section, so this item must be missing from the pane and not
    // merely hidden.
    EXPECT_EQ(item("updatesStatus"), nullptr);
}


// The window's menu bar: the three menus of the main menu over the panes,
// and a menu's items as the table has them.
class SettingsMenuBarTest : public SettingsViewTest {
protected:
    SettingsMenuBarTest() {
        // The menu is a member of this class and is complete before this body runs, so its address
        // can be handed over. The controller replaces the one the base constructor made without a
        // menu.
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time},
            settingsWindowOptions(model, about, nullptr, &menu));
    }
    // The window refers to the menu, which is destroyed before the base destructor runs. The
    // controller therefore has to go here already.
    ~SettingsMenuBarTest() override { controller.reset(); }

    // The About command appends to this list in place of opening anything. It is declared ahead of
    // the menu, whose command refers to it.
    QStringList opened;
    MainMenu menu{MainMenu::Services{[this] { opened.append(QStringLiteral("about")); }, {}, {}, {}, {}, {}}};
};

TEST_F(SettingsMenuBarTest, TheMenuBarShowsTheThreeMenusAboveThePanes) {
    // The whole walk is done once for each scheme, with a new window each time, so the second pass
    // also shows that the one menu object can serve a window opened after the first was closed.
    for (const char* scheme : {"light", "dark"}) {
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QString::fromLatin1(scheme));
        show();
        QQuickItem* bar = item("mainMenuBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->height(), 0);
        // The lower edge of the bar may touch the panes but not reach into them, hence less than
        // or equal.
        EXPECT_LE(bar->mapToScene(QPointF(0, bar->height())).y(), item("settingsSplitView")->mapToScene(QPointF()).y());
        EXPECT_EQ(bar->property("count").toInt(), 3);
        for (const char* name : {"menu_Quillet", "menu_Edit", "menu_Window"}) {
            EXPECT_NE(bar->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
        }
        QObject* quilletMenu = bar->findChild<QObject*>(QStringLiteral("menu_Quillet"));
        ASSERT_NE(quilletMenu, nullptr);
        // Opened before its items are looked up, and left open so that the screenshot shows them.
        QMetaObject::invokeMethod(quilletMenu, "open");
        settle();
        // Within the loop this name hides the fixture's model for the About pane.
        QObject* about = quilletMenu->findChild<QObject*>(QStringLiteral("menuItem_about"));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->property("text").toString(), QStringLiteral("About Quillet"));
        EXPECT_TRUE(about->property("enabled").toBool());
        QObject* check = quilletMenu->findChild<QObject*>(QStringLiteral("menuItem_checkForUpdates"));
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->property("enabled").toBool()) << "no update service: no check";
        screenshot(QStringLiteral("settings-menu-bar-") + QString::fromLatin1(scheme));
        // Sends the item's own signal, which must run the command given to the menu; the command
        // leaves its trace in the list checked next.
        QMetaObject::invokeMethod(about, "triggered");
        settle();
        EXPECT_EQ(opened, QStringList{"about"});
        // Emptied for the second pass, which again expects exactly one entry.
        opened.clear();
        controller->window()->close();
        settle();
    }
}

}  // namespace
}  // namespace quillet
