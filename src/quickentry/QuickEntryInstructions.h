#pragma once

// What frames every language-model request of the quick entry: the
// instructions text (today, the time, the next six days, the rule for bare
// hours, the calendars, an example) and the warm-up when the panel opens.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/format/CalendarContext.h"

namespace quillet {

namespace model {
class LanguageModel;
}

// The instructions for a request made at `now`, offering `calendars` (names
// as the caller prepared them). Days are formed in `calendar` and written as
// "EEEE yyyy-MM-dd", the time as "HH:mm", in English with Western digits, in
// `calendar`'s time zone.
QString quickEntryInstructions(const QDateTime& now, const QStringList& calendars,
                               const format::CalendarContext& calendar = format::CalendarContext::current());

// Loads the model with a session whose instructions are "Calendar assistant"
// when it is available; nothing otherwise. The session is not kept.
void prewarmLanguageModel(const model::LanguageModel& model);

}  // namespace quillet
