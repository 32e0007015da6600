// The quick-entry field's key routing, focus requests and Clear, over a
// real quick-entry model and store and a host that records what the keys
// asked of the agenda.

#include "quickentry/FakeQuickEntryHost.h"
#include "quickentry/QuickEntryField.h"
#include "quickentry/QuickEntryModelTestFixture.h"

namespace quillet::test {
namespace {

using Row = FakeQuickEntryHost::Row;

// One key press: the key, Ctrl held, an auto-repeat.
struct Press {
    // The key table fills these by position, so Press{Qt::Key_Up, false, true} is an auto-repeated
    // Up without Ctrl.
    int key;
    bool ctrl = false;
    bool repeat = false;
};

const Press up{Qt::Key_Up};
const Press down{Qt::Key_Down};
const Press escape{Qt::Key_Escape};
const Press enter{Qt::Key_Return};
const Press ctrlEnter{Qt::Key_Return, true};

// Serves failure messages only. Keys without a name of their own, such as A and Tab in the table,
// share the word "key", so the message also prints the index of the press.
std::string keyName(const Press& p) {
    std::string name;
    if (p.ctrl) name += "Ctrl+";
    switch (p.key) {
    case Qt::Key_Up: name += "Up"; break;
    case Qt::Key_Down: name += "Down"; break;
    case Qt::Key_Escape: name += "Escape"; break;
    case Qt::Key_Return: name += "Return"; break;
    case Qt::Key_Enter: name += "Enter"; break;
    default: name += "key"; break;
    }
    if (p.repeat) name += "(repeat)";
    return name;
}

// Puts a field on top of the model that the base fixture builds. The host holds the model and the
// field reaches the model through the host, so a key press can act on either one: host->calls
// shows what went to the host, the model's text and day hint show the rest.
class QuickEntryFieldTest : public QuickEntryModelTest {
protected:
    // The base goes first, because the host is built with the model it creates.
    void SetUp() override {
        QuickEntryModelTest::SetUp();
        host = std::make_unique<FakeQuickEntryHost>(model.get());
        field.setHostObject(host.get());
    }
    // Undone in the reverse order. The field is a member and lives on after TearDown, so it lets
    // go of the host before the host is destroyed, and the host goes before the base takes down
    // the model.
    void TearDown() override {
        field.setHostObject(nullptr);
        host.reset();
        QuickEntryModelTest::TearDown();
    }

    // Gives back what handleKey reports: true when the key was consumed, false when it is left to
    // the text field.
    bool press(const Press& p) {
        return field.handleKey(p.key, p.ctrl ? int(Qt::ControlModifier) : int(Qt::NoModifier), p.repeat);
    }

