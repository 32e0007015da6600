#pragma once

#include <QString>

namespace quillet {

namespace store {
struct StoreCalendar;
}

// The title of a calendar or reminder list as the program shows it: sync
// services write some titles with HTML entities, so "&amp;", "&quot;",
// "&#39;", "&lt;" and "&gt;" are replaced, in that order and case-sensitively,
// one pass each over the whole text. No other entity is decoded, and because
// the ampersand goes first, "&amp;lt;" ends as "<".
QString displayTitle(const QString& title);
QString displayTitle(const store::StoreCalendar& calendar);

}  // namespace quillet
