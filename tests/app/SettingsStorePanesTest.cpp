// The store tabs' models over an app model on a real store folder: the
// Calendars tab's accounts and switches (what a switch writes and what the
// agenda then shows), the Reminders tab's access states, switch, picker and
// lists, and the New Events tab's calendar picker, lengths and model switch,
// each following the stores as they reload.

#include "app/model/AppModelFixture.h"
#include "calendar/PreferenceDefaults.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"
#include "settings/CalendarGroupModel.h"
#include "settings/CalendarListModel.h"
#include "settings/CalendarPicker.h"
#include "settings/CalendarSwitchModel.h"
#include "settings/CalendarsSettings.h"
#include "settings/NewEventsSettings.h"
#include "settings/RemindersSettings.h"
#include "settings/SettingsModel.h"

#include <QDir>
#include <QSignalSpy>

namespace quillet::test {
namespace {

// Both keys are turned into QString here because storedList takes its key as one.
const QString kHidden = QString(prefs::hiddenCalendarIDs);
const QString kHiddenLists = QString(prefs::hiddenReminderListIDs);

// An account's title and its calendars' identifiers and titles, as a pane's
// groups show them.
struct Shown {
    QString title;
    QStringList rows;  // "identifier|title|on" or "identifier|title|off"
    // The defaulted comparison covers the title and then the rows in order, so one EXPECT_EQ on a
    // QList<Shown> also fails when accounts or calendars come in the wrong order.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this overload by the argument's namespace and prints a failed comparison as
// "Alpha: Alpha/rd|R&D|on" instead of as raw bytes.
void PrintTo(const Shown& shown, std::ostream* os) {
    *os << shown.title.toStdString() << ": " << shown.rows.join(", ").toStdString();
}

// Flattens the nested models for comparison: the title is read through its role, as a view would
// read it, and the rows come from each group's own list. Colours are left out, so a test that
// cares about one has to ask for ColorRole itself.
QList<Shown> shown(const CalendarGroupModel& groups) {
    QList<Shown> out;
    for (int i = 0; i < groups.count(); ++i) {
        Shown group{groups.data(groups.index(i), CalendarGroupModel::TitleRole).toString(), {}};
        for (const CalendarListModel::Row& row : groups.calendars(i)->rows()) {
            group.rows << QStringLiteral("%1|%2|%3").arg(row.identifier, row.title, row.shown ? "on" : "off");
        }
        out << group;
    }
    return out;
}

QStringList entries(const CalendarPicker& picker) {
    QStringList out;
    for (const CalendarListModel::Row& row : picker.options()->rows()) {
        out << (row.kind == CalendarListModel::Kind::divider ? QStringLiteral("—") : row.identifier + u'|' + row.title);
    }
    return out;
}

// Each test arranges the folder first, then calls makeModel() and after it makeSettings(), since
// the settings take pointers into the model's store. Changes made to the folder later need
// storeChangedElsewhere() before the panes are checked.
class SettingsStorePanesTest : public AppModelTest {
protected:
    // Stops short of makeModel(), so that a test can still add collections, take away access or
    // delete the folder before the model first reads it.
    void SetUp() override {
        AppModelTest::SetUp();
        folder.writeEvent(work, {"gym", "Gym", berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)});
    }

    // Another program changed the tree: the connection reads it afresh.
    void storeChangedElsewhere() {
        // The arrow calls the connection's own reset and keeps the object in place, so the running
        // model goes on with it. The access tests write connection.reset() with a dot, which acts
        // on the pointer instead.
        connection->reset();
        settleStore();
    }

    // Needs makeModel() first, because it dereferences the model at once. The returned reference,
    // and the panes a test takes from it, last until the settings member is reset or replaced.
    SettingsModel& makeSettings() {
        SettingsModel::Services services{defaults, nullptr, &model->store().reminders()};
        services.calendars = &model->store();
        services.languageModel = &languageModel;
        // Records the path in place of opening a file manager, so a test can check which folder
        // was asked for.
        services.openFolder = [this](const QString& folder) { openedFolders << folder; };
        settings = std::make_unique<SettingsModel>(std::move(services));
        return *settings;
    }

