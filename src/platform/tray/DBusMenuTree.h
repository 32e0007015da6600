#pragma once

// The menu as the host sees it: numbered items with their properties, built
// from the owner's items. Item 0 is the root. Pure values, no D-Bus.

#include <QKeySequence>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "platform/tray/TrayDBusTypes.h"
#include "platform/tray/TrayMenu.h"

namespace quillet {

class DBusMenuTree {
public:
    struct Node {
        int id = 0;
        QVariantMap properties;
        std::vector<int> children;
        // Where the item lies in the owner's items: one index per level
        // (empty for the root).
        std::vector<std::size_t> path;
    };

    // An empty menu: the root alone.
    DBusMenuTree();

    // The tree of `items`. When they nest exactly like `previous` (the same
    // number of items on every level), each keeps its number there, so that
    // a click the host sends for the old menu reaches the item in the same
    // place. Otherwise items are numbered afresh from `nextId` on, which is
    // advanced, so that a click meant for an item that is gone reaches no
    // other.
    static DBusMenuTree build(const std::vector<TrayMenuItem>& items, const DBusMenuTree& previous, int& nextId);

    // The properties the host receives for one item (defaults included
    // where hosts are known to need them).
    static QVariantMap itemProperties(const TrayMenuItem& item);
    // Key names per chord: modifiers first ("Control", "Alt", "Shift",
    // "Super"), then the key ("k", "comma", "F5").
    static DBusMenuShortcut shortcutProperty(const QKeySequence& sequence);

    bool sameShape(const DBusMenuTree& other) const;
    bool contains(int id) const;
    const Node* node(int id) const;
    std::optional<std::vector<std::size_t>> path(int id) const;

    // The layout below `parentId` to `depth` levels of children (-1: all;
    // 0: the item alone), with only the properties in `names` (all when
    // empty). Nothing for an unknown id.
    std::optional<DBusMenuLayoutItem> layout(int parentId, int depth, const QStringList& names) const;
    // The properties of the known ones among `ids` (every item when empty).
    DBusMenuItemPropertiesList properties(const QList<int>& ids, const QStringList& names) const;

    // For two trees of the same shape: the properties that changed or were
    // added, and the names of those that are gone, per item.
    struct PropertyChanges {
        DBusMenuItemPropertiesList updated;
        DBusMenuItemPropertyNamesList removed;
        bool isEmpty() const { return updated.isEmpty() && removed.isEmpty(); }
    };
    static PropertyChanges changes(const DBusMenuTree& from, const DBusMenuTree& to);

    // Every id in the tree, the root first, in layout order.
    std::vector<int> ids() const;

private:
    std::vector<Node> nodes_;  // nodes_[0] is the root
};

}  // namespace quillet
