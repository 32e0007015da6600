// What the draft's card and the calendar picker show, and the panel
// menu's items and commands.


#include "calendar/PreferenceDefaults.h"
#include "quickentry/CalendarPickerModel.h"
#include "quickentry/DraftPreviewModel.h"
#include "quickentry/PanelMenuModel.h"
#include "quickentry/QuickEntryModelTestFixture.h"

namespace quillet::test {
namespace {

// The two colours differ, so a label or marker that takes the wrong collection's colour is
// noticed.
const QColor kWorkColor(0xff, 0x95, 0x00);
const QColor kRemindersColor(0x34, 0xc7, 0x59);

// Adds the draft's card and the calendar picker to the quick-entry fixture. Both are attached to
// the same QuickEntryModel, so one change of text or target can be checked in either.
class QuickEntryCardTest : public QuickEntryModelTest {
protected:
    void SetUp() override {
        QuickEntryModelTest::SetUp();
        // The colours are written before reopen, and the card and picker are attached after it, so
        // that they follow the model in use from then on. A test that calls reopen itself has to
        // attach the one it checks again.
        folder.setColor(kWork, kWorkColor.name().toUtf8());
        folder.setColor(kReminders, kRemindersColor.name().toUtf8());
        reopen();
        preview.setModelObject(model.get());
        picker.setModelObject(model.get());
    }
    void TearDown() override {
        // Both are members of this class and live on past the base TearDown, so they let go of the
        // model first.
        preview.setModelObject(nullptr);
        picker.setModelObject(nullptr);
        QuickEntryModelTest::TearDown();
    }

    static QStringList titles(const QList<CalendarChoice>& choices) {
        QStringList out;
        for (const CalendarChoice& c : choices) out << c.title;
        return out;
    }

    DraftPreviewModel preview;
    CalendarPickerModel picker;
};

// ---- the calendar picker ----

TEST_F(QuickEntryCardTest, PickerListsCalendarsThenReminderListsWithTheirColours) {
    EXPECT_EQ(titles(picker.calendarEntries()), (QStringList{"Calendar", "Work & Play"}));
    EXPECT_EQ(titles(picker.listEntries()), QStringList{"Reminders"});
    EXPECT_EQ(picker.calendarEntries().at(1).color, kWorkColor);
    EXPECT_EQ(picker.listEntries().at(0).color, kRemindersColor);

    // The same entries come in two forms: sections nest their entries, while rows is one flat list
    // in which a header stands before its entries and "kind" tells the two apart.
    const QVariantList sections = picker.sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].toMap().value("title").toString(), QStringLiteral("Calendars"));
    EXPECT_EQ(sections[1].toMap().value("title").toString(), QStringLiteral("Reminders"));
    EXPECT_EQ(sections[1].toMap().value("entries").toList().at(0).toMap().value("id").toString(), kReminders);
    EXPECT_EQ(picker.toolTip(), QStringLiteral("Choose calendar or reminder list"));

    QStringList rows;
    for (const QVariant& row : picker.rows()) {
        rows << row.toMap().value("kind").toString() + QLatin1Char(':') + row.toMap().value("title").toString();
    }
    EXPECT_EQ(rows, (QStringList{"header:Calendars", "entry:Calendar", "entry:Work & Play", "header:Reminders",
                                 "entry:Reminders"}));
}

TEST_F(QuickEntryCardTest, WithoutReminderListsOnlyCalendarsAreOffered) {
    // A read-only list is not offered as a target. With no list left, its section goes too, and
    // the tool tip speaks of calendars only.
    folder.setReadOnly(kReminders);
    reopen();
    picker.setModelObject(model.get());
    EXPECT_EQ(picker.sections().size(), 1);
    EXPECT_FALSE(picker.hasLists());
    EXPECT_EQ(picker.toolTip(), QStringLiteral("Choose calendar"));
}

