#pragma once

// The rounded background every agenda row shares (and the overdue group's
// header): which of its three layers shows for a row's highlight, hover and
// the desktop's contrast setting. The layers are always present (the outline
// only with increased contrast) and change by opacity, so that the change
// can be eased.

#include <QDateTime>
#include <QString>
#include <optional>

namespace quillet {

struct RowBackgroundLayers {
    double hoverOpacity = 0;      // the secondary fill
    double highlightOpacity = 0;  // the accent fill at 0.2
    bool hasOutline = false;      // the 1 pt accent outline, with increased contrast only
    double outlineOpacity = 0;

    bool operator==(const RowBackgroundLayers&) const = default;
};

namespace RowBackground {

inline constexpr double kCornerRadius = 8;
inline constexpr double kHoverOpacity = 0.45;
inline constexpr double kHighlightFillOpacity = 0.2;

// A highlighted row never shows the hover layer.
RowBackgroundLayers layers(bool isHighlighted, bool isHovered, bool increasedContrast);

}  // namespace RowBackground

namespace RowContainer {
// A row is highlighted exactly when the highlighted identifier is its own
// and its section's day is the highlight's: an event over several days has
// a row with the same identifier in each of them. (The list view draws by
// this rule.)
bool isHighlighted(const std::optional<QString>& highlightedID, const std::optional<QDateTime>& highlightedDay,
                   const QString& rowID, const QDateTime& rowDay);
}  // namespace RowContainer

}  // namespace quillet
