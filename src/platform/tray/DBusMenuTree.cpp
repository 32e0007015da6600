/*
 * Turns the owner's nested items into a flat list of numbered nodes and answers the host's
 * questions from it. build walks the items depth first, so a parent stands before its children and
 * the list order is the layout order; shapeOf, sameShape and ids rest on that same order. Nodes
 * name their children by id, and layout puts the nesting back together from these. changes matches
 * two trees by id, so its result describes edits to the same items only if build has kept the ids.
 */
#include "platform/tray/DBusMenuTree.h"

#include <QHash>
#include <algorithm>
#include <functional>

#include "platform/tray/TrayText.h"

namespace quillet {
namespace {

const QString kChildrenDisplay = QStringLiteral("children-display");

// The number of children of every item, root first, in layout order.
void shapeOf(const std::vector<TrayMenuItem>& items, std::vector<std::size_t>& out) {
    // Depth-first child counts determine the nesting completely: A with child B, followed by C,
    // gives 2, 1, 0, 0, while A followed by C with child B gives 2, 0, 1, 0.
    out.push_back(items.size());
    for (const TrayMenuItem& item : items) shapeOf(item.children, out);
}

// The table is asked first, then the letter, digit and function key ranges; a key outside all of
// these gets Qt's portable text. Return and the keypad's Enter are separate keys in Qt and keep
// separate names.
QString keyName(int key) {
    static const QHash<int, QString> names = {
        {Qt::Key_Comma, QStringLiteral("comma")},
        {Qt::Key_Period, QStringLiteral("period")},
        {Qt::Key_Slash, QStringLiteral("slash")},
        {Qt::Key_Backslash, QStringLiteral("backslash")},
        {Qt::Key_Semicolon, QStringLiteral("semicolon")},
        {Qt::Key_Apostrophe, QStringLiteral("apostrophe")},
        {Qt::Key_QuoteLeft, QStringLiteral("grave")},
        {Qt::Key_Minus, QStringLiteral("minus")},
        {Qt::Key_Equal, QStringLiteral("equal")},
        {Qt::Key_Plus, QStringLiteral("plus")},
        {Qt::Key_BracketLeft, QStringLiteral("bracketleft")},
        {Qt::Key_BracketRight, QStringLiteral("bracketright")},
        {Qt::Key_Space, QStringLiteral("space")},
        {Qt::Key_Return, QStringLiteral("Return")},
        {Qt::Key_Enter, QStringLiteral("KP_Enter")},
        {Qt::Key_Escape, QStringLiteral("Escape")},
        {Qt::Key_Tab, QStringLiteral("Tab")},
        {Qt::Key_Backspace, QStringLiteral("BackSpace")},
        {Qt::Key_Delete, QStringLiteral("Delete")},
        {Qt::Key_Insert, QStringLiteral("Insert")},
        {Qt::Key_Home, QStringLiteral("Home")},
        {Qt::Key_End, QStringLiteral("End")},
        {Qt::Key_PageUp, QStringLiteral("Page_Up")},
        {Qt::Key_PageDown, QStringLiteral("Page_Down")},
        {Qt::Key_Left, QStringLiteral("Left")},
        {Qt::Key_Right, QStringLiteral("Right")},
        {Qt::Key_Up, QStringLiteral("Up")},
        {Qt::Key_Down, QStringLiteral("Down")},
    };
    if (const auto it = names.constFind(key); it != names.cend()) return *it;
    // Qt's codes for these keys equal their ASCII codes, so Key_K is 0x4B, the character K, and
    // becomes "k". Digits pass through toLower unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return QChar(key).toLower();
    }
    // The function key codes are consecutive: Key_F5 lies 4 above Key_F1, and adding 1 gives "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

}  // namespace

// The root takes id 0 and an empty path from Node's defaults. build starts from this constructor
// too, so nodes_[0] exists even for a menu without items.
DBusMenuTree::DBusMenuTree() {
    Node root;
    root.properties.insert(kChildrenDisplay, QStringLiteral("submenu"));
    nodes_.push_back(root);
}

QVariantMap DBusMenuTree::itemProperties(const TrayMenuItem& item) {
    QVariantMap p;
    // A separator carries only its type and visibility. For other items, toggle, submenu and
    // shortcut keys are left out when they do not apply, so that changes can report a key that has
    // gone as removed.
    if (item.separator) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
        p.insert(QStringLiteral("visible"), item.visible);
        return p;
    }
    p.insert(QStringLiteral("label"), TrayText::dbusMenuLabel(item.label, item.subtitle));
    p.insert(QStringLiteral("enabled"), item.enabled);
    p.insert(QStringLiteral("visible"), item.visible);
    if (item.toggle != TrayMenuItem::Toggle::None) {
        p.insert(QStringLiteral("toggle-type"),
                 item.toggle == TrayMenuItem::Toggle::Radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        p.insert(QStringLiteral("toggle-state"), item.checked ? 1 : 0);
    }
    if (!item.children.empty()) p.insert(kChildrenDisplay, QStringLiteral("submenu"));
    if (!item.shortcut.isEmpty())
        p.insert(QStringLiteral("shortcut"), QVariant::fromValue(shortcutProperty(item.shortcut)));
    return p;
}

// Gives one list per chord, with the modifiers in a fixed order. Ctrl+K followed by Ctrl+Shift+C
// becomes [["Control", "k"], ["Control", "Shift", "c"]]; an empty sequence gives an empty list.
DBusMenuShortcut DBusMenuTree::shortcutProperty(const QKeySequence& sequence) {
    DBusMenuShortcut out;
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
        QStringList chord;
        if (mods & Qt::ControlModifier) chord << QStringLiteral("Control");
        if (mods & Qt::AltModifier) chord << QStringLiteral("Alt");
        if (mods & Qt::ShiftModifier) chord << QStringLiteral("Shift");
        if (mods & Qt::MetaModifier) chord << QStringLiteral("Super");
        chord << keyName(combination.key());
        out << chord;
    }
    return out;
}