    std::unique_ptr<FakeQuickEntryHost> host;
    QuickEntryField field;
};

// One case of the key table: the state before, the keys, and for each key
// whether it was consumed; then the host's calls and the text after.
struct KeyCase {
    // The cases fill these fields by position, so a new field belongs at the end or every row
    // needs a change. Rows may stop early: one that ends at textAfter expects no day hint
    // afterwards.
    const char* name;
    QString text;
    Row row = Row::none;
    bool pendingDeletion = false;
    bool dayHint = false;
    bool composing = false;
    QList<Press> keys;
    QList<bool> consumed;
    QStringList calls;
    QString textAfter;
    bool dayHintAfter = false;
};

const QString kLink = QStringLiteral("https://zoom.us/j/123456");

// In the escape ladder six presses give four host calls. The other two presses clear the text and
// the day hint, which live in the model and so leave no entry in calls. The last two both ask for
// the panel to close, since with nothing left to undo each Escape repeats that request.
const QList<KeyCase>& keyCases() {
    static const QList<KeyCase> cases{
        {"down moves the highlight while the field is empty", {}, Row::none, false, false, false,
         {down, down}, {true, true}, {"moveHighlight(1)", "moveHighlight(1)"}, {}},
        {"up moves it back, repeats too", {}, Row::event, false, false, false,
         {up, Press{Qt::Key_Up, false, true}}, {true, true}, {"moveHighlight(-1)", "moveHighlight(-1)"}, {}},
        {"with text the arrows move the caret", QStringLiteral("Lunch"), Row::none, false, false, false,
         {up, down}, {false, false}, {}, QStringLiteral("Lunch")},
        {"a single space is text", QStringLiteral(" "), Row::none, false, false, false,
         {down}, {false}, {}, QStringLiteral(" ")},
        {"escape steps back one level per press", QStringLiteral("Lunch"), Row::event, true, true, false,
         {escape}, {true}, {"withdrawDeletion"}, QStringLiteral("Lunch"), true},
        {"the second escape clears the text", QStringLiteral("Lunch"), Row::event, true, true, false,
         {escape, escape}, {true, true}, {"withdrawDeletion"}, {}, true},
        {"the whole escape ladder", QStringLiteral("Lunch"), Row::event, true, true, false,
         {escape, escape, escape, escape, escape, escape}, {true, true, true, true, true, true},
         {"withdrawDeletion", "clearHighlight", "dismissPanel", "dismissPanel"}, {}, false},
        {"escape with nothing to undo closes the panel", {}, Row::none, false, false, false,
         {escape}, {true}, {"dismissPanel"}, {}},
        {"return with an empty field and no highlight is not taken", {}, Row::none, false, false, false,
         {enter}, {false}, {}, {}},
        {"return on the overdue group folds it", {}, Row::overdueGroup, false, false, false,
         {enter}, {true}, {"toggleOverdueReminders"}, {}},
        {"return ticks a reminder, again unticks it", {}, Row::reminder, false, false, false,
         {enter, enter}, {true, true}, {"setCompleted(r1,true)", "setCompleted(r1,false)"}, {}},
        {"return opens an event", {}, Row::event, false, false, false,
         {enter}, {true}, {"open(e1)"}, {}},
        {"ctrl+return on an event without a link opens it", {}, Row::event, false, false, false,
         {ctrlEnter}, {true}, {"open(e1)"}, {}},
        {"return on a meeting opens it", {}, Row::meeting, false, false, false,
         {enter}, {true}, {"open(e1)"}, {}},
        {"ctrl+return on a meeting joins it", {}, Row::meeting, false, false, false,
         {ctrlEnter}, {true},
         {"markMeetingHandled(e1)", "dismissPanel", QStringLiteral("openMeetingLink(%1)").arg(kLink)}, {}},
        {"keypad enter acts as return", {}, Row::event, false, false, false,
         {Press{Qt::Key_Enter}}, {true}, {"open(e1)"}, {}},
        {"a repeated return goes to the text field", {}, Row::event, false, false, false,
         {Press{Qt::Key_Return, false, true}}, {false}, {}, {}},
        {"other keys go to the text field", {}, Row::event, false, false, false,
         {Press{Qt::Key_A}, Press{Qt::Key_Tab}}, {false, false}, {}, {}},
        // While an input method composes, every key belongs to it.
        {"composing: escape keeps the text and the panel", QStringLiteral("Lunch"), Row::event, true, true, true,
         {escape, escape, escape}, {false, false, false}, {}, QStringLiteral("Lunch"), true},
        {"composing: the arrows stay in the composition", {}, Row::event, false, false, true,
         {up, down}, {false, false}, {}, {}},
        {"composing: return commits the composition only", {}, Row::meeting, false, false, true,
         {enter, ctrlEnter}, {false, false}, {}, {}},
    };
    return cases;
}

// All cases run on one fixture, so each starts by setting the text, row, pending deletion, day
// hint and composing state anew. State added to the host or the field needs a reset here too, or a
// case would depend on those before it.
TEST_F(QuickEntryFieldTest, KeyTable) {
    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.name);
        host->calls.clear();
        // The reminder case expects true and then false from two presses of Return, so it has to
        // start with nothing recorded as completed.
        host->completed.clear();
        model->setText(c.text);
        host->row = c.row;
        host->pendingDeletion = c.pendingDeletion;
        model->clearDayHint();
        // prepare sets the day hint. The text is set again afterwards, so that the case starts
        // from its own text whatever prepare did to the line.
        if (c.dayHint) {
            model->prepare(berlin(2026, 3, 12), false);
            model->setText(c.text);
        }
        field.setComposing(c.composing);
        // The loop uses one index for both lists, so a shorter consumed list would be read past
        // its end. A mismatch ends the whole test, not just this case.
        ASSERT_EQ(c.keys.size(), c.consumed.size());
        for (qsizetype i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(press(c.keys[i]), c.consumed[i]) << "key " << i << ": " << keyName(c.keys[i]);
        }
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(model->text(), c.textAfter);
        EXPECT_EQ(model->dayHint().has_value(), c.dayHintAfter);
        field.setComposing(false);
    }
}

// Return works in two halves: handleKey answers at once, and the commit reveals the new event
// later. The fixture's clock stands at Tuesday 10 March 2026, so "Fri 1pm" is 13 March at 13:00.
TEST_F(QuickEntryFieldTest, ReturnAddsTheTypedLineAndRevealsIt) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    EXPECT_TRUE(press(enter)) << "consumed at once, before the commit ends";
    ASSERT_TRUE(waitFor([&] {
        // Work that is due on the fake clock runs in each round of the wait, so the commit can go
        // on while the store does its part.
        time.runDue();
        return host->revealed.has_value();
    }));
    EXPECT_EQ(host->calls, QStringList{"reveal(Lunch)"});
    EXPECT_EQ(model->text(), QString()) << "the commit clears the line";
    // Read back from the store folder, so the event was really saved and not merely reported to
    // the host.
    const std::optional<store::StoreEvent> added = eventOnDisk(host->revealed->eventIdentifier);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->title(), QStringLiteral("Lunch"));
    EXPECT_EQ(added->start(), berlin(2026, 3, 13, 13));
}

