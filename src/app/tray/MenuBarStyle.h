#pragma once

// What the tray item shows, stored as text under "menuBarStyle".

#include <QString>
#include <array>
#include <optional>

namespace quillet {

enum class MenuBarStyle {
    date,       // "date": the date icon only (a meeting about to start still adds its title)
    nextEvent,  // "nextEvent": the date icon and the next event with a countdown
};

// Every style, in the order the settings list them.
inline constexpr std::array<MenuBarStyle, 2> allMenuBarStyles{MenuBarStyle::date, MenuBarStyle::nextEvent};

// The stored text of a style.
QString rawValue(MenuBarStyle style);

// The style stored as `raw`; none for any other text.
std::optional<MenuBarStyle> menuBarStyleFromRawValue(const QString& raw);

// The style a stored value means: its style, and `date` for a missing value
// or a text that names no style.
MenuBarStyle menuBarStyleOrDefault(const std::optional<QString>& stored);

}  // namespace quillet
