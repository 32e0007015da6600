#include "editing/CalendarChoiceSections.h"

#include "platform/format/TitleCollator.h"

#include <algorithm>

namespace quillet {

QList<CalendarChoiceSection> groupedByAccount(const QList<CalendarChoice>& choices) {
    return groupedByAccount(choices, format::TitleCollator());
}

QList<CalendarChoiceSection> groupedByAccount(const QList<CalendarChoice>& choices,
                                              const format::TitleCollator& collator) {
    QList<CalendarChoiceSection> sections;
    for (const CalendarChoice& choice : choices) {
        auto section = std::find_if(sections.begin(), sections.end(), [&](const CalendarChoiceSection& s) {
            return s.source == choice.sourceTitle;
        });
        if (section == sections.end()) {
            sections.append({choice.sourceTitle, {choice}});
        } else {
            section->choices.append(choice);
        }
    }
    collator.stableSort(sections.begin(), sections.end(),
                        [](const CalendarChoiceSection& section) -> const QString& { return section.source; });
    return sections;
}

}  // namespace quillet
