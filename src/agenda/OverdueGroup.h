#pragma once

// The header of the overdue group under today: its count text, its
// accessibility value and the chevron's turn.

#include <QString>

namespace quillet::OverdueRow {

// "1 overdue reminder", else "<count> overdue reminders" with the count in
// plain decimal digits; both looked up for translation, the second as a
// plural form of the count.
QString countText(int count);

// "Collapsed" or "Expanded".
QString accessibilityValue(bool isCollapsed);

// The chevron's clockwise turn in degrees: 0 (pointing right) while the
// group is collapsed, 90 (pointing down) while it is open.
double chevronRotation(bool isCollapsed);

}  // namespace quillet::OverdueRow