DBusMenuTree DBusMenuTree::build(const std::vector<TrayMenuItem>& items, const DBusMenuTree& previous, int& nextId) {
    std::vector<std::size_t> shape;
    shapeOf(items, shape);
    std::vector<std::size_t> previousShape;
    previousShape.reserve(previous.nodes_.size());
    for (const Node& n : previous.nodes_) previousShape.push_back(n.children.size());
    // Both shapes are in depth-first order, so equal vectors mean that the nth node of one tree
    // lies in the same place as the nth of the other. With nextId at 1, A with child B, followed
    // by C, is numbered 1, 2, 3. Changing a label keeps those numbers; removing C gives A and B
    // the numbers 4 and 5.
    const bool keepIds = shape == previousShape;
    const std::vector<int> oldIds = keepIds ? previous.ids() : std::vector<int>{};

    DBusMenuTree tree;
    std::size_t idCursor = 1;  // oldIds[0] is the root
    std::function<void(const std::vector<TrayMenuItem>&, std::size_t, const std::vector<std::size_t>&)> add =
        [&](const std::vector<TrayMenuItem>& level, std::size_t parentIndex, const std::vector<std::size_t>& prefix) {
            for (std::size_t i = 0; i < level.size(); ++i) {
                Node node;
                node.id = keepIds ? oldIds[idCursor++] : nextId++;
                node.properties = itemProperties(level[i]);
                node.path = prefix;
                node.path.push_back(i);
                // Copied before the node is moved into the list, as the move takes its path along.
                // The parent is passed as an index for a similar reason: push_back may reallocate
                // nodes_, which would leave a reference to it dangling.
                const std::vector<std::size_t> childPrefix = node.path;
                const std::size_t index = tree.nodes_.size();
                tree.nodes_[parentIndex].children.push_back(node.id);
                tree.nodes_.push_back(std::move(node));
                add(level[i].children, index, childPrefix);
            }
        };
    add(items, 0, {});
    return tree;
}