// A picked target comes first, then the default for the draft's kind, so a picked calendar wins
// even over "remind me". A picked id that no longer exists does not fall back to the default
// collection: the label is a plain word chosen by the draft's kind, without a colour.
TEST_F(QuickEntryCardTest, PickerLabelFollowsTheTarget) {
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> override;
        QString title;
        QColor color;  // invalid: the secondary colour
    };
    const QList<Case> cases{
        {"no draft: the default calendar", {}, std::nullopt, "Calendar", QColor(store::kDefaultCollectionColor)},
        {"event draft: the default calendar", "Lunch Fri 1pm", std::nullopt, "Calendar",
         QColor(store::kDefaultCollectionColor)},
        {"reminder draft: the default list", "remind me to call Mum", std::nullopt, "Reminders", kRemindersColor},
        {"a picked calendar wins over a reminder draft", "remind me to call Mum", kWork, "Work & Play", kWorkColor},
        {"a picked list wins over an event draft", "Lunch Fri 1pm", kReminders, "Reminders", kRemindersColor},
        {"a vanished calendar: plain Calendar", "Lunch Fri 1pm", QStringLiteral("gone"), "Calendar", QColor()},
        {"a vanished target of a reminder draft", "remind me to call Mum", QStringLiteral("gone"), "Reminders",
         QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setText(c.text);
        model->setCalendarOverrideID(c.override);
        EXPECT_EQ(picker.labelTitle(), c.title);
        EXPECT_EQ(picker.labelColor(), c.color);
        // Back to no text and no pick, so the next row does not inherit this one's target.
        model->setText(QString());
        model->setCalendarOverrideID(std::nullopt);
    }
}

TEST_F(QuickEntryCardTest, TheLabelFollowsADefaultCalendarChosenInTheSettingsAtOnce) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    ASSERT_EQ(picker.labelTitle(), QStringLiteral("Calendar"));
    QSignalSpy changed(&picker, &CalendarPickerModel::changed);
    // Only the setting changes here, while text and draft stay as they are. Following the draft
    // alone would leave the old label and colour standing.
    defaults.setValue(prefs::defaultCalendarID, kWork);
    EXPECT_EQ(picker.labelTitle(), QStringLiteral("Work & Play")) << "the draft is the same, its target is not";
    EXPECT_EQ(picker.labelColor(), kWorkColor);
    EXPECT_EQ(preview.markerColor(), kWorkColor);
    // How often the change is signalled is left open; one signal is enough for a view to read the
    // label again.
    EXPECT_GE(changed.count(), 1);
    defaults.remove(prefs::defaultCalendarID);
    EXPECT_EQ(picker.labelTitle(), QStringLiteral("Calendar"));
}

TEST_F(QuickEntryCardTest, ChoosingOnlyRecordsTheTarget) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // Kept for comparison: the choice lives in calendarOverrideID, apart from the draft. Choosing
    // a list must not rewrite the event draft into a reminder, and so must not announce a new
    // draft either.
    const std::optional<EventDraft> before = model->draft();
    QSignalSpy draftChanged(model.get(), &QuickEntryModel::draftChanged);
    QSignalSpy changed(&picker, &CalendarPickerModel::changed);
    picker.choose(kReminders);
    EXPECT_EQ(model->calendarOverrideID(), kReminders);
    EXPECT_EQ(model->draft(), before) << "the draft is not touched";
    EXPECT_EQ(draftChanged.count(), 0);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(picker.selectedID(), kReminders);
}

// Unlike the section for reminder lists, the one for calendars stays when it is empty. The label
// falls back to the plain word, and the invalid colour leaves the choice of colour to the view.
TEST_F(QuickEntryCardTest, WithoutWritableCalendarsTheLabelIsPlain) {
    folder.setReadOnly(kCalendar);
    folder.setReadOnly(kWork);
    reopen();
    picker.setModelObject(model.get());
    EXPECT_TRUE(picker.calendarEntries().isEmpty());
    EXPECT_EQ(picker.sections().at(0).toMap().value("entries").toList().size(), 0);
    EXPECT_EQ(picker.labelTitle(), QStringLiteral("Calendar"));
    EXPECT_FALSE(picker.labelColor().isValid());
}

// ---- the draft's card ----

