#pragma once

// Where the program looks for updates and how it checks what it finds: the
// feed, the public key of its signatures and, in development builds, a
// certificate authority of one's own for a local feed. Read once from the
// build's values (AppInfo) and the environment; everything about updates
// (the engine, the release notes) takes it from here.
//
// Development builds take QUILLET_UPDATE_FEED_URL, QUILLET_UPDATE_PUBLIC_KEY
// and QUILLET_UPDATE_CA_FILE from the environment when they are not empty.
// Any build takes a QUILLET_UPDATE_FEED_URL that is set but empty as "do not
// look for updates" (the tests run that way).

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace quillet::updates {

struct UpdateConfig {
    QUrl feedUrl;        // empty: no checks at all
    QString publicKey;   // base64 of the Ed25519 key
    QString caFile;      // PEM certificates trusted besides the system's; empty: none

    bool checksEnabled() const { return !feedUrl.isEmpty(); }
    bool operator==(const UpdateConfig&) const = default;

    // The program's configuration: AppInfo's values and the environment.
    static UpdateConfig current();
    // The same from given values (for tests).
    static UpdateConfig make(const QProcessEnvironment& environment, bool developmentBuild, const QUrl& builtFeedUrl,
                             const QString& builtPublicKey);

    static constexpr const char* kFeedUrlVariable = "QUILLET_UPDATE_FEED_URL";
    static constexpr const char* kPublicKeyVariable = "QUILLET_UPDATE_PUBLIC_KEY";
    static constexpr const char* kCaFileVariable = "QUILLET_UPDATE_CA_FILE";
};

}  // namespace quillet::updates
