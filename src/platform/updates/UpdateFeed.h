#pragma once

// The update feed: a JSON envelope {"payload": base64, "signature": base64}
// whose payload, once its signature is checked, lists the releases:
//
//   {"format": 1, "releases": [{"version": "1.4.0", "build": "42",
//     "critical": false, "informationOnly": false,
//     "infoUrl": "https://…", "minimumDebian": "12",
//     "archives": {"x86_64": {"url": "https://…", "length": 123,
//                             "signature": base64}}}]}
//
// Only "version" is required of a release, and "url" and "length" of an
// archive; members this program does not know are ignored. A member of the
// wrong type, another format or a version that is not a plain version text
// makes the whole payload malformed. Nothing here touches the network or
// the disk.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

#include "platform/updates/UpdateError.h"
#include "platform/updates/UpdateUserDriver.h"

namespace quillet::updates {

class UpdatePublicKey;

struct FeedArchive {
    QUrl url;
    qint64 length = 0;   // announced size in bytes, > 0
    QString signature;   // base64; empty when the feed gives none
    bool operator==(const FeedArchive&) const = default;
};

struct FeedRelease {
    QString version;
    QString build;
    bool critical = false;
    bool informationOnly = false;
    QUrl infoUrl;
    QString minimumDebian;               // empty: any
    QMap<QString, FeedArchive> archives;  // by CPU architecture (QSysInfo::currentCpuArchitecture())
    bool operator==(const FeedRelease&) const = default;
};

struct UpdateFeed {
    QList<FeedRelease> releases;
    bool operator==(const UpdateFeed&) const = default;
};

// The envelope's payload when its signature holds; otherwise the error
// (feedUnreachable for an envelope that is not one, missingSignature,
// badSignature) and a line for the log. `key` none: missingSignature.
struct SignedPayload {
    QByteArray payload;
    std::optional<UpdateError> error;
    QString fault;
};
SignedPayload openSignedFeed(const QByteArray& body, const UpdatePublicKey* key);

// The payload read; none and the reason for the log when it is malformed.
struct FeedReading {
    std::optional<UpdateFeed> feed;
    QString fault;
};
FeedReading parseFeedPayload(const QByteArray& payload);

// What a check knows besides the feed.
struct OfferContext {
    QString runningVersion;
    QString architecture;
    std::optional<QString> debianVersion;  // none: not known, no release is held back for it
    std::optional<QString> skippedVersion;  // applies to automatic checks only
    bool userInitiated = false;
    bool canInstall = false;  // a user install; otherwise every offer is information only
};

struct UpdateOffer {
    FeedRelease release;
    std::optional<FeedArchive> archive;  // none for information-only offers
    UpdateItem item;
};

// The newest release newer than the running version (and, on automatic
// checks, newer than the skipped one) that this system can take: its
// Debian is recent enough and, unless the offer is information only, it has
// an archive for this machine. When none can, the no-update error says why,
// for the newest release that was held back.
struct OfferChoice {
    std::optional<UpdateOffer> offer;
    std::optional<UpdateError> noUpdate;
};
OfferChoice chooseOffer(const UpdateFeed& feed, const OfferContext& context);

// The system's Debian version as /etc/debian_version gives it: none when the
// file is missing or does not start with a digit ("trixie/sid").
std::optional<QString> readDebianVersion(const QString& path);

}  // namespace quillet::updates
