/*
 * Builds menu items and keeps them as a tree that reports when its visible content changes. A new
 * tree replaces the old one whole, callbacks included, so a pointer from itemAt is good only until
 * the next setItems. Keep the path and look it up again.
 */
#include "platform/tray/TrayMenu.h"

#include <algorithm>

namespace quillet {

TrayMenuItem TrayMenuItem::action(const QString& label, std::function<void()> onTriggered) {
    TrayMenuItem item;
    item.label = label;
    item.onTriggered = std::move(onTriggered);
    return item;
}

TrayMenuItem TrayMenuItem::separatorItem() {
    TrayMenuItem item;
    item.separator = true;
    return item;
}

TrayMenuItem TrayMenuItem::submenu(const QString& label, std::vector<TrayMenuItem> children) {
    TrayMenuItem item;
    item.label = label;
    item.children = std::move(children);
    return item;
}

bool TrayMenuItem::sameContent(const TrayMenuItem& other) const {
    // The qualifier is needed: inside this member the plain name finds the member itself, not the
    // overload for lists.
    return label == other.label && subtitle == other.subtitle && enabled == other.enabled && visible == other.visible &&
           separator == other.separator && toggle == other.toggle && checked == other.checked &&
           shortcut == other.shortcut && quillet::sameContent(children, other.children);
}

bool sameContent(const std::vector<TrayMenuItem>& a, const std::vector<TrayMenuItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TrayMenuItem& x, const TrayMenuItem& y) { return x.sameContent(y); });
}

TrayMenu::TrayMenu(QObject* parent) : QObject(parent) {}

TrayMenu::~TrayMenu() = default;

const TrayMenuItem* TrayMenu::itemAt(const std::vector<std::size_t>& path) const {
    // {2, 0} leads to the third top-level item, then to its first child. An empty path gives null.
    const std::vector<TrayMenuItem>* level = &items_;
    const TrayMenuItem* item = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size()) return nullptr;
        item = &(*level)[index];
        level = &item->children;
    }
    return item;
}

void TrayMenu::setItems(std::vector<TrayMenuItem> items) {
    // Compared before the move overwrites the old items.
    const bool differs = !sameContent(items_, items);
    items_ = std::move(items);
    if (differs) emit changed();
}

}  // namespace quillet
