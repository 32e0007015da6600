#pragma once

// Calendar choices grouped by account, as the "Move to Calendar" menu and the
// editors' calendar pickers list them.

#include "calendar/CalendarChoice.h"

#include <QList>
#include <QVariantList>
#include <QString>

namespace quillet {

namespace format {
class TitleCollator;
}

// The choices of one account, in the order they were given.
struct CalendarChoiceSection {
    QString source;  // the account's title; also the section's identity
    QList<CalendarChoice> choices;

    bool operator==(const CalendarChoiceSection&) const = default;
};

// The choices grouped by `sourceTitle` (exact text), each group keeping the
// input order, the groups in ascending order of their titles by `collator`
// (letters without regard to case, digit runs by value: "Account 2" before
// "Account 10"). An empty input gives no sections.
QList<CalendarChoiceSection> groupedByAccount(const QList<CalendarChoice>& choices);
QList<CalendarChoiceSection> groupedByAccount(const QList<CalendarChoice>& choices,
                                              const format::TitleCollator& collator);

// The sections as the rows of an editor's picker menu (QuickMenu): a
// "header" row per account, then an "entry" row per choice with its "id",
// "title" and "color".
QVariantList menuRows(const QList<CalendarChoiceSection>& sections);

}  // namespace quillet
