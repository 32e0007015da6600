/*
 * Derives the header's texts and chevron angle from the arguments alone; only a count of exactly 1
 * skips the plural form, so 0 uses it.
 */
#include "agenda/OverdueGroup.h"

#include "agenda/AgendaTexts.h"

namespace quillet::OverdueRow {

QString countText(int count) {
    if (count == 1) return AgendaTexts::tr("1 overdue reminder");
    return AgendaTexts::tr("%n overdue reminders", count);
}

QString accessibilityValue(bool isCollapsed) {
    return isCollapsed ? AgendaTexts::tr("Collapsed") : AgendaTexts::tr("Expanded");
}

double chevronRotation(bool isCollapsed) { return isCollapsed ? 0 : 90; }

}  // namespace quillet::OverdueRow
