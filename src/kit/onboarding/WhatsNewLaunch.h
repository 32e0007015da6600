#pragma once

// Which release notes are new at this launch, and the record of the version
// now opened ("lastOpenedVersion", text). Main thread only.

#include <QList>
#include <QString>
#include <optional>

#include "kit/onboarding/Changelog.h"

namespace quillet {

class Defaults;

namespace WhatsNewLaunch {

inline constexpr const char* kLastOpenedVersionKey = "lastOpenedVersion";

// The running version: the program's short version, or "0" without one.
QString currentVersion();
// Makes `currentVersion` answer `version` (none: the program's own again),
// for tests that simulate launches of other versions.
void setCurrentVersionForTesting(const std::optional<QString>& version);

struct ReleasesToShow {
    QString from;  // the version the notes start after
    QList<Changelog::Release> releases;
    bool operator==(const ReleasesToShow&) const = default;
};

// With a last opened version L: the releases after L up to the running one.
// Without one on a first launch: none. Without one otherwise (a version that
// did not record it): the running version's own notes. `from` is L, else the
// running version. Reads only.
ReleasesToShow releasesToShow(const Changelog& changelog, const Defaults& defaults,
                              const std::optional<QString>& domain);

// Records this launch, in this order: fixes the first-launch answer while
// the old state is there, clears a welcome left pending by another version,
// stores the running version as "lastOpenedVersion".
void markSeen(Defaults& defaults, const std::optional<QString>& domain);

// The launch's decision: the releases to show (none without a changelog,
// from the running version), and then, whatever they are, the record.
ReleasesToShow decide(const std::optional<Changelog>& changelog, Defaults& defaults,
                      const std::optional<QString>& domain);

}  // namespace WhatsNewLaunch
}  // namespace quillet
