// The store tabs in the settings window over a real store folder on the
// offscreen platform: what each tab shows, in which order, with which
// names for assistive technologies; what its controls change; and the tabs
// light and dark. Screenshots go to /tmp/s32-store-shots/.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFile>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "calendar/StoreFolder.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "platform/app/AppInfo.h"
#include "platform/appearance/Appearance.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsWindow.h"
#include "settings/SettingsWindowProbe.h"

// Runs the store tabs of the real settings window from the store folder up to the items on screen.
// A test writes collections into the folder, and open() builds the store, the settings model and
// the window over it; the test then clicks, types or invokes menu signals and compares item
// properties with the stored preferences. Changes made on disk reach the window through reload().
// The window, the model and the store depend on one another and are released in that order. The
// plugin imports make the statically linked QML modules available to the engine.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)

namespace quillet::test {
namespace {

const QString kShots = QStringLiteral("/tmp/s32-store-shots");

// The store folder, its connection, the clock, the preferences and the window controller are not
// declared here but inherited. That matters for destruction, because inherited members outlive the
// ones declared in this class.
class SettingsStoreViewTest : public StoreTest, public SettingsWindowProbe {
protected:
    // Runs once, before the first test of the suite, so the rendering choice is made before any
    // window exists.
    static void SetUpTestSuite() { useSoftwareRendering(); }

    void SetUp() override {
        // Fixes the scheme before a window is made, so that the screenshots named light are light
        // whatever the desktop uses.
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
        engine.addImportPath(QStringLiteral("qrc:/"));
    }
    void TearDown() override {
        // The window goes first, then the model it shows, then the store that model reads. The
        // controller has to be reset by hand: as an inherited member it would otherwise be
        // destroyed after the engine and the settings model it was built with.
        controller.reset();
        settings.reset();
        store.reset();
        settleWindow();
        StoreTest::TearDown();
    }

