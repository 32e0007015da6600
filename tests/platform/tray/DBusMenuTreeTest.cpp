// The menu as the host receives it: item properties, the layout below an
// item to a depth, numbering across rebuilds, property changes, and the
// D-Bus structure of the layout.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMetaType>

#include "platform/tray/DBusMenuTree.h"

using namespace quillet;

namespace {

// Lets an expected property map be written inline. Each value keeps the type of its literal, so 1
// is stored as an int and true as a bool.
QVariantMap props(std::initializer_list<std::pair<const char*, QVariant>> values) {
    QVariantMap out;
    for (const auto& [k, v] : values) out.insert(QString::fromLatin1(k), v);
    return out;
}

// Decodes as UTF-8 because some labels hold characters outside Latin-1, such as the ellipsis in
// "Settings…".
TrayMenuItem item(const char* label) { return TrayMenuItem::action(QString::fromUtf8(label)); }

// Seven top-level entries without submenus, numbered 1 to 7 in a first build. The renumbering test
// changes entries by position (0 is the join item, 4 the update item) and erases the first two, so
// a new order here means adjusting it.
std::vector<TrayMenuItem> statusMenu() {
    TrayMenuItem join = item("Join Standup");
    join.subtitle = QStringLiteral("Zoom · in 5 min");
    join.shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+J"));
    TrayMenuItem settings = item("Settings…");
    settings.shortcut = QKeySequence(QStringLiteral("Ctrl+,"));
    TrayMenuItem updates = item("Check for Updates…");
    updates.enabled = false;
    return {join,
            TrayMenuItem::separatorItem(),
            settings,
            item("Open Calendar"),
            updates,
            TrayMenuItem::separatorItem(),
            item("Quit Quillet")};
}

// Compares whole maps, so a property that should have been left out fails a case just as a wrong
// value does. Toggle and submenu keys appear only on items that have them, and a separator carries
// neither label nor enabled.
TEST(DBusMenuTreeTest, ItemPropertiesAsTheHostReadsThem) {
    // In a menu label of this protocol a single underscore marks the access key, so each literal
    // one is doubled: "__init__" goes out as "____init____". The subtitle is joined to the label
    // with a dash.
    TrayMenuItem join = item("Join __init__");
    join.subtitle = QStringLiteral("Meet · now");
    TrayMenuItem hidden = item("Hidden");
    hidden.visible = false;
    TrayMenuItem disabled = item("Disabled");
    disabled.enabled = false;
    TrayMenuItem check = item("Check");
    check.toggle = TrayMenuItem::Toggle::Checkmark;
    check.checked = true;
    // Left unchecked on purpose: the state is still sent, as 0, next to the checkmark's 1.
    TrayMenuItem radio = item("Radio");
    radio.toggle = TrayMenuItem::Toggle::Radio;
    TrayMenuItem sub = TrayMenuItem::submenu(QStringLiteral("More"), {item("Inner")});
    TrayMenuItem hiddenSeparator = TrayMenuItem::separatorItem();
    hiddenSeparator.visible = false;

    const struct {
        TrayMenuItem item;
        QVariantMap expected;
    } cases[] = {
        {item("Open Calendar"),
         props({{"label", QStringLiteral("Open Calendar")}, {"enabled", true}, {"visible", true}})},
        {join,
         props({{"label", QStringLiteral("Join ____init____ — Meet · now")}, {"enabled", true}, {"visible", true}})},
        {hidden, props({{"label", QStringLiteral("Hidden")}, {"enabled", true}, {"visible", false}})},
        {disabled, props({{"label", QStringLiteral("Disabled")}, {"enabled", false}, {"visible", true}})},
        {check, props({{"label", QStringLiteral("Check")},
                       {"enabled", true},
                       {"visible", true},
                       {"toggle-type", QStringLiteral("checkmark")},
                       {"toggle-state", 1}})},
        {radio, props({{"label", QStringLiteral("Radio")},
                       {"enabled", true},
                       {"visible", true},
                       {"toggle-type", QStringLiteral("radio")},
                       {"toggle-state", 0}})},
        {sub, props({{"label", QStringLiteral("More")},
                     {"enabled", true},
                     {"visible", true},
                     {"children-display", QStringLiteral("submenu")}})},
        {TrayMenuItem::separatorItem(), props({{"type", QStringLiteral("separator")}, {"visible", true}})},
        {hiddenSeparator, props({{"type", QStringLiteral("separator")}, {"visible", false}})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DBusMenuTree::itemProperties(c.item), c.expected) << c.item.label.toStdString();
    }
}

// Each chord becomes one list of names: modifiers first, in the order Control, Alt, Shift, Super,
// then the key. Meta+Shift+F5 therefore gives Shift before Super. Letters are lower case and the
// comma is spelled out. "Ctrl+," is one chord, while the comma in "Ctrl+X, Ctrl+S" separates two.
TEST(DBusMenuTreeTest, ShortcutsAsKeyNamesPerChord) {
    const struct {
        const char* sequence;
        DBusMenuShortcut expected;
    } cases[] = {
        {"Ctrl+Alt+K", {{"Control", "Alt", "k"}}},
        {"Ctrl+,", {{"Control", "comma"}}},
        {"Ctrl+Q", {{"Control", "q"}}},
        {"Meta+Shift+F5", {{"Shift", "Super", "F5"}}},
        {"Ctrl+Return", {{"Control", "Return"}}},
        {"Alt+7", {{"Alt", "7"}}},
        {"Ctrl+X, Ctrl+S", {{"Control", "x"}, {"Control", "s"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DBusMenuTree::shortcutProperty(QKeySequence(QString::fromLatin1(c.sequence))), c.expected)
            << c.sequence;
    }
    TrayMenuItem withKey = item("Join");
    withKey.shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+J"));
    // value<>() returns an empty shortcut when the property is missing or has another type, so
    // this also checks that the variant holds a DBusMenuShortcut.
    EXPECT_EQ(DBusMenuTree::itemProperties(withKey).value(QStringLiteral("shortcut")).value<DBusMenuShortcut>(),
              (DBusMenuShortcut{{"Control", "Alt", "j"}}));
}

TEST(DBusMenuTreeTest, LayoutToADepthWithChosenProperties) {
    // build() takes new numbers from this counter and advances it; the caller keeps it from one
    // build to the next.
    int nextId = 1;
    const std::vector<TrayMenuItem> items = {item("A"),
                                             TrayMenuItem::submenu(QStringLiteral("B"), {item("B1"), item("B2")})};
    const DBusMenuTree tree = DBusMenuTree::build(items, DBusMenuTree(), nextId);
    // Numbers run depth first: 0 is the root, A is 1, B is 2, and B's children B1 and B2 are 3 and
    // 4, which leaves 5 as the next free number.
    EXPECT_EQ(tree.ids(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(nextId, 5);

    // A depth of -1 means no limit, and an empty name list asks for all properties.
    const auto all = tree.layout(0, -1, {});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->id, 0);
    EXPECT_EQ(all->properties, props({{"children-display", QStringLiteral("submenu")}}));
    // Asserted, not merely expected, because the lines below index into the children.
    ASSERT_EQ(all->children.size(), 2);
    EXPECT_EQ(all->children[0].id, 1);
    EXPECT_EQ(all->children[0].properties.value(QStringLiteral("label")), QStringLiteral("A"));
    ASSERT_EQ(all->children[1].children.size(), 2);
    EXPECT_EQ(all->children[1].children[1].id, 4);
    EXPECT_EQ(all->children[1].children[1].properties.value(QStringLiteral("label")), QStringLiteral("B2"));

    // Depth counts levels below the parent asked for: from the root, 0 gives the root alone, 1
    // adds A and B, and 2 adds B1 and B2 as well. Starting at B, the unlimited depth finds two
    // children and nothing under them.
    const struct {
        int parent;
        int depth;
        int children;
        int grandchildren;
    } depths[] = {{0, 0, 0, 0}, {0, 1, 2, 0}, {0, 2, 2, 2}, {0, -1, 2, 2}, {2, -1, 2, 0}, {2, 0, 0, 0}};
    for (const auto& d : depths) {
        const auto layout = tree.layout(d.parent, d.depth, {});
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->id, d.parent);
        EXPECT_EQ(layout->children.size(), d.children) << d.parent << " " << d.depth;
        int grand = 0;
        for (const auto& child : layout->children) grand += int(child.children.size());
        EXPECT_EQ(grand, d.grandchildren) << d.parent << " " << d.depth;
    }

    // A name that no item has is ignored. The root has no label, so its filtered map is empty
    // although the item itself is still returned.
    const auto labelsOnly = tree.layout(0, 1, {QStringLiteral("label"), QStringLiteral("no-such")});
    ASSERT_TRUE(labelsOnly);
    EXPECT_TRUE(labelsOnly->properties.isEmpty());
    EXPECT_EQ(labelsOnly->children[1].properties, props({{"label", QStringLiteral("B")}}));

    // An unknown parent gives an empty optional, not an empty layout.
    EXPECT_FALSE(tree.layout(99, -1, {}));
    // The answer follows the order of the request and skips the unknown 99, leaving two entries
    // for 3 and 1.
    const auto group = tree.properties({3, 99, 1}, {QStringLiteral("label")});
    ASSERT_EQ(group.size(), 2);
    EXPECT_EQ(group[0], (DBusMenuItemProperties{3, props({{"label", QStringLiteral("B1")}})}));
    EXPECT_EQ(group[1], (DBusMenuItemProperties{1, props({{"label", QStringLiteral("A")}})}));
    // An empty list of numbers stands for every item, the root included: five here.
    EXPECT_EQ(tree.properties({}, {}).size(), 5);
    // A path holds child positions from the root down. B2 sits at position 1 inside B, itself at
    // position 1. The root's path is present but empty, unlike the missing path of an unknown
    // number.
    EXPECT_EQ(tree.path(4), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(tree.path(0), std::vector<std::size_t>{});
    EXPECT_FALSE(tree.path(5));
}

// Whether numbers survive a rebuild depends on the shape compared with the previous tree; a
// changed label, subtitle or enabled flag does not alter it.
TEST(DBusMenuTreeTest, SameShapeKeepsNumbersOtherShapesNumberAfresh) {
    int nextId = 1;
    const DBusMenuTree first = DBusMenuTree::build(statusMenu(), DBusMenuTree(), nextId);
    EXPECT_EQ(first.ids(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    std::vector<TrayMenuItem> relabelled = statusMenu();
    relabelled[0].subtitle = QStringLiteral("Zoom · in 4 min");
    relabelled[4].enabled = true;
    // Passing the previous tree is what allows its numbers to be reused. The counter then stays at
    // 8, since nothing new was handed out.
    const DBusMenuTree second = DBusMenuTree::build(relabelled, first, nextId);
    EXPECT_TRUE(second.sameShape(first));
    EXPECT_EQ(second.ids(), first.ids());
    EXPECT_EQ(nextId, 8);

    const DBusMenuTree::PropertyChanges changes = DBusMenuTree::changes(first, second);
    EXPECT_TRUE(changes.removed.isEmpty());
    // Only the properties that differ are reported. The join item's shortcut is unchanged and so
    // is absent from its entry; position 4 in the menu is number 5 in the tree.
    ASSERT_EQ(changes.updated.size(), 2);
    EXPECT_EQ(changes.updated[0],
              (DBusMenuItemProperties{1, props({{"label", QStringLiteral("Join Standup — Zoom · in 4 min")}})}));
    EXPECT_EQ(changes.updated[1], (DBusMenuItemProperties{5, props({{"enabled", true}})}));

    // A meeting less: every item gets a new number, so that a click meant
    // for the old menu reaches nothing.
    std::vector<TrayMenuItem> shorter = statusMenu();
    // Drops the join item and the separator after it. The five entries left take 8 to 12 from the
    // counter, while the root keeps 0.
    shorter.erase(shorter.begin(), shorter.begin() + 2);
    const DBusMenuTree third = DBusMenuTree::build(shorter, second, nextId);
    EXPECT_FALSE(third.sameShape(second));
    EXPECT_EQ(third.ids(), (std::vector<int>{0, 8, 9, 10, 11, 12}));
    EXPECT_EQ(nextId, 13);
    EXPECT_FALSE(third.contains(1));
}

// A property that disappears is reported by name, apart from the changed values. The labels are
// equal in both trees, so nothing counts as updated, and the numbers 1 and 2 hold although one
// item stops being a toggle.
TEST(DBusMenuTreeTest, ChangesNameRemovedProperties) {
    int nextId = 1;
    TrayMenuItem check = item("Check");
    check.toggle = TrayMenuItem::Toggle::Checkmark;
    TrayMenuItem keyed = item("Keyed");
    keyed.shortcut = QKeySequence(QStringLiteral("Ctrl+K"));
    const DBusMenuTree before = DBusMenuTree::build({check, keyed}, DBusMenuTree(), nextId);
    const DBusMenuTree after = DBusMenuTree::build({item("Check"), item("Keyed")}, before, nextId);
    const DBusMenuTree::PropertyChanges changes = DBusMenuTree::changes(before, after);
    EXPECT_TRUE(changes.updated.isEmpty());
    ASSERT_EQ(changes.removed.size(), 2);
    // The unchecked toggle had published its state too, so both keys go. The comparison depends on
    // order, and the names are expected alphabetically.
    EXPECT_EQ(changes.removed[0],
              (DBusMenuItemPropertyNames{1, {QStringLiteral("toggle-state"), QStringLiteral("toggle-type")}}));
    EXPECT_EQ(changes.removed[1], (DBusMenuItemPropertyNames{2, {QStringLiteral("shortcut")}}));
    EXPECT_TRUE(DBusMenuTree::changes(after, after).isEmpty());
}

TEST(DBusMenuTreeTest, LayoutMarshalsAsTheMenuStructure) {
    // Has to come first: Qt D-Bus can only marshal custom types, or name their signatures, once
    // they are registered.
    registerTrayDBusTypes();
    int nextId = 1;
    const DBusMenuTree tree = DBusMenuTree::build({item("A"), TrayMenuItem::submenu(QStringLiteral("B"), {item("B1")})},
                                                  DBusMenuTree(), nextId);
    const DBusMenuLayoutItem layout = *tree.layout(0, -1, {});

    QDBusArgument arg;
    arg << layout;
    // Reads as number, property map, children. The children travel as an array of variants because
    // a D-Bus signature cannot refer to itself.
    EXPECT_EQ(arg.currentSignature(), QStringLiteral("(ia{sv}av)"));

    // Empty values are enough here, since a signature follows from the type and not from the
    // content.
    const struct {
        QVariant value;
        const char* signature;
    } signatures[] = {
        {QVariant::fromValue(DBusMenuItemPropertiesList{}), "a(ia{sv})"},
        {QVariant::fromValue(DBusMenuItemPropertyNamesList{}), "a(ias)"},
        {QVariant::fromValue(DBusMenuEventList{}), "a(isvu)"},
        {QVariant::fromValue(DBusMenuShortcut{}), "aas"},
        {QVariant::fromValue(IconPixmapList{}), "a(iiay)"},
        {QVariant::fromValue(TrayToolTip{}), "(sa(iiay)ss)"},
    };
    for (const auto& s : signatures) {
        // Compares the text of the two C strings; EXPECT_EQ would compare their addresses.
        EXPECT_STREQ(QDBusMetaType::typeToSignature(s.value.metaType()), s.signature);
    }
}

}  // namespace
