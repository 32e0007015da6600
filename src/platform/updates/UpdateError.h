#pragma once

// What the update engine reports when a check, a download or an
// installation does not end in a new version: a code of the engine's own
// domain, the sentence for the user and, for "no update", the reason.

#include <QString>
#include <optional>

namespace quillet::updates {

struct UpdateError {
    // The engine's own error domain; errors of other layers carry theirs.
    static constexpr const char* kDomain = "HalyardUpdates";

    enum Code : int {
        noUpdate = 1001,           // the check found nothing to offer (`reason` says why)
        feedUnreachable = 1002,    // the feed could not be fetched or read
        downloadFailed = 2001,     // the archive could not be downloaded
        badSignature = 3001,       // the feed or the archive fails its signature
        missingSignature = 3002,   // no signature, or no usable public key
        installFailed = 4001,      // the verified archive could not be put in place
        relaunchFailed = 4005,     // the new version could not be started
        archiveRefused = 4009,     // the archive holds what an update may not
    };

    // Why a check offered nothing (`noUpdate`).
    enum Reason : int {
        upToDate = 1,
        systemTooOld = 3,       // the newest release needs a newer Debian
        hardwareUnsupported = 4,  // the newest release has no archive for this machine
    };

    QString domain = QString::fromLatin1(kDomain);
    int code = 0;
    QString description;          // the user-facing sentence
    QString recoverySuggestion;   // empty when there is none
    std::optional<int> reason;    // `noUpdate` only

    bool operator==(const UpdateError&) const = default;
};

}  // namespace quillet::updates
