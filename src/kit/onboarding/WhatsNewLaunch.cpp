/*
 * Compares the version stored by an earlier launch with the running one to pick release notes,
 * then stores the running one. The stored version is both the input of the choice and what the
 * record overwrites, so decide must choose first and record second.
 */
#include "kit/onboarding/WhatsNewLaunch.h"

#include "kit/onboarding/WelcomeLaunch.h"
#include "platform/app/AppInfo.h"
#include "platform/defaults/Defaults.h"

namespace quillet::WhatsNewLaunch {

namespace {

// A static inside a function, returned by reference, so the setter and currentVersion share one
// value.
std::optional<QString>& versionForTesting() {
    static std::optional<QString> version;
    return version;
}

}  // namespace

QString currentVersion() {
    const QString version = versionForTesting().value_or(AppInfo::shortVersion());
    // An empty version set for a test also becomes "0".
    return version.isEmpty() ? QStringLiteral("0") : version;
}

void setCurrentVersionForTesting(const std::optional<QString>& version) { versionForTesting() = version; }

ReleasesToShow releasesToShow(const Changelog& changelog, const Defaults& defaults,
                              const std::optional<QString>& domain) {
    const QString current = currentVersion();
    // A stored version settles the matter, so the first-launch question is asked only without one.
    if (const std::optional<QString> last = defaults.stringValue(QString::fromLatin1(kLastOpenedVersionKey))) {
        return {*last, changelog.releases(*last, current)};
    }
    if (WelcomeLaunch::isFirstLaunch(defaults, domain)) return {current, {}};
    QList<Changelog::Release> own;
    for (const Changelog::Release& release : changelog.releases()) {
        // Compared as versions, not as text, so the match follows the changelog's own idea of
        // equality.
        if (Changelog::compare(release.version, current) == 0) own.append(release);
    }
    return {current, own};
}

void markSeen(Defaults& defaults, const std::optional<QString>& domain) {
    const QString current = currentVersion();
    // Called for its effect, so the result is dropped. It has to run before the version is stored
    // below.
    WelcomeLaunch::isFirstLaunch(defaults, domain);
    WelcomeLaunch::clearIfStale(defaults, current);
    defaults.setValue(QString::fromLatin1(kLastOpenedVersionKey), current);
}

ReleasesToShow decide(const std::optional<Changelog>& changelog, Defaults& defaults,
                      const std::optional<QString>& domain) {
    ReleasesToShow shown{currentVersion(), {}};
    if (changelog) shown = releasesToShow(*changelog, defaults, domain);
    // Runs even without a changelog, so the next launch starts from this version.
    markSeen(defaults, domain);
    return shown;
}

}  // namespace quillet::WhatsNewLaunch
