#pragma once

// The texts of the toast that confirms a quick-entry addition.

#include "app/model/QuickEntryPort.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quillet::ConfirmationToast {

// "Added “Lunch”": the title unchanged between typographic quotes, looked up
// for translation as one entry.
QString headline(const QString& title);

// The line under the headline: the list's title when there is one;
// otherwise the wide weekday, day and wide month ("Friday, March 6"),
// followed for a timed item by ", " and the time ("1:00 PM").
QString detailLine(const QDateTime& start, bool isAllDay, const std::optional<QString>& listTitle,
                   const format::CalendarContext& calendar);
QString detailLine(const QuickEntryConfirmation& confirmation, const format::CalendarContext& calendar);

// "Undo".
QString undoTitle();

}  // namespace quillet::ConfirmationToast