TEST_F(QuickEntryCardTest, CardShowsTheDraftAsAnEventOrAsAReminder) {
    EXPECT_FALSE(preview.hasDraft());
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    EXPECT_TRUE(preview.hasDraft());
    EXPECT_EQ(preview.title(), QStringLiteral("Lunch"));
    EXPECT_FALSE(preview.isReminder());
    // U+00B7 is the middle dot, U+202F the narrow no-break space before PM and U+2013 the en dash.
    // Plain look-alikes in their place would make the comparison fail.
    EXPECT_EQ(preview.dateText(), QStringLiteral("Fri, Mar 13 \u00B7 1:00\u202FPM\u20132:00\u202FPM"));
    EXPECT_EQ(preview.markerColor(), QColor(store::kDefaultCollectionColor));

    // Sent to a list, the same draft reads as a reminder in the list's colour.
    model->setCalendarOverrideID(kReminders);
    EXPECT_TRUE(preview.isReminder());
    // A reminder has a moment and no end, so 2:00 PM is left out although the draft still holds
    // it.
    EXPECT_EQ(preview.dateText(), QStringLiteral("Fri, Mar 13 \u00B7 1:00\u202FPM"));
    EXPECT_EQ(preview.markerColor(), kRemindersColor);

    // An unknown target leaves the draft as its text made it, here an event, and gives no colour.
    model->setCalendarOverrideID(QStringLiteral("gone"));
    EXPECT_FALSE(preview.isReminder());
    EXPECT_FALSE(preview.markerColor().isValid()) << "the view shows the accent colour";
}

// The resolver gives an undated draft a start all the same, the next whole hour. The card must not
// show that time as if the user had asked for it.
TEST_F(QuickEntryCardTest, AnUndatedReminderReadsNoDate) {
    model->setText(QStringLiteral("remind me to call Mum"));
    EXPECT_TRUE(preview.isReminder());
    EXPECT_FALSE(preview.title().isEmpty());
    EXPECT_EQ(preview.dateText(), QStringLiteral("No date"));
    EXPECT_EQ(preview.markerColor(), kRemindersColor);
}

TEST_F(QuickEntryCardTest, LocationAndAlertComeWithTheModelsAnswer) {
    useModel();
    // Queued before the text is set, so that the reply is there when the model is asked.
    backend->enqueue(model::FakeModelBackend::reply(
        R"({"title":"Lunch","location":"Café Blau","startTime":"13:00","date":"2026-03-13","isAllDay":false,)"
        R"("calendar":"","alertMinutesBefore":15})"));
    model->setText(QStringLiteral("Lunch at Café Blau Fri 1pm, remind me 15 min before"));
    // The parser alone gives no location, so "at Café Blau" shows up only once the model has
    // answered.
    EXPECT_EQ(preview.location(), QString());
    advance(400ms);
    // The polling moves the time on by 10 ms a turn until the model is no longer thinking; the
    // texts checked below depend on its answer.
    ASSERT_TRUE(waitFor([&] {
        advance(10ms);
        return !model->isThinking();
    }));
    EXPECT_EQ(preview.location(), QStringLiteral("Café Blau"));
    EXPECT_EQ(preview.alertText(), QStringLiteral("Alert 15 min before"));

    // Title, date, location and alert are joined with commas. For the reminder further down, the
    // end time and the alert drop out of the name as they do from the card, and no empty part is
    // left between commas.
    EXPECT_EQ(preview.accessibleName(),
              QStringLiteral("Lunch, Fri, Mar 13 \u00B7 1:00\u202FPM\u20132:00\u202FPM, Café Blau, Alert 15 min before"));
    EXPECT_EQ(preview.accessibleDescription(), QStringLiteral("Event"));

    model->setCalendarOverrideID(kReminders);
    EXPECT_EQ(preview.alertText(), QString()) << "a reminder has no alert row";
    EXPECT_EQ(preview.location(), QStringLiteral("Café Blau"));
    EXPECT_EQ(preview.accessibleName(), QStringLiteral("Lunch, Fri, Mar 13 \u00B7 1:00\u202FPM, Café Blau"))
        << "it reads what the card shows";
    EXPECT_EQ(preview.accessibleDescription(), QStringLiteral("Reminder"));
}

