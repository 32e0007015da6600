#pragma once

// The colours an XEmbed system tray publishes for its icons
// (_NET_SYSTEM_TRAY_COLORS on the tray's selection owner: foreground, error,
// warning and success as 16-bit red, green, blue). Panels that set it tell
// their icons the shade of their bar; the tray item then draws the matching
// ink instead of guessing from the desktop's colour scheme.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

// Whether the bar is dark, from the property's values: a light foreground
// (luminance above one half) means a dark bar. Nothing for fewer than the
// three foreground values.
std::optional<bool> darkBarFromTrayColors(const std::vector<uint32_t>& values);

// The property's values on the X display `display` (":1"; $DISPLAY when
// empty), for the tray of its default screen; nothing when there is no
// display, no tray or no such property.
std::optional<std::vector<uint32_t>> readXEmbedTrayColors(const QString& display = {});

}  // namespace quillet