    // Two accounts besides this computer's, with calendars and lists of
    // every kind the tabs tell apart.
    void writeAccounts() {
        // A path without a slash belongs to this computer and is listed under "On My Computer"; in
        // "Fernhollow/p10" the part before the slash is the account.
        folder.collection(QStringLiteral("Work"), QStringLiteral("events"));
        folder.setColor(QStringLiteral("Work"), "#007aff");
        folder.collection(QStringLiteral("Reminders"), QStringLiteral("reminders"));
        folder.setColor(QStringLiteral("Reminders"), "#ff9500");
        // Written before Project 9 although it is listed after it, so the tests can tell a sort
        // that reads numbers from one that follows the characters or the order of writing.
        folder.collection(QStringLiteral("Fernhollow/p10"), QStringLiteral("events"), QStringLiteral("Project 10"));
        folder.collection(QStringLiteral("Fernhollow/p9"), QStringLiteral("events"), QStringLiteral("Project 9"));
        folder.setColor(QStringLiteral("Fernhollow/p9"), "#34c759");
        // The name is stored with its ampersand escaped, and the tabs have to show and speak it as
        // "R&D".
        folder.collection(QStringLiteral("Fernhollow/rd"), QStringLiteral("events"), QStringLiteral("R&amp;D"));
        folder.setColor(QStringLiteral("Fernhollow/rd"), "#af52de");
        folder.collection(QStringLiteral("Fernhollow/holidays"), QStringLiteral("events"),
                          QStringLiteral("Public holidays in the Federal Republic of Germany and Austria"));
        // A read-only calendar still gets a switch in the Calendars tab, but it is left out of the
        // menu for new events. The read-only Team list below plays the same part for reminders.
        folder.setReadOnly(QStringLiteral("Fernhollow/holidays"));
        folder.setColor(QStringLiteral("Fernhollow/holidays"), "#ff3b30");
        folder.collection(QStringLiteral("Fernhollow/team"), QStringLiteral("reminders"), QStringLiteral("Team"));
        folder.setReadOnly(QStringLiteral("Fernhollow/team"));
        folder.collection(QStringLiteral("Fernhollow/groceries"), QStringLiteral("reminders"),
                          QStringLiteral("Groceries"));
        folder.setColor(QStringLiteral("Fernhollow/groceries"), "#34c759");
    }
    // The window on `tab` over a store of the folder as it is.
    void open(const char* tab) {
        // A second open() in the same test reuses the connection. A test that needs a new one has
        // to reset it first, as the one about reminder access does.
        if (!connection) connection = folder.open(false);
        store = std::make_unique<CalendarStore>(CalendarStore::Services{*connection, time, defaults});
        // The store's fetches are finished before the window is built, so its first rows come from
        // loaded data and not from an empty store.
        ASSERT_TRUE(drainFetches(*connection));
        SettingsModel::Services services{defaults, nullptr, &store->reminders(), &appearance, &time};
        services.calendars = store.get();
        services.languageModel = &languageModel;
        // Records the folder instead of opening it, so a click on a privacy button starts no other
        // program and the test can compare the path.
        services.openFolder = [this](const QString& opened) { openedFolders << opened; };
        settings = std::make_unique<SettingsModel>(std::move(services));
        controller = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine, &defaults, &time}, settingsWindowOptions(*settings, about, nullptr));
        // The stored tab decides which page the window shows, so it is written before show(). It
        // also counts as a stored key, which the test of a fresh install has to allow for.
        defaults.setValue(QStringLiteral("settingsTab"), QString::fromLatin1(tab));
        show();
    }
    // Brings changes made on disk into the window: the connection is reset, the store reads the
    // folder again, the fetches are finished, and only then does the window settle. Checking rows
    // before the last step could still find the old ones.
    void reload() {
        connection->reset();
        store->reload();
        ASSERT_TRUE(drainFetches(*connection));
        settleWindow();
    }
    // Goes back to light at the end, so the steps that follow in a test start from the same look
    // as before.
    void bothSchemes(const QString& name) {
        screenshot(name + QStringLiteral("-light"), kShots);
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
        settleWindow();
        screenshot(name + QStringLiteral("-dark"), kShots);
        defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("light"));
        settleWindow();
    }
    // Row names are made of the kind and the identifier: "calendarRow_Fernhollow/p9" by default,
    // "listRow_Fernhollow/team" with the kind "list".
    QQuickItem* row(const QString& identifier, const char* kind = "calendar") const {
        return item(QString::fromLatin1(kind) + QStringLiteral("Row_") + identifier);
    }
    // Passes a missing row on as a null part, so the caller's own check on the part reports it and
    // nothing is looked up in a null item.
    QQuickItem* part(QQuickItem* row, const char* name) const {
        return row ? findItem(row, QString::fromLatin1(name)) : nullptr;
    }
    // The titles of the rows of the account section named `section`
    // ("calendarSection0", "listSection1"), top to bottom: the form's rows
    // stand below the heading, each with its account's place.
    QStringList titlesIn(const QString& section) const {
        if (!item(section)) return {};
        // For "calendarSection1" this leaves "calendar"; the line below then skips that and the 7
        // letters of "Section" and reads the 1 as the account's place.
        const QString rowName = section.left(section.indexOf(QStringLiteral("Section")));
        const int place = section.mid(rowName.size() + 7).toInt();
        QList<QQuickItem*> labels;
        collect(controller->content(), QStringLiteral("calendarTitle"), labels);
        // Labels have the same name in calendar and list rows, so the row has to be found by
        // climbing the parents. A label with no row of the wanted kind above it, or with a row of
        // another account, is dropped.
        labels.removeIf([&](QQuickItem* label) {
            QQuickItem* up = label;
            while (up && !up->objectName().startsWith(rowName + QStringLiteral("Row_"))) up = up->parentItem();
            return !up || up->property("section").toInt() != place;
        });
        // The order of child items says nothing sure about where they stand, so the labels are
        // sorted by their height in the scene, which is comparable across different parents.
        std::sort(labels.begin(), labels.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList titles;
        for (QQuickItem* label : labels) titles << label->property("text").toString();
        return titles;
    }
    // Walks the whole tree below the item and adds the visible matches to the list it is given,
    // which it does not clear. Visibility takes the parents into account, so labels under a hidden
    // item do not count.
    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& into) {
        if (item->objectName() == name && item->isVisible()) into << item;
        for (QQuickItem* child : item->childItems()) collect(child, name, into);
    }
    void expectSpoken(QQuickItem* control, const QString& name, QAccessible::Role role) const {
        ASSERT_TRUE(control) << name.toStdString();
        // Accessibility is switched on before the element is asked for, so the test does not
        // depend on an assistive technology running on the machine.
        QAccessible::setActive(true);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(element) << name.toStdString();
        EXPECT_EQ(element->text(QAccessible::Name), name);
        EXPECT_EQ(element->role(), role) << name.toStdString();
    }

    Appearance appearance{&defaults};
    // Shared with the language model below, so a test can change the availability through this
    // pointer and see the window react. It starts as not set up, which is why the Apple
    // Intelligence switch is dimmed at first.
    std::shared_ptr<model::FakeModelBackend> backend =
        std::make_shared<model::FakeModelBackend>(time, model::Availability::notConfigured);
    model::LanguageModel languageModel{backend};
    AboutPaneModel about{AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                              AppInfo::buildVersion(), AppInfo::rightsNotice()},
                         {}, {}, AboutPaneModel::Services{time}};
    // Declared before the store and the settings model, so those are destroyed first; the window
    // that uses the engine is already gone by then, through TearDown().
    QQmlEngine engine;
    std::unique_ptr<CalendarStore> store;
    std::unique_ptr<SettingsModel> settings;
    QStringList openedFolders;
};

// ---- Calendars -------------------------------------------------------------------------