    // Gathers all-day and timed events alike and sorts them, so a test compares which events are
    // in the agenda and not where they stand.
    QStringList eventTitles() const {
        QStringList titles;
        for (const AgendaDay& day : model->agendaDays()) {
            for (const AgendaEvent& event : day.allDay()) titles << event.title();
            for (const AgendaEvent& event : day.events) titles << event.title();
        }
        titles.sort();
        return titles;
    }
    // Keeps the agenda's order, unlike eventTitles(), so a comparison with several titles would
    // depend on it.
    QStringList reminderTitles() const {
        QStringList titles;
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaReminder& r : day.reminders) titles << r.title;
        return titles;
    }
    // An absent key and a stored empty list both come back as an empty list, so a check against
    // QStringList{} cannot tell them apart. The result is sorted so that the order in which
    // identifiers were written does not matter.
    QStringList storedList(const QString& key) const {
        QStringList list = defaults.stringListValue(key).value_or(QStringList());
        list.sort();
        return list;
    }

    // Has to stay above languageModel, whose initializer reads it: members are initialized in the
    // order they are declared. Tests keep this handle to change the availability behind the
    // language model's back.
    std::shared_ptr<model::FakeModelBackend> backend =
        std::make_shared<model::FakeModelBackend>(time, model::Availability::available);
    model::LanguageModel languageModel{backend};
    // Declared after languageModel and so destroyed before it; the base fixture's model goes later
    // still. The settings hold pointers to both, so this order keeps those pointers valid for as
    // long as the settings exist.
    std::unique_ptr<SettingsModel> settings;
    QStringList openedFolders;
};

// ---- Calendars -------------------------------------------------------------------------

TEST_F(SettingsStorePanesTest, CalendarsListsEveryAccountInTheStoresOrderWithDisplayTitles) {
    // Two accounts besides this computer's, titles out of order on disk.
    folder.collection(QStringLiteral("Zeta/p10"), QStringLiteral("events"), QStringLiteral("Project 10"));
    // By plain character order "Project 10" would come before "Project 9", as '1' is less than
    // '9'. The expected rows have 9 before 10, so the number is compared as a number.
    folder.collection(QStringLiteral("Zeta/p9"), QStringLiteral("events"), QStringLiteral("Project 9"));
    // The ampersand is written in escaped form here and has to reach the pane as "R&D".
    folder.collection(QStringLiteral("Alpha/rd"), QStringLiteral("events"), QStringLiteral("R&amp;D"));
    // A reminder list inside an account that also has a calendar: Alpha must still show one row.
    folder.collection(QStringLiteral("Alpha/lists"), QStringLiteral("reminders"), QStringLiteral("Errands"));
    folder.setColor(QStringLiteral("Alpha/rd"), "#ff9500");
    makeModel();
    CalendarsSettings& pane = *makeSettings().calendarsPane();

    EXPECT_EQ(pane.access(), QStringLiteral("granted"));
    EXPECT_FALSE(pane.showsAccessRow());
    // An identifier is the collection's path below the store's root. A collection directly under
    // the root, such as Work, belongs to "On My Computer", which takes its place by title between
    // Alpha and Zeta instead of coming first.
    const QList<Shown> expected{
        {QStringLiteral("Alpha"), {QStringLiteral("Alpha/rd|R&D|on")}},
        {QStringLiteral("On My Computer"), {QStringLiteral("Work|Work|on")}},
        {QStringLiteral("Zeta"), {QStringLiteral("Zeta/p9|Project 9|on"), QStringLiteral("Zeta/p10|Project 10|on")}},
    };
    EXPECT_EQ(shown(*pane.groups()), expected) << "no reminder list among the calendars";
    EXPECT_EQ(pane.groups()->calendars(0)->data(pane.groups()->calendars(0)->index(0), CalendarListModel::ColorRole)
                  .value<QColor>(),
              QColor(0xff, 0x95, 0x00));
}

TEST_F(SettingsStorePanesTest, ASwitchWritesTheHiddenCalendarsAndTheAgendaFollows) {
    folder.collection(QStringLiteral("Home/family"), QStringLiteral("events"), QStringLiteral("Family"));
    folder.writeEvent(QStringLiteral("Home/family"),
                      {"dinner", "Dinner", berlin(2026, 3, 10, 19), berlin(2026, 3, 10, 21)});
    makeModel();
    CalendarsSettings& pane = *makeSettings().calendarsPane();
    ASSERT_EQ(eventTitles(), (QStringList{"Dinner", "Gym"}));
    // Group 0 is the Home account, which sorts before "On My Computer". The spies below watch this
    // inner list, not the list of groups.
    CalendarListModel* family = pane.groups()->calendars(0);
    ASSERT_EQ(family->rows().first().identifier, QStringLiteral("Home/family"));
    QSignalSpy reset(family, &QAbstractItemModel::modelReset);
    QSignalSpy removed(family, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(family, &QAbstractItemModel::dataChanged);

    pane.setShown(QStringLiteral("Home/family"), false);
    EXPECT_EQ(storedList(kHidden), QStringList{"Home/family"});
    // The preference is checked right after the switch, but the agenda is given time to follow,
    // hence the wait.
    EXPECT_TRUE(waitFor([&] { return eventTitles() == QStringList{"Gym"}; })) << eventTitles().join(", ").toStdString();
    EXPECT_FALSE(family->rows().first().shown);
    EXPECT_EQ(changed.count(), 1) << "the one row is redrawn";
    EXPECT_EQ(reset.count() + removed.count(), 0) << "not the whole list";

    // A calendar of the other account too: both identifiers are written.
    pane.setShown(QStringLiteral("Work"), false);
    EXPECT_EQ(storedList(kHidden), (QStringList{"Home/family", "Work"}));
    EXPECT_TRUE(waitFor([&] { return eventTitles().isEmpty(); }));

    pane.setShown(QStringLiteral("Home/family"), true);
    EXPECT_EQ(storedList(kHidden), QStringList{"Work"});
    EXPECT_TRUE(waitFor([&] { return eventTitles() == QStringList{"Dinner"}; }));
    EXPECT_TRUE(family->rows().first().shown);
    // A switch to what it already is writes again all the same.
    defaults.remove(kHidden);
    // The key was just removed, yet "Work" is back in the list afterwards. So the set that is
    // written does not come from the preference, and the write is not skipped when the switch
    // already has that value.
    pane.setShown(QStringLiteral("Home/family"), true);
    EXPECT_EQ(storedList(kHidden), QStringList{"Work"});
}

TEST_F(SettingsStorePanesTest, CalendarsFollowsTheStoreAsItReloadsRowByRow) {
    // No title is given, so the folder's name serves as the title, as "New|New|on" shows below.
    folder.collection(QStringLiteral("Old"), QStringLiteral("events"));
    makeModel();
    CalendarsSettings& pane = *makeSettings().calendarsPane();
    CalendarListModel* computer = pane.groups()->calendars(0);
    ASSERT_EQ(computer->count(), 2);
    // A persistent index follows its row through inserts and removals but turns invalid on a model
    // reset, so it shows whether the reload changed the list row by row.
    const QPersistentModelIndex work = computer->index(1);
    ASSERT_EQ(work.data(CalendarListModel::IdentifierRole).toString(), QStringLiteral("Work"));
    // Hidden before it is deleted, so that the test can see what becomes of the identifier of a
    // calendar that is gone.
    pane.setShown(QStringLiteral("Old"), false);
    QSignalSpy reset(computer, &QAbstractItemModel::modelReset);

    // Another program deletes one calendar and adds another.
    ASSERT_TRUE(QDir(folder.root() + QStringLiteral("/Old")).removeRecursively());
    folder.collection(QStringLiteral("New"), QStringLiteral("events"));
    storeChangedElsewhere();
    EXPECT_EQ(shown(*pane.groups()), (QList<Shown>{{QStringLiteral("On My Computer"),
                                                     {QStringLiteral("New|New|on"), QStringLiteral("Work|Work|on")}}}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(work.isValid()) << "the row that stayed is the same row";
    // Work was row 1 below Old. Old goes and New also sorts before Work, so it ends on row 1
    // again.
    EXPECT_EQ(work.row(), 1);
    EXPECT_EQ(storedList(kHidden), QStringList{"Old"}) << "the deleted calendar's identifier may stay";

    // The set changed by someone else shows too.
    model->store().setHiddenCalendarIDs({QStringLiteral("Work")});
    // Set on the store without going through the pane; the row has to change all the same, because
    // the list follows the store's set.
    EXPECT_FALSE(computer->rows().at(1).shown);
}

TEST_F(SettingsStorePanesTest, TheListOfAllSwitchesFollowsTheAccountsRowByRow) {
    // The folder names and titles are chosen so that the two orders differ: the later Alpha/c has
    // the title A0 and must come first, which an order by identifier would put last.
    folder.collection(QStringLiteral("Alpha/a"), QStringLiteral("events"), QStringLiteral("A1"));
    folder.collection(QStringLiteral("Alpha/b"), QStringLiteral("events"), QStringLiteral("A2"));
    makeModel();
    CalendarsSettings& pane = *makeSettings().calendarsPane();
    // The same calendars as in the groups, but as one flat list in which each row carries its
    // account's place and title and whether it is at an edge of its section.
    CalendarSwitchModel& switches = *pane.groups()->switches();
    // identifier, title, account's place and title, opens or closes its section
    const auto rows = [&] {
        QStringList out;
        for (const CalendarSwitchModel::Row& row : switches.rows()) {
            // Each arg call fills the lowest markers still open: the first takes %1 and %2, the
            // second %3, the third %4 to %6. Reordering the calls would put the values in the
            // wrong places.
            out << QStringLiteral("%1|%2|%3 %4|%5%6")
                       .arg(row.calendar.identifier, row.calendar.title)
                       .arg(row.section)
                       .arg(row.sectionTitle, row.first ? "first" : "", row.last ? "last" : "");
        }
        return out;
    };
    // Work is alone in its section, so it both opens and closes it and reads "firstlast".
    EXPECT_EQ(rows(), (QStringList{"Alpha/a|A1|0 Alpha|first", "Alpha/b|A2|0 Alpha|last",
                                   "Work|Work|1 On My Computer|firstlast"}));
    EXPECT_EQ(switches.data(switches.index(2), CalendarSwitchModel::SectionTitleRole).toString(),
              QStringLiteral("On My Computer"));
    const QPersistentModelIndex work = switches.index(2);
    QSignalSpy reset(&switches, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&switches, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&switches, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&switches, &QAbstractItemModel::dataChanged);

    // One calendar added before the first, one deleted: the rows around
    // them learn that they now open or close the section.
    folder.collection(QStringLiteral("Alpha/c"), QStringLiteral("events"), QStringLiteral("A0"));
    ASSERT_TRUE(QDir(folder.root() + QStringLiteral("/Alpha/b")).removeRecursively());
    storeChangedElsewhere();
    EXPECT_EQ(rows(), (QStringList{"Alpha/c|A0|0 Alpha|first", "Alpha/a|A1|0 Alpha|last",
                                   "Work|Work|1 On My Computer|firstlast"}));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    // Alpha/a was first and is now last, so its row is redrawn. Alpha/c arrives with its edge
    // already set and counts as an insert, and Work keeps its values, so neither adds a change.
    EXPECT_EQ(changed.count(), 1) << "Alpha/a, which now closes its section";
    EXPECT_TRUE(work.isValid());
    // One row came and one went above Work, so it is on row 2 as before.
    EXPECT_EQ(work.row(), 2);

    // A switch redraws its row alone.
    changed.clear();
    // The spy was cleared just before, as its count runs on from the reload; the one change
    // counted below is this switch's alone.
    pane.setShown(QStringLiteral("Work"), false);
    EXPECT_FALSE(switches.rows().at(2).calendar.shown);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(SettingsStorePanesTest, CalendarsWithoutAccessShowsTheAccessRowThatOpensThePrivacyFolder) {
    const struct {
        const char* state;
        // Returns void because ASSERT_TRUE needs that. A failed assertion inside it leaves this
        // function but not the test, so the pass goes on.
        std::function<void(StoreFolder&)> arrange;
        bool granted;  // "Open Privacy Settings" opens the store, else the folder above it
    } cases[] = {
        {"notDetermined", [](StoreFolder& f) { ASSERT_TRUE(QDir(f.root()).removeRecursively()); }, false},
        {"denied", [](StoreFolder& f) { f.loseAccess(); }, false},
        {"granted", [](StoreFolder&) {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The folder is put into its state before the model is made, so that the pane's first
        // reading already finds it that way.
        c.arrange(folder);
        connection.reset();
        makeModel();
        CalendarsSettings& pane = *makeSettings().calendarsPane();
        EXPECT_EQ(pane.access(), QString::fromLatin1(c.state));
        EXPECT_EQ(pane.showsAccessRow(), !c.granted);
        // When access is granted there is one group, "On My Computer" with Work; the reminder list
        // does not make a group here.
        EXPECT_EQ(pane.groups()->count(), c.granted ? 1 : 0);
        openedFolders.clear();
        pane.openPrivacySettings();
        // absolutePath() gives the directory that contains the store: for a root of /a/store it is
        // /a. That one can still be opened when the store is not there or cannot be read.
        const QString opened = c.granted ? folder.root() : QFileInfo(folder.root()).absolutePath();
        EXPECT_EQ(openedFolders, QStringList{opened});
        EXPECT_EQ(pane.access(), QString::fromLatin1(c.state)) << "nothing is asked";
        // The settings go before the model, because they point into its store.
        settings.reset();
        model.reset();
        folder.restoreAccess();
        // The first pass deleted the whole tree, so Work is made again; without it the "granted"
        // pass would find no group. The gym event is not written again, and nothing here reads it.
        folder.collection(work, QStringLiteral("events"));
    }
}

TEST_F(SettingsStorePanesTest, AnAccessAnswerRedrawsTheCalendars) {
    ASSERT_TRUE(QDir(folder.root()).removeRecursively());
    makeModel();
    CalendarsSettings& pane = *makeSettings().calendarsPane();
    QSignalSpy access(&pane, &CalendarsSettings::accessChanged);
    ASSERT_TRUE(pane.showsAccessRow());
    bool answered = false;
    // The answer comes through the callback, so the test waits for the flag before it looks at the
    // pane.
    model->store().requestAccess([&] { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_FALSE(pane.showsAccessRow());
    EXPECT_GE(access.count(), 1);
    // Work went with the deleted tree. The store made by the request starts with a calendar of its
    // own, which is the one row expected.
    EXPECT_EQ(shown(*pane.groups()),
              (QList<Shown>{{QStringLiteral("On My Computer"), {QStringLiteral("Calendar|Calendar|on")}}}));
}

// ---- Reminders -------------------------------------------------------------------------

TEST_F(SettingsStorePanesTest, RemindersShowsItsListsAndOffersTheWritableOnesForNewReminders) {
    folder.collection(QStringLiteral("Shared/groceries"), QStringLiteral("reminders"), QStringLiteral("Groceries"));
    folder.collection(QStringLiteral("Shared/team"), QStringLiteral("reminders"), QStringLiteral("Team"));
    folder.setReadOnly(QStringLiteral("Shared/team"));
    makeModel();
    RemindersSettings& pane = *makeSettings().remindersPane();
    EXPECT_EQ(pane.access(), QStringLiteral("granted"));
    EXPECT_TRUE(pane.accessTitle().isEmpty());
    EXPECT_TRUE(pane.showsReminders());
    EXPECT_EQ(shown(*pane.groups()),
              (QList<Shown>{{QStringLiteral("On My Computer"), {QStringLiteral("Reminders|Reminders|on")}},
                            {QStringLiteral("Shared"),
                             {QStringLiteral("Shared/groceries|Groceries|on"), QStringLiteral("Shared/team|Team|on")}}}))
        << "the read-only list among the switches";
    // The picker orders the lists by title across the accounts: Groceries of Shared comes before
    // Reminders, although the switches above show "On My Computer" first.
    EXPECT_EQ(entries(*pane.defaultList()),
              (QStringList{"|Reminders’ default", "—", "Shared/groceries|Groceries", "Reminders|Reminders"}))
        << "but not among the choices";
    EXPECT_EQ(pane.defaultList()->selection(), QString()) << "a fresh install: the stand-in";

    // A list's switch writes the hidden lists through the store.
    pane.setListShown(QStringLiteral("Shared/team"), false);
    EXPECT_EQ(storedList(kHiddenLists), QStringList{"Shared/team"});
    EXPECT_EQ(shown(*pane.groups()).at(1).rows.at(1), QStringLiteral("Shared/team|Team|off"));
    pane.setListShown(QStringLiteral("Shared/team"), true);
    EXPECT_EQ(storedList(kHiddenLists), QStringList{});

    // Choosing a list stores it; the read-only one, the divider and a list
    // that is not there are no choices.
    EXPECT_TRUE(pane.defaultList()->choose(QStringLiteral("Shared/groceries")));
    EXPECT_EQ(defaults.stringValue(prefs::defaultReminderListID), QStringLiteral("Shared/groceries"));
    EXPECT_EQ(model->store().reminders().defaultList()->identifier, QStringLiteral("Shared/groceries"));
    // The invalid QVariant stands for the divider and 3 for a value that is not a string; the
    // other two are the read-only list and an identifier no list has.
    for (const QVariant& refused : {QVariant(QStringLiteral("Shared/team")), QVariant(), QVariant(QStringLiteral("Gone")),
                                     QVariant(3)}) {
        EXPECT_FALSE(pane.defaultList()->choose(refused)) << refused.toString().toStdString();
    }
    EXPECT_EQ(defaults.stringValue(prefs::defaultReminderListID), QStringLiteral("Shared/groceries"));
    EXPECT_TRUE(pane.defaultList()->choose(QString()));
    EXPECT_EQ(defaults.stringValue(prefs::defaultReminderListID), QString());
}

TEST_F(SettingsStorePanesTest, ShowRemindersDropsAndBringsBackTheRemindersAtOnce) {
    folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
    makeModel();
    RemindersSettings& pane = *makeSettings().remindersPane();
    ASSERT_EQ(reminderTitles(), QStringList{"Send the invoice"});
    QSignalSpy shownChanged(&pane, &RemindersSettings::showsRemindersChanged);

    pane.setShowsReminders(false);
    EXPECT_TRUE(reminderTitles().isEmpty());
    EXPECT_FALSE(pane.showsReminders());
    EXPECT_FALSE(settings->switches().value(QString(prefs::showReminders)).toBool()) << "one switch, the store's";
    EXPECT_EQ(defaults.boolValue(prefs::showReminders), false);
    pane.setShowsReminders(true);
    // Turning the switch off empties the agenda before the call returns, but turning it on may
    // need a new read, so this direction waits.
    EXPECT_TRUE(waitFor([&] { return reminderTitles() == QStringList{"Send the invoice"}; }));
    // One signal for each of the two changes; a repeated signal for the same value would fail
    // here.
    EXPECT_EQ(shownChanged.count(), 2);
    // The General tab's switch is the same one.
    settings->setSwitch(QString(prefs::showReminders), false);
    EXPECT_FALSE(pane.showsReminders());
}

TEST_F(SettingsStorePanesTest, AStoredListThatIsNoLongerWritableSelectsNothingAndStays) {
    folder.collection(QStringLiteral("Errands"), QStringLiteral("reminders"));
    defaults.setValue(prefs::defaultReminderListID, QStringLiteral("Errands"));
    makeModel();
    RemindersSettings& pane = *makeSettings().remindersPane();
    ASSERT_TRUE(entries(*pane.defaultList()).contains(QStringLiteral("Errands|Errands")));
    // Created after the preference was stored, so it counts just what the reload writes.
    QSignalSpy writes(&defaults, &Defaults::changed);

    folder.setReadOnly(QStringLiteral("Errands"));
    storeChangedElsewhere();
    EXPECT_FALSE(entries(*pane.defaultList()).contains(QStringLiteral("Errands|Errands")));
    EXPECT_EQ(pane.defaultList()->selection(), QStringLiteral("Errands")) << "no entry has it: nothing shows";
    EXPECT_EQ(defaults.stringValue(prefs::defaultReminderListID), QStringLiteral("Errands"));
    EXPECT_EQ(writes.count(), 0) << "never rewritten";
    EXPECT_EQ(model->store().reminders().defaultList()->identifier, QStringLiteral("Reminders"))
        << "new reminders go to the store's fallback";
}

TEST_F(SettingsStorePanesTest, EachReminderAccessStateHasItsRow) {
    const struct {
        const char* state;
        std::function<void(StoreFolder&)> arrange;
        const char* title;
        const char* detail;
        const char* button;
    } cases[] = {
        {"notDetermined", [](StoreFolder& f) { ASSERT_TRUE(QDir(f.root()).removeRecursively()); },
         "Show reminders", "See reminders that are due alongside your events, and add them by typing.", "Allow Access"},
        {"denied", [](StoreFolder& f) { f.loseAccess(); }, "Reminders access is off",
         "Turn on Quillet in Privacy & Security > Reminders.", "Open Privacy Settings"},
        {"granted", [](StoreFolder&) {}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange(folder);
        connection.reset();
        makeModel();
        RemindersSettings& pane = *makeSettings().remindersPane();
        EXPECT_EQ(pane.access(), QString::fromLatin1(c.state));
        EXPECT_EQ(pane.accessTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(pane.accessDetail(), QString::fromUtf8(c.detail));
        EXPECT_EQ(pane.accessButton(), QString::fromUtf8(c.button));
        // Tests the title's first character: an empty title is the "granted" case, with one group,
        // and any text means an access row and no lists.
        EXPECT_EQ(pane.groups()->count(), *c.title ? 0 : 1);
        // The button is pressed in this state alone. With no folder there, the same action makes
        // the store, which the next test covers.
        if (std::string(c.state) == "denied") {
            pane.accessAction();
            EXPECT_EQ(openedFolders, QStringList{QFileInfo(folder.root()).absolutePath()});
            EXPECT_EQ(pane.access(), QStringLiteral("denied")) << "nothing is asked";
        }
        settings.reset();
        model.reset();
        folder.restoreAccess();
        // Both collections are made again, because the first pass deleted the root with everything
        // in it and the "granted" pass needs the reminder list.
        folder.collection(work, QStringLiteral("events"));
        folder.collection(lists, QStringLiteral("reminders"));
    }
}

TEST_F(SettingsStorePanesTest, AllowAccessOnAMissingStoreMakesItAndShowsTheLists) {
    ASSERT_TRUE(QDir(folder.root()).removeRecursively());
    makeModel();
    RemindersSettings& pane = *makeSettings().remindersPane();
    ASSERT_EQ(pane.access(), QStringLiteral("notDetermined"));
    QSignalSpy access(&pane, &RemindersSettings::accessChanged);

    // What the action does depends on the state: here it asks for access, which makes the folder,
    // while in the denied state it opens the privacy folder. That is why openedFolders must stay
    // empty.
    pane.accessAction();
    ASSERT_TRUE(waitFor([&] { return pane.access() == QStringLiteral("granted"); }));
    EXPECT_TRUE(QFileInfo(folder.root() + QStringLiteral("/Reminders")).isDir());
    EXPECT_TRUE(QFileInfo(folder.root() + QStringLiteral("/Calendar")).isDir());
    EXPECT_TRUE(pane.accessTitle().isEmpty());
    EXPECT_GE(access.count(), 1);
    EXPECT_EQ(shown(*pane.groups()),
              (QList<Shown>{{QStringLiteral("On My Computer"), {QStringLiteral("Reminders|Reminders|on")}}}));
    EXPECT_EQ(entries(*pane.defaultList()), (QStringList{"|Reminders’ default", "—", "Reminders|Reminders"}));
    EXPECT_TRUE(openedFolders.isEmpty());
    // The same store holds the calendars: the Calendars tab shows them too.
    CalendarsSettings& calendars = *settings->calendarsPane();
    EXPECT_TRUE(waitFor([&] { return calendars.access() == QStringLiteral("granted"); }));
    EXPECT_EQ(shown(*calendars.groups()),
              (QList<Shown>{{QStringLiteral("On My Computer"), {QStringLiteral("Calendar|Calendar|on")}}}));
}

// ---- New Events ------------------------------------------------------------------------

TEST_F(SettingsStorePanesTest, NewEventsOffersTheWritableCalendarsAndNewEventsGoToTheChosenOne) {
    folder.collection(QStringLiteral("Home"), QStringLiteral("events"));
    folder.collection(QStringLiteral("Holidays"), QStringLiteral("events"));
    folder.setReadOnly(QStringLiteral("Holidays"));
    makeModel();
    NewEventsSettings& pane = *makeSettings().newEventsPane();
    // The same picker object is used before and after the reload, so it has to update its options
    // in place.
    CalendarPicker& picker = *pane.defaultCalendar();
    EXPECT_EQ(entries(picker), (QStringList{"|Calendar’s default", "—", "Home|Home", "Work|Work"}));
    EXPECT_EQ(picker.selection(), QString());

    EXPECT_TRUE(picker.choose(QStringLiteral("Home")));
    EXPECT_EQ(defaults.stringValue(prefs::defaultCalendarID), QStringLiteral("Home"));
    EXPECT_EQ(model->store().defaultCalendar()->identifier, QStringLiteral("Home")) << "taken at once";
    EXPECT_FALSE(picker.choose(QStringLiteral("Holidays")));
    EXPECT_FALSE(picker.choose(QVariant()));

    // The chosen calendar deleted: the preference stays, nothing shows, and
    // new events go to the store's fallback.
    QSignalSpy writes(&defaults, &Defaults::changed);
    ASSERT_TRUE(QDir(folder.root() + QStringLiteral("/Home")).removeRecursively());
    storeChangedElsewhere();
    EXPECT_EQ(entries(picker), (QStringList{"|Calendar’s default", "—", "Work|Work"}));
    EXPECT_EQ(picker.selection(), QStringLiteral("Home"));
    EXPECT_EQ(writes.count(), 0);
    // Work is the one writable calendar left, as Holidays is read-only.
    EXPECT_EQ(model->store().defaultCalendar()->identifier, QStringLiteral("Work"));
}

TEST_F(SettingsStorePanesTest, TheLengthPickerLeavesALengthThatIsNoChoice) {
    makeModel();
    NewEventsSettings& pane = *makeSettings().newEventsPane();
    // The test has stored no length, so 60 comes from the registered default.
    EXPECT_EQ(pane.defaultDuration(), 60) << "registered";
    QSignalSpy changed(&pane, &NewEventsSettings::defaultDurationChanged);
    EXPECT_TRUE(pane.chooseDuration(90));
    EXPECT_EQ(defaults.intValue(prefs::defaultDurationMinutes), 90);
    EXPECT_EQ(pane.defaultDuration(), 90);
    EXPECT_EQ(changed.count(), 1);
    // 90 is refused because it is already the current length, 20 because it is not offered, 45.5
    // because it is not a whole number; the last two are not numbers at all.
    for (const QVariant& refused : {QVariant(90), QVariant(20), QVariant(45.5), QVariant(QStringLiteral("x")), QVariant()})
        EXPECT_FALSE(pane.chooseDuration(refused)) << refused.toString().toStdString();
    // Written straight to the preferences, past the picker's check. Reading it must neither round
    // it to an offered length nor write it back.
    defaults.setValue(prefs::defaultDurationMinutes, 25);
    EXPECT_EQ(pane.defaultDuration(), 25) << "shown as stored: no choice has it";
    EXPECT_EQ(defaults.intValue(prefs::defaultDurationMinutes), 25);
}

TEST_F(SettingsStorePanesTest, TheModelSwitchKeepsItsValueWhileTheModelIsUnavailable) {
    makeModel();
    NewEventsSettings& pane = *makeSettings().newEventsPane();
    EXPECT_TRUE(pane.modelAvailable());
    EXPECT_TRUE(pane.usesModel());
    EXPECT_TRUE(pane.setUsesModel(false));
    EXPECT_EQ(defaults.boolValue(prefs::useAppleIntelligence), false);

    QSignalSpy availability(&pane, &NewEventsSettings::modelAvailabilityChanged);
    backend->setAvailability(model::Availability::notReady);
    EXPECT_EQ(availability.count(), 1) << "redrawn as the availability changes";
    EXPECT_FALSE(pane.modelAvailable());
    EXPECT_EQ(pane.modelFootnote(), QStringLiteral("Apple Intelligence is still downloading."));
    // Refused while the model is not ready, and the false return says so. The earlier false stays
    // in the preferences, so the user's choice is still there when the model can be used again.
    EXPECT_FALSE(pane.setUsesModel(true));
    EXPECT_EQ(defaults.boolValue(prefs::useAppleIntelligence), false) << "the stored value stays";
    EXPECT_FALSE(pane.usesModel());
}

}  // namespace
}  // namespace quillet::test
