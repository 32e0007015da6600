// The kit's settings form on the offscreen platform: sections with their
// header and footer, the rows with a secondary line, the switch and menu
// rows, the segmented row, and the tile picker: what it rings, what it
// reports, the feedback it plays (and does not), its row and column
// layouts and the width it offers its previews.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QRegularExpression>
#include <QSignalSpy>
#include <memory>

#include "kit/Feedback.h"
#include "kit/QuickViewFixture.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

// Shows small QML windows built from strings and drives them from both sides: as the user, with
// mouse clicks, and as the owner, by writing properties of the window's root. The QML handlers
// append what a control reports to lists on the root, so a test can tell a report from a change of
// display. The picker's handler in the main form also writes its value back to `chosen`, while the
// switch, menu and segmented handlers only record, which leaves the owner's value as it was.
// Sounds go to a fake audio output whose record the fixture reads. A test shows a form, lets time
// pass with `advance` or `settle`, acts, then looks items up by objectName.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)

namespace quillet {
namespace {

// A form of each kind of row, and a tile picker over `options` whose
// selection is the window's `chosen`, stored as a user's choice would be.
const QByteArray kForm = R"(import QtQuick
import Quillet.Kit.Settings
Window {
    width: 460; height: 560; color: "#f2f2f4"
    property var tileOptions: [{ value: "date", title: "Date" }, { value: "nextEvent", title: "Date and next event" }]
    property var chosen: "date"
    property int tileColumns: 0
    property var activations: []
    property bool on: true
    property var toggles: []
    property var menuChoice: "nextEvent"
    property var menuChoices: [{ value: "date", title: "Date" }, { value: "nextEvent", title: "Date and next event" }]
    property var picks: []
    property var modeChoice: "system"
    property bool modeOn: true
    property var modePicks: []
    SettingsForm {
        anchors.fill: parent
        SettingsSection {
            objectName: "section"
            header: "Menu Bar"
            footer: "Your next event appears two hours before it starts."
            SettingsTilePicker {
                objectName: "picker"
                options: tileOptions
                selection: chosen
                columns: tileColumns
                preview: Component { Text { property var value; objectName: "preview_" + value; text: String(value) } }
                onActivated: value => { activations = activations.concat([value]); chosen = value }
            }
        }
        SettingsSection {
            objectName: "plain"
            SettingsToggleRow {
                objectName: "toggle"
                title: "Alert me as meetings start"
                detail: "A meeting with a link counts down in the menu bar."
                checked: on
                onToggled: value => toggles = toggles.concat([value])
            }
            SettingsPickerRow {
                objectName: "menu"
                separated: true
                title: "Go back to today"
                detail: "Until then, Quillet reopens where you left it."
                choices: menuChoices
                selection: menuChoice
                onActivated: value => picks = picks.concat([value])
            }
            SettingsSegmentedRow {
                objectName: "mode"
                separated: true
                title: "Mode"
                enabled: modeOn
                choices: [{ value: "system", title: "Match System" }, { value: "light", title: "Light" },
                          { value: "dark", title: "Dark" }]
                selection: modeChoice
                onActivated: value => modePicks = modePicks.concat([value])
            }
        }
    }
})";

// A tile picker whose first preview fills the width it is offered and
// whose second keeps its own.
const QByteArray kFillingTiles = R"(import QtQuick
import Quillet.Kit.Settings
Window {
    width: 460; height: 300; color: "#f2f2f4"
    SettingsTilePicker {
        objectName: "picker"
        width: 400
        options: [{ value: "fills", title: "Fills" }, { value: "keeps", title: "Keeps" }]
        selection: "fills"
        preview: Component {
            Loader {
                property var value
                property real offeredWidth: 0
                sourceComponent: value === "fills" ? filling : keeping
                Component { id: filling; Rectangle { objectName: "filling"; implicitWidth: 10; implicitHeight: 60; width: offeredWidth } }
                Component { id: keeping; Rectangle { objectName: "keeping"; implicitWidth: 30; implicitHeight: 20 } }
            }
        }
    }
})";