TEST_F(SettingsStoreViewTest, CalendarsShowsOneSectionPerAccountWithItsSwitches) {
    writeAccounts();
    open("calendars");
    ASSERT_TRUE(item("calendarsPage"));
    EXPECT_TRUE(value("sidebarRow_calendars", "current").toBool());
    // This section exists but is hidden, so its visibility is checked. An account's heading that
    // is not needed is not made at all, hence the plain null check on calendarSection2.
    EXPECT_FALSE(item("calendarAccessSection")->isVisible()) << "access is granted";
    EXPECT_EQ(value("calendarSection0", "header").toString(), QStringLiteral("Fernhollow"));
    EXPECT_EQ(value("calendarSection1", "header").toString(), QStringLiteral("On My Computer"));
    EXPECT_FALSE(item("calendarSection2"));
    EXPECT_EQ(titlesIn(QStringLiteral("calendarSection0")),
              (QStringList{"Project 9", "Project 10", "Public holidays in the Federal Republic of Germany and Austria",
                           "R&D"}))
        << "the store's order, display titles, read-only ones too";
    EXPECT_EQ(titlesIn(QStringLiteral("calendarSection1")), QStringList{"Work"});

    // The label: a 10-wide dot of the calendar's colour, 8 before the title,
    // which is plain text and cut short when it is too long.
    QQuickItem* p9 = row(QStringLiteral("Fernhollow/p9"));
    QQuickItem* dot = part(p9, "calendarDot");
    QQuickItem* title = part(p9, "calendarTitle");
    ASSERT_TRUE(dot && title);
    EXPECT_EQ(dot->width(), 10);
    EXPECT_EQ(dot->height(), 10);
    // The colour written for p9 in writeAccounts(), #34c759, split into its three bytes.
    EXPECT_EQ(dot->property("color").value<QColor>(), QColor(0x34, 0xc7, 0x59));
    // Measured in scene coordinates, from the right edge of the dot to the left edge of the title,
    // since the two need not share a parent.
    EXPECT_EQ(title->mapToScene(QPointF()).x() - dot->mapToScene(QPointF(dot->width(), 0)).x(), 8);
    // Plain text keeps a title from being read as markup, whatever characters a calendar's name
    // contains.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    QQuickItem* longTitle = part(row(QStringLiteral("Fernhollow/holidays")), "calendarTitle");
    ASSERT_TRUE(longTitle);
    EXPECT_EQ(longTitle->property("elide").toInt(), int(Qt::ElideRight));
    QQuickItem* holidaysSwitch = part(row(QStringLiteral("Fernhollow/holidays")), "calendarSwitch");
    ASSERT_TRUE(holidaysSwitch);
    EXPECT_LE(longTitle->mapToScene(QPointF(longTitle->width(), 0)).x(), holidaysSwitch->mapToScene(QPointF()).x())
        << "the title stops before the switch";

    // Every switch is on and speaks the calendar's title.
    for (const char* id : {"Fernhollow/p9", "Fernhollow/p10", "Fernhollow/rd", "Fernhollow/holidays", "Work"}) {
        QQuickItem* toggle = part(row(QString::fromLatin1(id)), "calendarSwitch");
        ASSERT_TRUE(toggle) << id;
        EXPECT_TRUE(toggle->property("checked").toBool()) << id;
    }
    expectSpoken(part(row(QStringLiteral("Fernhollow/rd")), "calendarSwitch"), QStringLiteral("R&D"),
                 QAccessible::CheckBox);
    bothSchemes(QStringLiteral("calendars"));
}

TEST_F(SettingsStoreViewTest, ACalendarSwitchWritesTheHiddenCalendarsAndKeepsItsRow) {
    writeAccounts();
    open("calendars");
    // The pointers to the row and its switch are kept on purpose. Comparing them later shows
    // whether the row was updated in place or replaced by a new one.
    QQuickItem* rd = row(QStringLiteral("Fernhollow/rd"));
    QQuickItem* toggle = part(rd, "calendarSwitch");
    ASSERT_TRUE(toggle);
    click(toggle);
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenCalendarIDs), QStringList{"Fernhollow/rd"});
    EXPECT_EQ(store->hiddenCalendarIDs(), QSet<QString>{QStringLiteral("Fernhollow/rd")});
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_EQ(row(QStringLiteral("Fernhollow/rd")), rd) << "the same row, redrawn";
    screenshot(QStringLiteral("calendars-one-off-light"), kShots);

    // A calendar deleted elsewhere loses its row; the others stay as they were.
    QQuickItem* work = row(QStringLiteral("Work"));
    // Deletes the calendar's folder directly, as another program would; the store learns of it
    // only through the reload() that follows.
    ASSERT_TRUE(QDir(folder.root() + QStringLiteral("/Fernhollow/p10")).removeRecursively());
    reload();
    EXPECT_FALSE(row(QStringLiteral("Fernhollow/p10")));
    EXPECT_EQ(row(QStringLiteral("Work")), work);
    EXPECT_EQ(titlesIn(QStringLiteral("calendarSection0")),
              (QStringList{"Project 9", "Public holidays in the Federal Republic of Germany and Austria", "R&D"}));

    // The same switch as at the start, so this click also relies on the row having survived the
    // reload. Turning the calendar on again leaves an empty list of hidden calendars.
    click(toggle);
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenCalendarIDs), QStringList{});
    EXPECT_TRUE(toggle->property("checked").toBool());
}

