/*
 * Turns a row's highlight, hover and contrast flags into layer opacities, and decides from
 * identifier and day together whether a row is the highlighted one.
 */
#include "agenda/RowBackground.h"

namespace quillet {

RowBackgroundLayers RowBackground::layers(bool isHighlighted, bool isHovered, bool increasedContrast) {
    return RowBackgroundLayers{
        .hoverOpacity = isHovered && !isHighlighted ? kHoverOpacity : 0,
        .highlightOpacity = isHighlighted ? 1.0 : 0.0,
        .hasOutline = increasedContrast,
        .outlineOpacity = increasedContrast && isHighlighted ? 1.0 : 0.0,
    };
}

bool RowContainer::isHighlighted(const std::optional<QString>& highlightedID,
                                 const std::optional<QDateTime>& highlightedDay, const QString& rowID,
                                 const QDateTime& rowDay) {
    // An invalid row day never matches, although QDateTime treats two invalid values as equal.
    return highlightedID && *highlightedID == rowID && highlightedDay && rowDay.isValid() && *highlightedDay == rowDay;
}

}  // namespace quillet
