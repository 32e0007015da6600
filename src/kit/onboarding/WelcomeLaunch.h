#pragma once

// What the launch keeps in the preferences to know whether the welcome is
// due: it is due on the first launch and stays due until its window has been
// closed once, but not across a change of version.
//
//   "welcomePending"  bool: the welcome is due (another type counts as missing)
//   "welcomeVersion"  text: the version at which it became due
//   "lastOpenedVersion" (written by `WhatsNewLaunch`) is read too.
//
// The preferences "domain" is the preferences file; its name is the bundle
// identifier. Main thread only.

#include <QString>
#include <optional>

namespace quillet {

class Defaults;

namespace WelcomeLaunch {

inline constexpr const char* kPendingKey = "welcomePending";
inline constexpr const char* kVersionKey = "welcomeVersion";
// The update engine's mark of its first start, which it writes on its own.
inline constexpr const char* kUpdatesLaunchMarkerKey = "updatesFirstStart";

// Whether this is the program's first launch with these preferences: not
// when "lastOpenedVersion" has a value; else when there is no domain name or
// no stored preference, or when every stored key is the update engine's
// launch marker. The first answer for a domain name (none counts as "")
// stays for the life of the process.
bool isFirstLaunch(const Defaults& defaults, const std::optional<QString>& domain);

// The version the welcome became due at ("welcomeVersion", else
// "lastOpenedVersion") differs from `version`, or neither is stored.
bool isWelcomeStale(const Defaults& defaults, const QString& version);

// A pending welcome that is stale for `version` is no longer pending.
void clearIfStale(Defaults& defaults, const QString& version);

// Whether the welcome is due at this launch, recorded as it is decided.
bool isPending(Defaults& defaults, const std::optional<QString>& domain);

// The welcome has been closed: it is not due any more.
void finish(Defaults& defaults);

// Forgets the first-launch answers, for tests that simulate several launches
// in one process.
void resetFirstLaunchCache();

}  // namespace WelcomeLaunch
}  // namespace quillet
