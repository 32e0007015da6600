#pragma once

// The panel's size, kept under "panelSize" as the text of a width and a
// height in braces ("{360, 640}"). It is written when a resize drag ends and
// read when the panel opens.

#include <QSizeF>
#include <QString>
#include <optional>

namespace quillet {

class Defaults;

inline constexpr qreal kPanelDefaultWidth = 360;
inline constexpr qreal kPanelDefaultHeight = 640;

// "{W, H}", each number as the shortest decimal that reads back to it.
QString panelSizeText(const QSizeF& size);

// The first two numbers in `text`, as width and height: "{360, 640}",
// "360,640" and "w 360 h 640" all read as 360 × 640. A missing height
// (a single number) is 0; no number at all, or a number that is not finite,
// gives 0 × 0.
QSizeF parsePanelSizeText(const QString& text);

// The size to open the panel with: the stored size when its width is at
// least 340 and its height at least 520 (wider than the resize limit is
// kept as it is); otherwise, and when nothing is stored, 360 × 640.
QSizeF panelSizeToOpen(const std::optional<QString>& stored);

// The same, read from the preferences; a stored value that is not text
// counts as nothing stored.
QSizeF storedPanelSize(const Defaults& defaults);

// Stores `size` under "panelSize".
void storePanelSize(Defaults& defaults, const QSizeF& size);

}  // namespace quillet