// Puts a recording player and a preferences store of its own behind the static `Feedback` for the
// length of one test. `Feedback` is handed plain pointers to members of this fixture, so they are
// set after the members exist and cleared before they go.
class SettingsForm : public test::QuickViewTest {
protected:
    // The first lambda holds its own share of `record`, so each output it makes writes where
    // `plays()` reads. That copy is taken while `player` is being initialised, so `record` has to
    // stay declared above it.
    SettingsForm()
        : record(std::make_shared<test::AudioRecord>()),
          player({[r = record] { return std::make_unique<test::FakeAudioOutput>(r); },
                  [] { return std::make_unique<test::FixedEventSounds>(std::make_shared<std::optional<bool>>()); }}),
          defaults(test::configHome() + "/quillet/preferences.json") {
        Feedback::setPlayer(&player);
        Feedback::setDefaults(&defaults);
    }
    ~SettingsForm() override {
        // The window goes first, while the player and defaults are still in place, so that no QML
        // item outlives what its feedback uses. The members themselves are destroyed only after
        // this body has run.
        window.reset();
        Feedback::setDefaults(nullptr);
        Feedback::setPlayer(nullptr);
    }

    // Gives the sounds played since the last call, as lines starting with "play ", and leaves out
    // whatever else the output recorded. Taking the lines empties the record, so a test can call
    // this just to start counting afresh.
    QStringList plays() {
        // The player is flushed before the record is read, so that a sound still on its way is
        // counted in this call and not in the next.
        player.flush();
        return record->take().filter(QRegularExpression("^play "));
    }
    // Clicks halfway across the item but a quarter of the way down: in an item 100 by 80 the point
    // is (50, 20). The assertion leaves only this helper, so after a missing item the test goes on
    // with its own checks.
    void click(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 4));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        settle();
    }
    // Reads the opacity of the `tileRing` item at any depth inside the tile, which must exist.
    // Without a ring the result is -1, which no opacity can be, so a missing ring can't pass for a
    // hidden one at 0.
    double ring(const char* tile) const {
        QQuickItem* item = find(tile);
        for (QQuickItem* ring : item->findChildren<QQuickItem*>()) {
            if (ring->objectName() == QLatin1String("tileRing")) return ring->opacity();
        }
        return -1;
    }
    // Finds the title as `ring` finds the ring. The -1 for a missing title equals neither of the
    // weights the tests compare with.
    int titleWeight(const char* tile) const {
        QQuickItem* item = find(tile);
        for (QQuickItem* title : item->findChildren<QQuickItem*>()) {
            if (title->objectName() == QLatin1String("tileTitle")) return title->property("font").value<QFont>().weight();
        }
        return -1;
    }

    // Shared with the fake outputs, which may be made and dropped by the player at times the
    // fixture doesn't control.
    std::shared_ptr<test::AudioRecord> record;
    SoundPlayer player;
    Defaults defaults;
};

