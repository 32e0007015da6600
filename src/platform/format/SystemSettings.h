#pragma once

// What the process environment says about the user's locale and time zone,
// read the way the C library reads it, and turned into ICU identifiers.
//
// Locale: LC_ALL, else the category's own variable (LC_TIME, LC_COLLATE,
// LC_NUMERIC), else LANG. "de_DE.UTF-8@euro" becomes "de_DE", "sr_RS@latin"
// "sr_Latn_RS"; "C", "POSIX" and an empty value become "en_US_POSIX".
//
// Time zone: TZ when it names a zone ("Europe/Berlin", ":Europe/Berlin" or a
// path into a zoneinfo folder), else the target of /etc/localtime, else
// /etc/timezone, else what ICU detects, else "UTC". A TZ in POSIX rule form
// ("CET-1CEST,M3.5.0,M10.5.0/3") names no zone and is passed over.

#include <QString>

namespace quillet::format {

enum class LocaleCategory { Time, Collation, Numbers };

// Reads the environment now (no caching).
QString systemLocaleId(LocaleCategory category);
QString systemTimeZoneId();

// A C-library locale name ("de_DE.UTF-8@euro") as an ICU locale id ("de_DE").
QString icuLocaleIdFromPosix(const QString& posixName);

// The zone id that a TZ value names, or an empty string when it names none
// that ICU knows.
QString timeZoneIdFromTz(const QString& tz);

// True when ICU knows the zone id ("Europe/Berlin", "UTC", "GMT+05:30").
bool isKnownTimeZoneId(const QString& zoneId);

}  // namespace quillet::format