TEST_F(SettingsStoreViewTest, CalendarsWithoutAccessShowsOneRowThatOpensThePrivacyFolder) {
    // No store yet: not determined.
    open("calendars");
    EXPECT_TRUE(item("calendarAccessSection")->isVisible());
    EXPECT_EQ(value("calendarAccessRow", "title").toString(), QStringLiteral("Calendar access"));
    EXPECT_EQ(value("calendarPrivacyButton", "text").toString(), QStringLiteral("Open Privacy Settings"));
    EXPECT_FALSE(item("calendarSection0")) << "no accounts";
    expectSpoken(item("calendarPrivacyButton"), QStringLiteral("Open Privacy Settings"), QAccessible::Button);
    bothSchemes(QStringLiteral("calendars-no-access"));
    click("calendarPrivacyButton");
    // The button opens the folder that contains the store folder. The store folder itself does not
    // exist yet, and the next check makes sure that the click did not create it.
    EXPECT_EQ(openedFolders, QStringList{QFileInfo(folder.root()).absolutePath()});
    EXPECT_FALSE(QFileInfo::exists(folder.root())) << "it asks for nothing";

    // Another program makes the store: the tab redraws with its calendars.
    folder.collection(QStringLiteral("Work"), QStringLiteral("events"));
    reload();
    EXPECT_FALSE(item("calendarAccessSection")->isVisible());
    EXPECT_EQ(titlesIn(QStringLiteral("calendarSection0")), QStringList{"Work"});
}

TEST_F(SettingsStoreViewTest, HundredsOfCalendarsMakeOnlyTheRowsInViewAndTheKeyboardReachesEveryOne) {
    // 400 calendars over five accounts, titled "Calendar 1"… in the order
    // written, dealt to the accounts in turn.
    for (int i = 0; i < 400; ++i) {
        // The remainder picks the account and the number is padded to three digits: i = 7 gives
        // "Account 3/cal007", titled "Calendar 8". Each account ends up with 80 calendars.
        folder.collection(QStringLiteral("Account %1/cal%2").arg(i % 5 + 1).arg(i, 3, 10, QLatin1Char('0')),
                          QStringLiteral("events"), QStringLiteral("Calendar %1").arg(i + 1));
    }
    open("calendars");
    QQuickItem* form = item("calendarsForm");
    ASSERT_TRUE(form);
    // The form makes its rows during layout, so the first one may appear a moment after the window
    // does.
    ASSERT_TRUE(waitFor([&] { return row(QStringLiteral("Account 1/cal000")) != nullptr; }));
    const auto rowsAlive = [&] {
        // Collects the rows that exist right now, whether in view or not, from the children of the
        // scrolling content. They are sorted by position because a view that makes and drops rows
        // does not keep its children in order.
        QList<QQuickItem*> rows;
        for (QQuickItem* child : form->property("contentItem").value<QQuickItem*>()->childItems())
            if (child->objectName().startsWith(QStringLiteral("calendarRow_"))) rows << child;
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return rows;
    };
    // A row counts as in view only if the form's visible area contains it entirely; one cut off at
    // an edge does not.
    const auto inView = [&](QQuickItem* target) {
        const QRectF shown = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
        const QRectF at = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return shown.contains(at);
    };
    const auto rowsInView = [&] {
        int count = 0;
        for (QQuickItem* made : rowsAlive()) count += inView(made) ? 1 : 0;
        return count;
    };
    // A screenful, and the view's cache of a few rows on either side.
    const int shown = rowsInView();
    // The limit grows with the window: the rows in view plus up to twice as many around them. With
    // 20 rows in view, 60 may exist, far below 400.
    const qsizetype most = 3 * shown;
    EXPECT_GE(shown, 12) << "the window shows a screenful of rows";
    EXPECT_LE(rowsAlive().size(), most) << "of 400";
    EXPECT_EQ(value("calendarSection0", "header").toString(), QStringLiteral("Account 1"));
    // Account 1 gets i = 0, 5, 10 and so on, and titles count from 1, hence Calendar 1, 6 and 11.
    EXPECT_EQ(titlesIn(QStringLiteral("calendarSection0")).mid(0, 3),
              (QStringList{"Calendar 1", "Calendar 6", "Calendar 11"}));
    // The fifth account's heading lies far below the visible part, so it is not made either.
    EXPECT_FALSE(item("calendarSection4"));
    screenshot(QStringLiteral("calendars-400-top-light"), kShots);

    // At the end of the form: the last account's heading and its rows, the
    // last one in view above the form's bottom margin.
    QMetaObject::invokeMethod(form, "positionViewAtEnd");
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* last = row(QStringLiteral("Account 5/cal399"));
        return last && inView(last);
    }));
    settleWindow();
    EXPECT_EQ(part(row(QStringLiteral("Account 5/cal399")), "calendarTitle")->property("text").toString(),
              QStringLiteral("Calendar 400"));
    // Takes only rows in view that belong to the fifth account, whose place is 4, so the rows kept
    // ready above the view do not get into the list.
    const QStringList lastTitles = [&] {
        QStringList titles;
        for (QQuickItem* made : rowsAlive()) {
            if (inView(made) && made->property("section").toInt() == 4)
                titles << part(made, "calendarTitle")->property("text").toString();
        }
        return titles;
    }();
    ASSERT_GE(lastTitles.size(), 10);
    EXPECT_EQ(lastTitles.last(), QStringLiteral("Calendar 400"));
    EXPECT_LE(rowsAlive().size(), most);
    screenshot(QStringLiteral("calendars-400-end-light"), kShots);
    // Its heading, with its first row (the 321st) scrolled to the top.
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "positionViewAtIndex", Q_ARG(int, 320), Q_ARG(int, 0)));
    // Index 320 is the fifth account's first row, since four accounts of 80 rows come before it;
    // the 0 asks for it at the top of the view. Its heading is made only as the view gets there,
    // hence the wait.
    ASSERT_TRUE(waitFor([&] { return item("calendarSection4") != nullptr; }));
    EXPECT_EQ(value("calendarSection4", "header").toString(), QStringLiteral("Account 5"));
    EXPECT_TRUE(inView(item("calendarSection4")));
    // The fifth account gets i = 4, 9 and so on, which are Calendar 5 and Calendar 10.
    EXPECT_EQ(titlesIn(QStringLiteral("calendarSection4")).mid(0, 2), (QStringList{"Calendar 5", "Calendar 10"}));
    // Two rows earlier than before, so that the picture shows the end of the fourth account and
    // the heading of the fifth together.
    QMetaObject::invokeMethod(form, "positionViewAtIndex", Q_ARG(int, 318), Q_ARG(int, 0));
    settleWindow();
    QTest::qWait(50);
    screenshot(QStringLiteral("calendars-400-accounts-light"), kShots);

    // Tab goes from switch to switch in the list's order, past the rows the
    // window first made, each scrolled into view; Shift+Tab comes back.
    QMetaObject::invokeMethod(form, "positionViewAtBeginning");
    ASSERT_TRUE(waitFor([&] { return row(QStringLiteral("Account 1/cal000")) != nullptr; }));
    part(row(QStringLiteral("Account 1/cal000")), "calendarSwitch")->forceActiveFocus(Qt::TabFocusReason);
    // Climbs from the focused control to the row around it and returns the row's identifier; 12 is
    // the length of "calendarRow_". The result is empty when the focus is outside the calendar
    // rows.
    const auto focusedRow = [&]() -> QString {
        for (QQuickItem* up = controller->window()->activeFocusItem(); up; up = up->parentItem())
            if (up->objectName().startsWith(QStringLiteral("calendarRow_"))) return up->objectName().mid(12);
        return {};
    };
    for (int k = 1; k <= 40; ++k) {
        QTest::keyClick(controller->window(), Qt::Key_Tab);
        settleWindow();
        // Account 1 holds every fifth calendar, so Tab number k lands on 5 * k: cal005 first,
        // cal200 after 40 steps. That is well past the rows made at the start and still within the
        // account's 80.
        ASSERT_EQ(focusedRow(), QStringLiteral("Account 1/cal%1").arg(5 * k, 3, 10, QLatin1Char('0'))) << k;
        EXPECT_TRUE(inView(row(focusedRow()))) << k;
    }
    EXPECT_LE(rowsAlive().size(), most);
    QTest::keyClick(controller->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    settleWindow();
    // One step back from cal200 in the same account is 200 - 5.
    EXPECT_EQ(focusedRow(), QStringLiteral("Account 1/cal195"));
    // Space turns the focused calendar off, by its identifier.
    QTest::keyClick(controller->window(), Qt::Key_Space);
    settleWindow();
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenCalendarIDs), QStringList{"Account 1/cal195"});
}

