/*
 * Turns a flat list of calendar choices into account sections, and flattens such sections into
 * rows for a menu. Grouping keeps choices in input order and sorts only the sections; menuRows()
 * keeps whatever order it is given.
 */
#include "editing/CalendarChoiceSections.h"

#include "platform/format/TitleCollator.h"

#include <QVariantMap>
#include <algorithm>

namespace quillet {

QList<CalendarChoiceSection> groupedByAccount(const QList<CalendarChoice>& choices) {
    return groupedByAccount(choices, format::TitleCollator());
}

QList<CalendarChoiceSection> groupedByAccount(const QList<CalendarChoice>& choices,
                                              const format::TitleCollator& collator) {
    QList<CalendarChoiceSection> sections;
    for (const CalendarChoice& choice : choices) {
        // The comparison is case-sensitive, so "Work" and "work" form two sections. The first
        // choice with a new title opens its section.
        auto section = std::find_if(sections.begin(), sections.end(), [&](const CalendarChoiceSection& s) {
            return s.source == choice.sourceTitle;
        });
        if (section == sections.end()) {
            sections.append({choice.sourceTitle, {choice}});
        } else {
            section->choices.append(choice);
        }
    }
    // Titles the collator treats as equal, such as those two, stay in order of first appearance.
    collator.stableSort(sections.begin(), sections.end(),
                        [](const CalendarChoiceSection& section) -> const QString& { return section.source; });
    return sections;
}

QVariantList menuRows(const QList<CalendarChoiceSection>& sections) {
    QVariantList rows;
    for (const CalendarChoiceSection& section : sections) {
        // A section with two choices yields three rows; no sections yield an empty list.
        rows << QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                            {QStringLiteral("title"), section.source}};
        for (const CalendarChoice& choice : section.choices) {
            rows << QVariantMap{{QStringLiteral("kind"), QStringLiteral("entry")},
                                {QStringLiteral("id"), choice.id},
                                {QStringLiteral("title"), choice.title},
                                {QStringLiteral("color"), choice.color}};
        }
    }
    return rows;
}

}  // namespace quillet