TEST_F(SettingsForm, SectionsHaveTheirHeaderAndFooterAndRowsTheirSecondLine) {
    ASSERT_TRUE(show(kForm));
    QQuickItem* header = nullptr;
    QQuickItem* footer = nullptr;
    // The form has two sections, so the header and footer are looked for among the direct children
    // of this one. A search of the whole window by name could find the other section's.
    for (QQuickItem* child : find("section")->childItems()) {
        if (child->objectName() == QLatin1String("sectionHeader")) header = child;
        if (child->objectName() == QLatin1String("sectionFooter")) footer = child;
    }
    ASSERT_TRUE(header && footer);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->property("text").toString(), QStringLiteral("Menu Bar"));
    EXPECT_TRUE(footer->isVisible());
    // Both are children of the same section, so their y values can be compared without mapping.
    EXPECT_LT(header->y(), footer->y());
    for (QQuickItem* child : find("plain")->childItems()) {
        // `sectionBox` is left out because a section without texts still shows its rows. An
        // invisible header or footer passes, and so does one that was not created.
        if (child->objectName().startsWith(QLatin1String("section")) && child->objectName() != QLatin1String("sectionBox"))
            EXPECT_FALSE(child->isVisible()) << "no header or footer without a text";
    }
    // A switch row: the title above its secondary line, the switch at the end.
    QQuickItem* toggle = find("toggleSwitch");
    ASSERT_TRUE(toggle);
    // The empty point is the switch's top left corner, mapped into the row's coordinates. The
    // window is 460 wide, so beyond 300 means the trailing part of the row.
    EXPECT_GT(toggle->mapToItem(find("toggle"), QPointF()).x(), 300);
    screenshot(QStringLiteral("settings-form"));
}

TEST_F(SettingsForm, TheSwitchReportsTheUsersChangeAndShowsTheOwnersValue) {
    ASSERT_TRUE(show(kForm));
    QQuickItem* toggle = find("toggleSwitch");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->property("checked").toBool());
    click("toggleSwitch");
    // `on` starts as true, so one click must report false, and just once.
    EXPECT_EQ(window->property("toggles").toList(), QVariantList{false});
    // The owner did not change its value: the switch shows it again.
    EXPECT_TRUE(toggle->property("checked").toBool());
    // The owner's change must still arrive after a click. A switch that wrote its own `checked` on
    // the click would have lost its binding to `on` and would stay as it was.
    window->setProperty("on", false);
    EXPECT_FALSE(toggle->property("checked").toBool());
}

TEST_F(SettingsForm, TheMenuWritesOnlyTheUsersChoice) {
    ASSERT_TRUE(show(kForm));
    QQuickItem* menu = find("menuMenu");
    ASSERT_TRUE(menu);
    // `menuChoice` starts as "nextEvent", the second of the two choices.
    EXPECT_EQ(menu->property("currentIndex").toInt(), 1);
    EXPECT_EQ(menu->property("displayText").toString(), QStringLiteral("Date and next event"));

    // A value that is no choice shows none and is not written over.
    window->setProperty("menuChoice", QStringLiteral("weather"));
    EXPECT_EQ(menu->property("currentIndex").toInt(), -1);
    EXPECT_EQ(menu->property("displayText").toString(), QString());
    // Nor when the choices change.
    window->setProperty("menuChoices", QVariantList{QVariantMap{{"value", "weather"}, {"title", "Weather"}}});
    settle();
    // The owner's value is still "weather", which the new list has in first place, so the index
    // goes from -1 to 0 with no one choosing.
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0);
    window->setProperty("menuChoices", QVariantList{});
    settle();
    // By now the index has been through several values because of the owner alone. A row that
    // reported each change of index would have filled `picks`.
    EXPECT_TRUE(window->property("picks").toList().isEmpty());

    // The user's choice is reported; the menu then shows what the owner holds.
    window->setProperty("menuChoices", QVariantList{QVariantMap{{"value", "date"}, {"title", "Date"}},
                                                    QVariantMap{{"value", "nextEvent"}, {"title", "Date and next event"}}});
    window->setProperty("menuChoice", QStringLiteral("date"));
    settle();
    // Emits the menu's signal with index 1, as a choice in the open menu would, without opening
    // it. The row has to turn that index into the value "nextEvent" before reporting it.
    QMetaObject::invokeMethod(menu, "activated", Q_ARG(int, 1));
    EXPECT_EQ(window->property("picks").toList(), QVariantList{QStringLiteral("nextEvent")});
    EXPECT_EQ(menu->property("currentIndex").toInt(), 0) << "the owner kept Date";
    window->setProperty("menuChoice", QStringLiteral("nextEvent"));
    EXPECT_EQ(menu->property("currentIndex").toInt(), 1) << "and follows it after a choice";
}

