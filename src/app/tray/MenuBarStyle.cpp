/*
 * Turns a menu bar style into its stored text and back; reading compares against the writer's text
 * for each listed style, so the two directions cannot disagree.
 */
#include "app/tray/MenuBarStyle.h"

namespace quillet {

QString rawValue(MenuBarStyle style) {
    switch (style) {
        case MenuBarStyle::date: return QStringLiteral("date");
        case MenuBarStyle::nextEvent: return QStringLiteral("nextEvent");
    }
    return QStringLiteral("date");
}

std::optional<MenuBarStyle> menuBarStyleFromRawValue(const QString& raw) {
    for (const MenuBarStyle style : allMenuBarStyles) {
        // The comparison is case-sensitive: "nextevent" finds no style.
        if (rawValue(style) == raw) return style;
    }
    return std::nullopt;
}

MenuBarStyle menuBarStyleOrDefault(const std::optional<QString>& stored) {
    if (!stored) return MenuBarStyle::date;
    return menuBarStyleFromRawValue(*stored).value_or(MenuBarStyle::date);
}

}  // namespace quillet
