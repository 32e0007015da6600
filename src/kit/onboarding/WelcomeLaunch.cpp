/*
 * Decides whether the welcome is due and records the decision in the preferences, so later
 * launches read it back. isPending() is the main path: a stored answer is used if there is one,
 * otherwise the first-launch test supplies it, and a change of version then cancels it. finish()
 * ends the welcome for good by storing false rather than removing the key.
 */
#include "kit/onboarding/WelcomeLaunch.h"

#include <QHash>

#include "kit/onboarding/Changelog.h"
#include "kit/onboarding/WhatsNewLaunch.h"
#include "platform/defaults/Defaults.h"

namespace quillet::WelcomeLaunch {
namespace {

// Domain name → first-launch answer, for the life of the process.
QHash<QString, bool>& firstLaunchCache() {
    static QHash<QString, bool> cache;
    return cache;
}

QString key(const char* name) { return QString::fromLatin1(name); }

// "welcomePending" when it is stored as a bool.
std::optional<bool> storedPending(const Defaults& defaults) {
    if (!defaults.hasStoredValue(key(kPendingKey))) return std::nullopt;
    return defaults.boolValue(key(kPendingKey));
}

bool hasText(const Defaults& defaults, const char* name) { return defaults.stringValue(key(name)).has_value(); }

}  // namespace

bool isFirstLaunch(const Defaults& defaults, const std::optional<QString>& domain) {
    const QString name = domain.value_or(QString());
    const auto cached = firstLaunchCache().constFind(name);
    // The cached answer has to win: isPending() stores keys of its own, and a second look at the
    // preferences would then find them and no longer see a first launch.
    if (cached != firstLaunchCache().constEnd()) return *cached;
    bool first = false;
    if (hasText(defaults, WhatsNewLaunch::kLastOpenedVersionKey)) {
        first = false;
    } else if (!domain || !defaults.domainExists()) {
        first = true;
    } else {
        first = true;
        for (const QString& stored : defaults.storedKeys()) {
            // One key other than the marker proves earlier use, so the search stops there. With no
            // keys at all the loop does not run and first stays true.
            if (stored != key(kUpdatesLaunchMarkerKey)) {
                first = false;
                break;
            }
        }
    }
    firstLaunchCache().insert(name, first);
    return first;
}

bool isWelcomeStale(const Defaults& defaults, const QString& version) {
    std::optional<QString> stored = defaults.stringValue(key(kVersionKey));
    if (!stored) stored = defaults.stringValue(key(WhatsNewLaunch::kLastOpenedVersionKey));
    // Any difference counts, to an older version as well as to a newer one.
    return !stored || Changelog::compare(*stored, version) != 0;
}

void clearIfStale(Defaults& defaults, const QString& version) {
    // A missing value does not equal true, so an undecided welcome is left for isPending() to
    // settle.
    if (storedPending(defaults) == true && isWelcomeStale(defaults, version)) {
        defaults.setValue(key(kPendingKey), false);
    }
}

bool isPending(Defaults& defaults, const std::optional<QString>& domain) {
    const QString version = WhatsNewLaunch::currentVersion();
    const std::optional<bool> pending = storedPending(defaults);
    if (pending == false) return false;
    if (!pending) {
        const bool first = isFirstLaunch(defaults, domain);
        defaults.setValue(key(kPendingKey), first);
        if (!first) return false;
        // Stored before the check below, which would otherwise find no version and call the new
        // welcome stale.
        defaults.setValue(key(kVersionKey), version);
    }
    if (isWelcomeStale(defaults, version)) {
        defaults.setValue(key(kPendingKey), false);
        return false;
    }
    return true;
}

void finish(Defaults& defaults) { defaults.setValue(key(kPendingKey), false); }

void resetFirstLaunchCache() { firstLaunchCache().clear(); }

}  // namespace quillet::WelcomeLaunch