TEST_F(SettingsForm, TheTileOfTheSelectionHasTheRingAndTheOthersNone) {
    ASSERT_TRUE(show(kForm));
    // Time for any opening animation to end, so that the exact 0 and 1 below can hold.
    advance(200);
    EXPECT_EQ(ring("tile0"), 1);
    EXPECT_EQ(ring("tile1"), 0);
    EXPECT_EQ(titleWeight("tile0"), QFont::DemiBold);
    EXPECT_EQ(titleWeight("tile1"), QFont::Normal);
    EXPECT_TRUE(plays().isEmpty()) << "the first value plays nothing";
    // The preview's objectName is made from its `value`, so finding it under this name shows that
    // the picker passed the option's value on.
    ASSERT_TRUE(find("preview_nextEvent"));
    // To assistive technologies each tile is a choice named by its title,
    // the selection's checked.
    QAccessible::setActive(true);
    for (const char* tile : {"tile0", "tile1"}) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(find(tile));
        ASSERT_TRUE(element) << tile;
        EXPECT_EQ(element->role(), QAccessible::RadioButton) << tile;
        // The name is wrapped in a QByteArray so that its text is compared. Two `const char*`
        // would be compared by address.
        EXPECT_EQ(find(tile)->property("checked").toBool(), QByteArray(tile) == "tile0");
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(find("tile1"))->text(QAccessible::Name),
              QStringLiteral("Date and next event"));
    screenshot(QStringLiteral("settings-tiles"));
}

TEST_F(SettingsForm, AValueThatIsNoOptionRingsNoTileAndIsNotWrittenOver) {
    // The window starts with a selection that neither option has.
    ASSERT_TRUE(show(kForm, {{QStringLiteral("chosen"), QStringLiteral("weather")}}));
    advance(200);
    EXPECT_EQ(ring("tile0"), 0);
    EXPECT_EQ(ring("tile1"), 0);
    EXPECT_EQ(titleWeight("tile0"), QFont::Normal);
    EXPECT_EQ(titleWeight("tile1"), QFont::Normal);
    // Options that change report nothing either.
    window->setProperty("tileOptions", QVariantList{QVariantMap{{"value", "date"}, {"title", "Date"}}});
    advance(200);
    EXPECT_TRUE(window->property("activations").toList().isEmpty());
    // The handler writes each reported value into `chosen`, so a silent report would also show
    // here as "date".
    EXPECT_EQ(window->property("chosen").toString(), QStringLiteral("weather"));
    // A tile chosen is chosen as usual.
    click("tile0");
    advance(200);
    EXPECT_EQ(window->property("activations").toList(), QVariantList{QStringLiteral("date")});
    EXPECT_EQ(ring("tile0"), 1);
}

TEST_F(SettingsForm, ChoosingAnotherTileAnimatesTheRingAndPlaysTheSelection) {
    ASSERT_TRUE(show(kForm));
    advance(200);
    // Discards anything played so far, so the count below belongs to the click.
    plays();
    click("tile1");
    EXPECT_EQ(window->property("activations").toList(), QVariantList{QStringLiteral("nextEvent")});
    // A moment inside the animation: a ring that jumped would already read 1 here, and one that
    // never started would read 0.
    advance(48);
    const double midway = ring("tile1");
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1) << "the ring comes in over the hover preset";
    advance(200);
    EXPECT_EQ(ring("tile1"), 1);
    EXPECT_EQ(ring("tile0"), 0);
    // One sound for the whole change, although the click both reports a value and brings a new
    // selection back through `chosen`.
    EXPECT_EQ(plays(), QStringList{QStringLiteral("play selection 0.35")});

    // A change from elsewhere (the preference written by other means) plays too.
    window->setProperty("chosen", QStringLiteral("date"));
    advance(200);
    // The earlier sound was already taken from the record, so this one belongs to the owner's
    // write.
    EXPECT_EQ(plays().size(), 1);
}