// Emptying the text removes the draft but not the card's texts, so a card on its way out does not
// go blank. Whether there is a draft has to be asked of hasDraft, not read from the title.
TEST_F(QuickEntryCardTest, TheLastDraftsTextsStayWhileTheCardLeaves) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    model->setText(QString());
    EXPECT_FALSE(preview.hasDraft());
    EXPECT_EQ(preview.title(), QStringLiteral("Lunch"));
}

// ---- the panel menu ----

// The command set as the menu sees it: a version property and the commands.
class FakeCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString pendingUpdateVersion MEMBER version NOTIFY pendingUpdateVersionChanged)
public:
    QString version;
    QStringList calls;
    // Announces the new version to the menu. Writing the field directly sends no signal, which
    // will do only before the menu is given the commands.
    void setVersion(const QString& v) {
        version = v;
        emit pendingUpdateVersionChanged();
    }
    // Q_INVOKABLE makes these callable by name. The menu knows this class only as a QObject, so
    // the names must match the ones it calls.
    Q_INVOKABLE void openSettings() { calls << "openSettings"; }
    Q_INVOKABLE void openAbout() { calls << "openAbout"; }
    Q_INVOKABLE void openCalendarApp() { calls << "openCalendarApp"; }
    Q_INVOKABLE void quit() { calls << "quit"; }
    Q_INVOKABLE void installUpdate() { calls << "installUpdate"; }
signals:
    void pendingUpdateVersionChanged();
};

// A separator is written as three dashes, so its place can be compared along with the titles; the
// size of the list counts it too.
QStringList menuTitles(const PanelMenuModel& menu) {
    QStringList out;
    for (const QVariant& item : menu.items()) {
        const QVariantMap map = item.toMap();
        out << (map.value("kind") == "separator" ? QStringLiteral("---") : map.value("title").toString());
    }
    return out;
}

// The version text is the switch. Empty, there are four items and the plain tool tip; "2.1" puts
// the update and a separator in front, which makes six.
TEST(PanelMenuModel, ItemsWithAndWithoutAWaitingUpdate) {
    FakeCommands commands;
    PanelMenuModel menu;
    menu.setCommands(&commands);
    EXPECT_EQ(menuTitles(menu), (QStringList{"Open Calendar", "Settings\u2026", "---", "Quit Quillet"}));
    EXPECT_EQ(menu.toolTip(), QStringLiteral("More"));
    EXPECT_FALSE(menu.hasWaitingUpdate());

    QSignalSpy changed(&menu, &PanelMenuModel::changed);
    commands.setVersion(QStringLiteral("2.1"));
    // Exactly one signal is expected for one change of version, and it must come without calling
    // setCommands again.
    EXPECT_EQ(changed.count(), 1) << "followed as it changes";
    EXPECT_EQ(menuTitles(menu), (QStringList{"Update to Quillet 2.1\u2026", "---", "Open Calendar", "Settings\u2026",
                                             "---", "Quit Quillet"}));
    EXPECT_EQ(menu.toolTip(), QStringLiteral("More, including an update"));
    EXPECT_TRUE(menu.hasWaitingUpdate());

    commands.setVersion(QString());
    EXPECT_EQ(menuTitles(menu).size(), 4);
}

TEST(PanelMenuModel, ItemsCallTheirCommands) {
    FakeCommands commands;
    commands.version = QStringLiteral("2.1");
    PanelMenuModel menu;
    menu.setCommands(&commands);
    // Six actions give four calls: a separator and an unknown name do nothing, and the others are
    // logged in the order of the triggers.
    for (const QString action : {"update", "openCalendar", "settings", "quit", "separator", "nonsense"}) {
        menu.trigger(action);
    }
    EXPECT_EQ(commands.calls, (QStringList{"installUpdate", "openCalendarApp", "openSettings", "quit"}));

    // Without commands a trigger is ignored, so the count stays at four calls. The version 2.1
    // goes with them, so the update entry and its separator leave the menu and four items remain.
    menu.setCommands(nullptr);
    menu.trigger(QStringLiteral("quit"));
    EXPECT_EQ(commands.calls.size(), 4);
    EXPECT_EQ(menuTitles(menu).size(), 4);
}

}  // namespace
}  // namespace quillet::test

#include "QuickEntryCardModelsTest.moc"