// ---- Reminders -------------------------------------------------------------------------

TEST_F(SettingsStoreViewTest, RemindersShowsTheSwitchThePickerAndTheListsOfEachAccount) {
    writeAccounts();
    open("reminders");
    ASSERT_TRUE(item("remindersPage"));
    EXPECT_FALSE(item("reminderAccessSection")->isVisible());
    EXPECT_EQ(value("showReminders", "title").toString(), QStringLiteral("Show reminders"));
    EXPECT_EQ(value("showReminders", "detail").toString(),
              QStringLiteral("Reminders appear on the day they’re due. Overdue ones stay under Today."));
    EXPECT_TRUE(value("showRemindersSwitch", "checked").toBool());
    EXPECT_EQ(value("defaultReminderList", "title").toString(), QStringLiteral("New reminders go to"));
    EXPECT_EQ(value("defaultReminderListMenu", "displayText").toString(), QStringLiteral("Reminders’ default"));
    // The two writable lists are Groceries and Reminders. Team is read-only and missing here,
    // although it has a switch below.
    EXPECT_EQ(value("defaultReminderListMenu", "count").toInt(), 4) << "the stand-in, the divider and the two writable";
    EXPECT_EQ(titlesIn(QStringLiteral("listSection0")), (QStringList{"Groceries", "Team"}))
        << "the read-only list among the switches";
    EXPECT_EQ(value("listSection0", "header").toString(), QStringLiteral("Fernhollow"));
    EXPECT_EQ(titlesIn(QStringLiteral("listSection1")), QStringList{"Reminders"});
    expectSpoken(item("showRemindersSwitch"), QStringLiteral("Show reminders"), QAccessible::CheckBox);
    expectSpoken(item("defaultReminderListMenu"), QStringLiteral("New reminders go to"), QAccessible::ComboBox);
    expectSpoken(part(row(QStringLiteral("Fernhollow/team"), "list"), "calendarSwitch"), QStringLiteral("Team"),
                 QAccessible::CheckBox);
    bothSchemes(QStringLiteral("reminders"));

    // The menu open: its entries with the divider that cannot be chosen.
    QQuickItem* menu = item("defaultReminderListMenu");
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(menu->property("popup").value<QObject*>(), "open");
    settleWindow();
    QTest::qWait(200);
    screenshot(QStringLiteral("reminders-menu-light"), kShots);
    // The entries are looked up in the popup's own content, because they are not among the child
    // items of the closed menu control.
    auto* entries = menu->property("popup").value<QObject*>()->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(entries);
    QQuickItem* divider = findItem(entries, QStringLiteral("calendarOption1"));
    ASSERT_TRUE(divider);
    EXPECT_FALSE(divider->property("enabled").toBool());
    EXPECT_TRUE(divider->property("divider").toBool());
    QMetaObject::invokeMethod(menu->property("popup").value<QObject*>(), "close");
    settleWindow();

    // Switching reminders off dims the lists but never the switch or the picker.
    click("showRemindersSwitch");
    EXPECT_EQ(defaults.boolValue(prefs::showReminders), false);
    EXPECT_FALSE(store->reminders().isEnabled());
    EXPECT_FALSE(value("showRemindersSwitch", "checked").toBool());
    EXPECT_TRUE(value("showRemindersSwitch", "enabled").toBool());
    EXPECT_TRUE(value("defaultReminderListMenu", "enabled").toBool());
    QQuickItem* groceries = part(row(QStringLiteral("Fernhollow/groceries"), "list"), "calendarSwitch");
    ASSERT_TRUE(groceries);
    EXPECT_FALSE(groceries->isEnabled());
    // The click goes to the disabled switch on purpose. Checking for a stored value, not for an
    // empty list, also catches a write that would store an empty list.
    click(groceries);
    EXPECT_FALSE(defaults.hasStoredValue(prefs::hiddenReminderListIDs)) << "a dimmed switch cannot be switched";
    bothSchemes(QStringLiteral("reminders-off"));
    click("showRemindersSwitch");
    EXPECT_TRUE(store->reminders().isEnabled());
    // The same item as before reminders were switched off, so the rows were dimmed and woken
    // again, not rebuilt.
    EXPECT_TRUE(groceries->isEnabled());

    // A list's switch writes the hidden lists.
    click(groceries);
    EXPECT_EQ(defaults.stringListValue(prefs::hiddenReminderListIDs), QStringList{"Fernhollow/groceries"});
    EXPECT_FALSE(groceries->property("checked").toBool());
}