TEST_F(SettingsForm, ClickingTheChosenTileAgainPlaysAndAnimatesNothing) {
    ASSERT_TRUE(show(kForm));
    advance(200);
    plays();
    click("tile0");
    // The click is still reported, and the handler stores the value that was already there. The
    // silence therefore has to come from the selection not changing, not from the click being
    // ignored.
    EXPECT_EQ(window->property("activations").toList(), QVariantList{QStringLiteral("date")});
    // Ten steps of 16 ms are checked one by one, since a ring that faded out and back in would
    // look right again at the end.
    for (int frame = 0; frame < 10; ++frame) {
        advance(16);
        EXPECT_EQ(ring("tile0"), 1);
        EXPECT_EQ(ring("tile1"), 0);
    }
    EXPECT_TRUE(plays().isEmpty());
}

TEST_F(SettingsForm, TilesStandInOneRowOrInColumns) {
    // The values are numbers here, so the selection is matched by something other than text.
    const QVariantList four{QVariantMap{{"value", 1}, {"title", "Glass"}}, QVariantMap{{"value", 2}, {"title", "Dark"}},
                            QVariantMap{{"value", 3}, {"title", "Midnight"}}, QVariantMap{{"value", 4}, {"title", "Paper"}}};
    ASSERT_TRUE(show(kForm, {{QStringLiteral("tileOptions"), four}, {QStringLiteral("chosen"), 1}}));
    QQuickItem* picker = find("picker");
    // One row: four tiles side by side sharing the width.
    for (const char* tile : {"tile1", "tile2", "tile3"}) EXPECT_EQ(find(tile)->y(), find("tile0")->y());
    // Four tiles have three gaps of 12 between them. In a picker 436 wide that leaves 400, or 100
    // for each tile.
    EXPECT_DOUBLE_EQ(find("tile0")->width(), (picker->width() - 3 * 12) / 4);
    EXPECT_DOUBLE_EQ(find("tile1")->x(), find("tile0")->width() + 12);

    // Two columns: two rows of two.
    window->setProperty("tileColumns", 2);
    settle();
    EXPECT_EQ(find("tile1")->y(), find("tile0")->y());
    // Being below the first tile's bottom edge, and not merely lower than its top, rules out rows
    // that overlap or touch.
    EXPECT_GT(find("tile2")->y(), find("tile0")->y() + find("tile0")->height());
    EXPECT_EQ(find("tile3")->y(), find("tile2")->y());
    EXPECT_EQ(find("tile2")->x(), find("tile0")->x());
    // Two columns have a single gap: a picker 436 wide gives tiles of 212.
    EXPECT_DOUBLE_EQ(find("tile0")->width(), (picker->width() - 12) / 2);
    // The preview box is at least 56 high, padded by 4.
    EXPECT_GE(find("tile0")->height(), 56 + 8);
    screenshot(QStringLiteral("settings-tiles-columns"));
}

TEST_F(SettingsForm, APreviewThatAsksForTheOfferedWidthFillsItsTile) {
    ASSERT_TRUE(show(kFillingTiles));
    QQuickItem* filling = find("filling");
    QQuickItem* keeping = find("keeping");
    ASSERT_TRUE(filling && keeping);
    // The picker is 400 wide and has two tiles with one gap of 12, so each tile is 194.
    const qreal tile = (400 - 12) / 2.0;
    // 194 less 4 on either side is 186. The QML starts `offeredWidth` at 0, so this width can only
    // come from the picker setting it.
    EXPECT_DOUBLE_EQ(filling->width(), tile - 8) << "the box's inside";
    EXPECT_DOUBLE_EQ(keeping->width(), 30) << "its own width";
    // 15 is the middle of the 30 wide preview. It should land at 97 in the 194 wide tile, with
    // half a pixel allowed for rounding.
    EXPECT_NEAR(keeping->mapToItem(find("tile1"), QPointF(15, 0)).x(), tile / 2, 0.5) << "centred";
}