// Child counts in depth-first order are enough to compare the nesting; ids and properties play no
// part. The four-iterator form of std::equal also returns false when the lists differ in length.
bool DBusMenuTree::sameShape(const DBusMenuTree& other) const {
    return std::equal(nodes_.begin(), nodes_.end(), other.nodes_.begin(), other.nodes_.end(),
                      [](const Node& a, const Node& b) { return a.children.size() == b.children.size(); });
}

const DBusMenuTree::Node* DBusMenuTree::node(int id) const {
    const auto it = std::find_if(nodes_.begin(), nodes_.end(), [id](const Node& n) { return n.id == id; });
    return it == nodes_.end() ? nullptr : &*it;
}

bool DBusMenuTree::contains(int id) const { return node(id) != nullptr; }

std::optional<std::vector<std::size_t>> DBusMenuTree::path(int id) const {
    const Node* n = node(id);
    if (!n) return std::nullopt;
    return n->path;
}

namespace {

QVariantMap filtered(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) return properties;
    QVariantMap out;
    // Names that the item does not have are skipped, so the result may be empty.
    for (const QString& name : names) {
        if (const auto it = properties.constFind(name); it != properties.cend()) out.insert(name, *it);
    }
    return out;
}

}  // namespace

std::optional<DBusMenuLayoutItem> DBusMenuTree::layout(int parentId, int depth, const QStringList& names) const {
    const Node* start = node(parentId);
    if (!start) return std::nullopt;
    std::function<DBusMenuLayoutItem(const Node&, int)> make = [&](const Node& n, int remaining) {
        DBusMenuLayoutItem item;
        item.id = n.id;
        item.properties = filtered(n.properties, names);
        // Depth 1 reaches the children with 0 left, so they come without children of their own. A
        // negative depth is passed on as -1 and never runs out.
        if (remaining != 0) {
            // The dereference relies on build adding each child id together with its node, so a
            // listed child is found in the same tree.
            for (int childId : n.children)
                item.children.append(make(*node(childId), remaining < 0 ? -1 : remaining - 1));
        }
        return item;
    };
    return make(*start, depth);
}

DBusMenuItemPropertiesList DBusMenuTree::properties(const QList<int>& ids, const QStringList& names) const {
    DBusMenuItemPropertiesList out;
    if (ids.isEmpty()) {
        for (const Node& n : nodes_) out.append({n.id, filtered(n.properties, names)});
        return out;
    }
    // Unknown ids are dropped without an error, and an id given twice is answered twice, so the
    // result need not line up with the request.
    for (int id : ids) {
        if (const Node* n = node(id)) out.append({n->id, filtered(n->properties, names)});
    }
    return out;
}

// Walks the nodes of `to` and looks up each one's id in `from`. If an item goes from {label,
// toggle-type} to {label, shortcut} with the same label, shortcut lands in updated and toggle-type
// in removed. Nodes found only in `from` are not reported.
DBusMenuTree::PropertyChanges DBusMenuTree::changes(const DBusMenuTree& from, const DBusMenuTree& to) {
    PropertyChanges out;
    for (const Node& after : to.nodes_) {
        const Node* before = from.node(after.id);
        if (!before) {
            // An id without a predecessor reports all its properties as updated.
            out.updated.append({after.id, after.properties});
            continue;
        }
        QVariantMap updated;
        for (auto it = after.properties.cbegin(); it != after.properties.cend(); ++it) {
            const auto old = before->properties.constFind(it.key());
            if (old == before->properties.cend() || *old != *it) updated.insert(it.key(), *it);
        }
        QStringList removed;
        for (auto it = before->properties.cbegin(); it != before->properties.cend(); ++it) {
            if (!after.properties.contains(it.key())) removed << it.key();
        }
        if (!updated.isEmpty()) out.updated.append({after.id, updated});
        if (!removed.isEmpty()) out.removed.append({after.id, removed});
    }
    return out;
}

std::vector<int> DBusMenuTree::ids() const {
    std::vector<int> out;
    out.reserve(nodes_.size());
    for (const Node& n : nodes_) out.push_back(n.id);
    return out;
}

}  // namespace quillet