TEST_F(SettingsStoreViewTest, TabGoesFromThePickerThroughTheListsSwitchesAndBack) {
    writeAccounts();
    open("reminders");
    ASSERT_TRUE(waitFor([&] { return row(QStringLiteral("Reminders"), "list") != nullptr; }));
    // Names the nearest known control around the focus, and gives an empty text when the focus is
    // on something else, such as the sidebar.
    const auto focused = [&]() -> QString {
        for (QQuickItem* up = controller->window()->activeFocusItem(); up; up = up->parentItem()) {
            const QString name = up->objectName();
            if (name.startsWith(QStringLiteral("listRow_")) || name == QStringLiteral("showRemindersSwitch") ||
                name == QStringLiteral("defaultReminderListMenu"))
                return name;
        }
        return {};
    };
    item("showRemindersSwitch")->forceActiveFocus(Qt::TabFocusReason);
    // The order is that of the form: the picker, then the Fernhollow lists by title, then this
    // computer's list. The read-only Team takes its turn like the others.
    const QStringList forward{"defaultReminderListMenu", "listRow_Fernhollow/groceries", "listRow_Fernhollow/team",
                              "listRow_Reminders"};
    for (const QString& next : forward) {
        QTest::keyClick(controller->window(), Qt::Key_Tab);
        settleWindow();
        EXPECT_EQ(focused(), next);
    }
    // After the last switch the keyboard leaves the form, and comes back.
    QTest::keyClick(controller->window(), Qt::Key_Tab);
    settleWindow();
    EXPECT_EQ(focused(), QString());
    // Tells the focus having moved to another control apart from the focus having been lost;
    // focused() is empty in both cases.
    EXPECT_TRUE(controller->window()->activeFocusItem());
    QTest::keyClick(controller->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    settleWindow();
    EXPECT_EQ(focused(), QStringLiteral("listRow_Reminders"));
    // Starts at the entry before the last, since listRow_Reminders was checked just above.
    // qsizetype is signed, so the countdown can pass 0 and end.
    for (qsizetype i = forward.size() - 2; i >= 0; --i) {
        QTest::keyClick(controller->window(), Qt::Key_Backtab, Qt::ShiftModifier);
        settleWindow();
        EXPECT_EQ(focused(), forward.at(i));
    }
}

TEST_F(SettingsStoreViewTest, ThePickerWritesTheUsersChoiceOnlyAndNeverTheDivider) {
    writeAccounts();
    open("reminders");
    QQuickItem* menu = item("defaultReminderListMenu");
    ASSERT_TRUE(menu);
    // Counts changes to any preference, so it also catches a write to a key other than the one for
    // the default list.
    QSignalSpy writes(&defaults, &Defaults::changed);
    // Sends the signal the menu gives when an entry is chosen, with the divider's index, so the
    // guard behind the menu is tested and not just the divider being disabled.
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 1));
    settleWindow();
    EXPECT_EQ(writes.count(), 0) << "the divider is no choice";
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0);
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Reminders’ default"));

    // Index 2 is the first entry after the divider, Groceries.
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 2));
    settleWindow();
    EXPECT_EQ(defaults.stringValue(prefs::defaultReminderListID), QStringLiteral("Fernhollow/groceries"));
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Groceries"));

    // Renamed elsewhere: the menu shows the new title, and a list added
    // before it moves it down without losing the choice.
    QFile name(folder.root() + QStringLiteral("/Fernhollow/groceries/displayname"));
    ASSERT_TRUE(name.open(QIODevice::WriteOnly | QIODevice::Truncate));
    name.write("Shopping");
    name.close();
    folder.collection(QStringLiteral("Fernhollow/errands"), QStringLiteral("reminders"), QStringLiteral("Errands"));
    reload();
    EXPECT_EQ(menu->property("count").toInt(), 5);
    EXPECT_EQ(menu->property("currentIndex").toInt(), 4);
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Shopping"));
    ASSERT_TRUE(QDir(folder.root() + QStringLiteral("/Fernhollow/errands")).removeRecursively());
    reload();

    // The chosen list made read-only elsewhere: no entry shows, nothing is written.
    writes.clear();
    folder.setReadOnly(QStringLiteral("Fernhollow/groceries"));
    reload();
    EXPECT_EQ(menu->property("count").toInt(), 3);
    EXPECT_EQ(menu->property("currentIndex").toInt(), -1);
    EXPECT_EQ(menu->property("displayText").toString(), QString());
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(defaults.stringValue(prefs::defaultReminderListID), QStringLiteral("Fernhollow/groceries"));
}