// The row is an event on purpose: with an empty field the same key would open it. Spaces count as
// text for the routing but hold nothing to add, so the key is consumed and neither an event nor an
// error results.
TEST_F(QuickEntryFieldTest, ReturnOnSpacesIsTakenAndAddsNothing) {
    model->setText(QStringLiteral("   "));
    host->row = Row::event;
    EXPECT_TRUE(press(enter));
    // Gives a late host call or error time to show up; without it the checks for nothing could
    // pass too early.
    settle();
    EXPECT_EQ(host->calls, QStringList()) << "spaces are text: no row is opened";
    EXPECT_EQ(model->text(), QStringLiteral("   "));
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->confirmation());
}

TEST_F(QuickEntryFieldTest, AFailedAdditionLeavesTheLineAndRevealsNothing) {
    model->setText(QStringLiteral("Lunch Fri 1pm"));
    // No calendar has this identifier, so the parse succeeds and the save is what fails.
    model->setCalendarOverrideID(QStringLiteral("gone"));
    EXPECT_TRUE(press(enter));
    ASSERT_TRUE(waitFor([&] {
        time.runDue();
        // A failed commit reveals nothing, so the end of isCommitting is what the wait can look
        // for.
        return !model->isCommitting();
    }));
    settle();
    EXPECT_EQ(host->calls, QStringList());
    EXPECT_EQ(model->text(), QStringLiteral("Lunch Fri 1pm"));
    EXPECT_TRUE(model->errorMessage());
}

// Stands for the text field: counts the select-all requests it receives.
class SelectAllTarget : public QObject {
    Q_OBJECT
public:
    int selected = 0;
public slots:
    // Being a slot, it can be invoked by name through the meta-object. That needs the moc include
    // at the end of the file, because the class is defined in a source file.
    void selectAll() { ++selected; }
};

// The signal comes within the call, while the select-all waits in the event queue, so the test
// checks the count both before and after events are processed.
TEST_F(QuickEntryFieldTest, FocusRequestsFocusAtOnceAndSelectAllOnALaterTurn) {
    SelectAllTarget textField;
    field.setTextField(&textField);
    QSignalSpy focus(&field, &QuickEntryField::focusRequested);

    field.appear();
    EXPECT_EQ(focus.count(), 1) << "the view's first appearance";
    EXPECT_EQ(textField.selected, 0) << "not in the same turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(textField.selected, 1);

    host->requestFocus();
    host->requestFocus();
    // One from appear and two from the requests. Two requests in the same turn are not merged, and
    // both select-alls arrive as well, which makes three of each.
    EXPECT_EQ(focus.count(), 3) << "every change of the counter";
    QCoreApplication::processEvents();
    EXPECT_EQ(textField.selected, 3);
}

TEST_F(QuickEntryFieldTest, ClearEmptiesTheTextOnly) {
    // With true, prepare also leaves a calendar override, which the test needs in order to see
    // that clear keeps it.
    model->prepare(berlin(2026, 3, 12), true);
    const std::optional<QString> list = model->calendarOverrideID();
    ASSERT_TRUE(list);
    QSignalSpy hasText(&field, &QuickEntryField::hasTextChanged);
    model->setText(QStringLiteral("Call Mum"));
    EXPECT_TRUE(field.hasText());
    field.clear();
    EXPECT_EQ(model->text(), QString());
    EXPECT_FALSE(field.hasText());
    // One change when the text arrives and one when it is cleared. The spy starts after prepare,
    // so nothing from there is counted.
    EXPECT_EQ(hasText.count(), 2);
    EXPECT_TRUE(model->dayHint()) << "Clear keeps the picked day";
    EXPECT_EQ(model->calendarOverrideID(), list);
}

TEST_F(QuickEntryFieldTest, WithoutAHostNoKeyActsAndEscapeIsStillTaken) {
    field.setHostObject(nullptr);
    EXPECT_EQ(field.model(), nullptr);
    EXPECT_FALSE(press(down));
    EXPECT_FALSE(press(enter));
    EXPECT_TRUE(press(escape));

    // An object of another type is treated like no host at all: host() stays null and the keys are
    // not consumed.
    QObject notAHost;
    field.setHostObject(&notAHost);
    EXPECT_EQ(field.host(), nullptr);
    EXPECT_FALSE(press(down));
}

// hasText follows whichever model the host holds now. Taking the model away makes it false without
// touching the text, so it is true again once the same model is back.
TEST_F(QuickEntryFieldTest, FollowsTheHostsModel) {
    QSignalSpy changed(&field, &QuickEntryField::modelChanged);
    model->setText(QStringLiteral("Lunch"));
    EXPECT_TRUE(field.hasText());
    host->setQuickEntry(nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(field.hasText());
    host->setQuickEntry(model.get());
    EXPECT_EQ(field.model(), model.get());
    EXPECT_TRUE(field.hasText());
}

}  // namespace
}  // namespace quillet::test

#include "QuickEntryFieldTest.moc"