TEST_F(SettingsForm, TheSegmentsReportOnlyTheUsersChoiceAndShowTheOwnersValue) {
    ASSERT_TRUE(show(kForm));
    const auto segment = [&](int i) { return find(("modeSegment" + std::to_string(i)).c_str()); };
    // Lists the indexes of all checked segments, so one comparison catches a missing selection as
    // well as two at once.
    const auto checked = [&] {
        QList<int> on;
        for (int i = 0; i < 3; ++i)
            if (segment(i) && segment(i)->property("checked").toBool()) on << i;
        return on;
    };
    ASSERT_TRUE(segment(0) && segment(1) && segment(2));
    // Three choices make segments 0 to 2 and no more.
    EXPECT_FALSE(segment(3));
    EXPECT_EQ(checked(), QList<int>{0});
    EXPECT_EQ(segment(1)->property("text").toString(), QStringLiteral("Light"));
    // At the row's trailing side, inside its padding and the track's edge.
    EXPECT_NEAR(segment(2)->mapToItem(find("mode"), QPointF(segment(2)->width(), 0)).x(), find("mode")->width() - 12, 1);
    EXPECT_LT(find("mode")->height(), 40) << "one line";

    // The user's click is reported; the owner decides what shows.
    click("modeSegment2");
    EXPECT_EQ(window->property("modePicks").toList(), QVariantList{QStringLiteral("dark")});
    EXPECT_EQ(checked(), QList<int>{0});
    window->setProperty("modeChoice", QStringLiteral("dark"));
    // The binding to the owner's value has survived the click, and the segment checked before is
    // let go.
    EXPECT_EQ(checked(), QList<int>{2});
    // A value that is no choice shows none, and nothing is reported.
    window->setProperty("modeChoice", QStringLiteral("weather"));
    EXPECT_TRUE(checked().isEmpty());
    // The one entry is the "dark" of the click above; neither write to `modeChoice` added another.
    EXPECT_EQ(window->property("modePicks").toList().size(), 1);

    // Off: dimmed, deaf to clicks, the selection still showing.
    window->setProperty("modeChoice", QStringLiteral("light"));
    window->setProperty("modeOn", false);
    settle();
    // Only the row was disabled. Its segments report the effective state, which they take from the
    // item they sit in.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(segment(i)->isEnabled()) << i;
    // Aims at a segment other than the selected "light", so a click that got through would be a
    // real choice and add a second entry.
    click("modeSegment0");
    EXPECT_EQ(window->property("modePicks").toList().size(), 1);
    EXPECT_EQ(checked(), QList<int>{1});
    screenshot(QStringLiteral("settings-segments-off"));

    // To assistive technologies: one group named by the row, a choice per segment.
    QAccessible::setActive(true);
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(find("modeSegments"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Mode"));
    QAccessibleInterface* light = QAccessible::queryAccessibleInterface(segment(1));
    ASSERT_TRUE(light);
    EXPECT_EQ(light->role(), QAccessible::RadioButton);
    EXPECT_EQ(light->text(QAccessible::Name), QStringLiteral("Light"));
}

TEST_F(SettingsForm, WithoutOptionsOnlyThePaddingRemains) {
    ASSERT_TRUE(show(kForm, {{QStringLiteral("tileOptions"), QVariantList{}}}));
    QQuickItem* picker = find("picker");
    // With `tileColumns` at 0 the tiles share one row, and here there are none to share it. The
    // height must still come out as a plain 8, with no room kept for an empty row.
    EXPECT_EQ(picker->height(), 8);
    EXPECT_EQ(find("tile0"), nullptr);
}

}  // namespace
}  // namespace quillet