TEST_F(SettingsStoreViewTest, EachReminderAccessStateShowsItsRow) {
    // Not determined: "Allow Access" makes the store and shows the lists.
    open("reminders");
    EXPECT_TRUE(item("reminderAccessSection")->isVisible());
    EXPECT_FALSE(item("remindersSection")->isVisible());
    EXPECT_EQ(value("reminderAccessRow", "title").toString(), QStringLiteral("Show reminders"));
    EXPECT_EQ(value("reminderAccessRow", "detail").toString(),
              QStringLiteral("See reminders that are due alongside your events, and add them by typing."));
    EXPECT_EQ(value("reminderAccessButton", "text").toString(), QStringLiteral("Allow Access"));
    expectSpoken(item("reminderAccessButton"), QStringLiteral("Allow Access"), QAccessible::Button);
    bothSchemes(QStringLiteral("reminders-not-determined"));
    click("reminderAccessButton");
    // Access is granted some time after the click, so the test waits for the store's own state
    // before it looks at the window.
    ASSERT_TRUE(waitFor([&] { return store->reminders().access() == CalendarAccess::granted; }));
    settleWindow();
    EXPECT_FALSE(item("reminderAccessSection")->isVisible());
    EXPECT_TRUE(item("remindersSection")->isVisible());
    // The form makes the rows that came with access at its next layout.
    ASSERT_TRUE(waitFor([&] { return item("listSection0") != nullptr; }));
    // The new store holds one list on this computer. With no other account before it, its section
    // is the first one.
    EXPECT_EQ(titlesIn(QStringLiteral("listSection0")), QStringList{"Reminders"});
    EXPECT_TRUE(QFileInfo(folder.root() + QStringLiteral("/Reminders")).isDir());

    // Denied: where to turn it back on.
    controller.reset();
    settleWindow();
    folder.loseAccess();
    // Makes open() connect anew; otherwise it would go on with the connection made while access
    // was still granted.
    connection.reset();
    open("reminders");
    EXPECT_EQ(value("reminderAccessRow", "title").toString(), QStringLiteral("Reminders access is off"));
    EXPECT_EQ(value("reminderAccessRow", "detail").toString(),
              QStringLiteral("Turn on Quillet in Privacy & Security > Reminders."));
    EXPECT_EQ(value("reminderAccessButton", "text").toString(), QStringLiteral("Open Privacy Settings"));
    EXPECT_FALSE(item("listSection0"));
    bothSchemes(QStringLiteral("reminders-denied"));
    click("reminderAccessButton");
    // The list collects folders over the whole test, so a single entry also shows that the earlier
    // "Allow Access" click opened none.
    EXPECT_EQ(openedFolders, QStringList{QFileInfo(folder.root()).absolutePath()});
}

// ---- New Events ------------------------------------------------------------------------

TEST_F(SettingsStoreViewTest, NewEventsOnAFreshInstallAndWhatItsControlsWrite) {
    writeAccounts();
    // Taken before the window opens. It already holds the colour scheme stored in SetUp(), and the
    // line below adds the tab that open() writes itself.
    QStringList storedBefore = defaults.storedKeys();
    storedBefore << QStringLiteral("settingsTab");  // the tab the window opens on
    storedBefore.sort();
    // Compares the names of the stored keys, sorted so that their order does not matter. The
    // values are not part of it.
    const auto stored = [&] {
        QStringList keys = defaults.storedKeys();
        keys.sort();
        return keys;
    };
    open("newEvents");
    ASSERT_TRUE(item("newEventsPage"));
    EXPECT_EQ(value("defaultCalendar", "title").toString(), QStringLiteral("Calendar"));
    EXPECT_EQ(value("defaultCalendarMenu", "displayText").toString(), QStringLiteral("Calendar’s default"));
    // The four are Project 9, Project 10, R&D and Work; the read-only holidays calendar is left
    // out.
    EXPECT_EQ(value("defaultCalendarMenu", "count").toInt(), 6) << "the stand-in, the divider and four writable";
    EXPECT_EQ(value("defaultDuration", "title").toString(), QStringLiteral("Length when not given"));
    EXPECT_EQ(value("defaultDurationMenu", "displayText").toString(), QStringLiteral("1 hour"));
    EXPECT_EQ(value("defaultDurationMenu", "count").toInt(), 6);
    EXPECT_EQ(value("useAppleIntelligence", "title").toString(), QStringLiteral("Use Apple Intelligence"));
    EXPECT_EQ(value("useAppleIntelligence", "detail").toString(),
              QStringLiteral("Turn on Apple Intelligence in System Settings to use it here."));
    // The switch shows the preference even while it is dimmed, so being on does not mean that the
    // model is in use.
    EXPECT_TRUE(value("useAppleIntelligenceSwitch", "checked").toBool()) << "the stored value";
    EXPECT_FALSE(value("useAppleIntelligenceSwitch", "enabled").toBool()) << "the model is not set up";
    expectSpoken(item("defaultCalendarMenu"), QStringLiteral("Calendar"), QAccessible::ComboBox);
    expectSpoken(item("defaultDurationMenu"), QStringLiteral("Length when not given"), QAccessible::ComboBox);
    expectSpoken(item("useAppleIntelligenceSwitch"), QStringLiteral("Use Apple Intelligence"), QAccessible::CheckBox);
    EXPECT_EQ(stored(), storedBefore) << "showing writes nothing";
    bothSchemes(QStringLiteral("new-events"));

    click("useAppleIntelligenceSwitch");
    EXPECT_EQ(stored(), storedBefore) << "a dimmed switch keeps the stored value";

    // The model becomes available: the switch wakes up and says what it does.
    backend->setAvailability(model::Availability::available);
    settleWindow();
    EXPECT_TRUE(value("useAppleIntelligenceSwitch", "enabled").toBool());
    EXPECT_EQ(value("useAppleIntelligence", "detail").toString(),
              QStringLiteral("Understands titles, places, calendars and alerts in what you type. Runs on this Mac."));
    click("useAppleIntelligenceSwitch");
    EXPECT_EQ(defaults.boolValue(prefs::useAppleIntelligence), false);
    bothSchemes(QStringLiteral("new-events-model"));

    // The menus write the user's choices.
    QMetaObject::invokeMethod(item("defaultDurationMenu"), "activated", Q_ARG(int, 4));
    // Index 4 is the fifth of the six lengths and is stored in minutes, while the menu shows it in
    // hours.
    EXPECT_EQ(defaults.intValue(prefs::defaultDurationMinutes), 90);
    EXPECT_EQ(value("defaultDurationMenu", "displayText").toString(), QStringLiteral("1.5 hours"));
    QMetaObject::invokeMethod(item("defaultCalendarMenu"), "activated", Q_ARG(int, 3));
    EXPECT_EQ(defaults.stringValue(prefs::defaultCalendarID), QStringLiteral("Fernhollow/p10"));
    EXPECT_EQ(value("defaultCalendarMenu", "displayText").toString(), QStringLiteral("Project 10"));
    // The store answers with the new default without a reload, so it reads the preference the menu
    // has just written.
    EXPECT_EQ(store->defaultCalendar()->identifier, QStringLiteral("Fernhollow/p10"));
}

TEST_F(SettingsStoreViewTest, NewEventsShowsNoChoiceForWhatItDoesNotOffer) {
    writeAccounts();
    // Both values are stored before the window opens and neither is on offer: 25 minutes is not
    // among the lengths, and the holidays calendar is read-only.
    defaults.setValue(prefs::defaultDurationMinutes, 25);
    defaults.setValue(prefs::defaultCalendarID, QStringLiteral("Fernhollow/holidays"));
    open("newEvents");
    EXPECT_EQ(value("defaultDurationMenu", "currentIndex").toInt(), -1);
    EXPECT_EQ(value("defaultDurationMenu", "displayText").toString(), QString());
    EXPECT_EQ(value("defaultCalendarMenu", "currentIndex").toInt(), -1) << "a read-only calendar is no choice";
    EXPECT_EQ(value("defaultCalendarMenu", "displayText").toString(), QString());
    // Showing no entry must not replace what is stored: both values are still there after the tab
    // was shown.
    EXPECT_EQ(defaults.intValue(prefs::defaultDurationMinutes), 25);
    EXPECT_EQ(defaults.stringValue(prefs::defaultCalendarID), QStringLiteral("Fernhollow/holidays"));
}

}  // namespace
}  // namespace quillet::test
