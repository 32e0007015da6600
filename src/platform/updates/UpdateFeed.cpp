/*
 * Turns the bytes of a feed into at most one release to offer. openSignedFeed checks the
 * envelope's signature and hands out the payload only when it matches; parseFeedPayload reads that
 * payload into an UpdateFeed but checks no signature itself, so it must come second. chooseOffer
 * then picks a release that suits the running version and the machine, or says why there is none.
 * Reading is all or nothing: one fault in any release rejects the whole feed.
 */
#include "platform/updates/UpdateFeed.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "platform/app/VersionOrder.h"
#include "platform/updates/UpdateErrors.h"
#include "platform/updates/UpdateSignature.h"
#include "platform/updates/UserInstall.h"

namespace quillet::updates {
namespace {

// Reads the members of one JSON object; the first fault sticks.
class Reader {
public:
    // `fault` is shared by the readers of nested objects and must outlive them. Callers read
    // several members and then test it once: an empty optional alone does not mean failure, since
    // an optional member that is absent gives one too.
    Reader(const QJsonObject& object, QString where, QString* fault)
        : object_(object), where_(std::move(where)), fault_(fault) {}

    // Only absence is forgiven when `required` is false; a null or a number is still a fault.
    std::optional<QString> text(const char* name, bool required) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) return missing(name, required);
        if (!value.isString()) return wrong(name, "a text");
        return value.toString();
    }
    // An absent flag reads as false, so the result is empty only after a fault.
    std::optional<bool> flag(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) return false;
        if (!value.isBool()) return wrong(name, "true or false");
        return value.toBool();
    }
    std::optional<qint64> wholeNumber(const char* name, bool required) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) return missing(name, required);
        // Other types become -1 and fail the range check as well. 5 and 5.0 pass; 5.5, -1 and the
        // text "5" do not. The upper bound is 2^53, well inside qint64, so the cast below is
        // exact.
        const double number = value.toDouble(-1);
        // Whole numbers that a double holds exactly.
        if (!value.isDouble() || number < 0 || number > 9007199254740992.0 || std::floor(number) != number) {
            return wrong(name, "a whole number");
        }
        return qint64(number);
    }
    // Absent reads as empty, so a release without archives still parses; chooseOffer decides what
    // that means.
    std::optional<QJsonObject> object(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) return QJsonObject();
        if (!value.isObject()) return wrong(name, "an object");
        return value.toObject();
    }
    std::optional<QJsonArray> array(const char* name) {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (value.isUndefined()) return missing(name, true);
        if (!value.isArray()) return wrong(name, "a list");
        return value.toArray();
    }
    // Keeps the first fault and returns false, so that callers can write `return
    // reader.fail(...)`.
    bool fail(const QString& why) {
        if (fault_->isEmpty()) *fault_ = why;
        return false;
    }
    const QString& where() const { return where_; }

private:
    // nullopt_t converts to whichever optional the calling method returns.
    std::nullopt_t missing(const char* name, bool required) {
        if (required) fail(QStringLiteral("%1 has no \"%2\"").arg(where_, QLatin1String(name)));
        return std::nullopt;
    }
    std::nullopt_t wrong(const char* name, const char* what) {
        fail(QStringLiteral("\"%2\" of %1 is not %3").arg(where_, QLatin1String(name), QLatin1String(what)));
        return std::nullopt;
    }

    QJsonObject object_;
    QString where_;
    QString* fault_;
};

bool readArchive(const QJsonValue& value, const QString& where, FeedArchive* archive, QString* fault) {
    if (!value.isObject()) {
        if (fault->isEmpty()) *fault = QStringLiteral("%1 is not an object").arg(where);
        return false;
    }
    Reader reader(value.toObject(), where, fault);
    const std::optional<QString> url = reader.text("url", true);
    const std::optional<qint64> length = reader.wholeNumber("length", true);
    const std::optional<QString> signature = reader.text("signature", false);
    // Past this point the required members surely hold values, so `*url` and `*length` may be
    // read.
    if (!fault->isEmpty()) return false;
    archive->url = QUrl(*url, QUrl::StrictMode);
    // QUrl takes a relative reference such as "files/app.tar" as valid, hence the test for a
    // scheme.
    if (!archive->url.isValid() || archive->url.scheme().isEmpty()) {
        return reader.fail(QStringLiteral("the url of %1 is not a URL").arg(where));
    }
    if (*length <= 0) return reader.fail(QStringLiteral("the length of %1 is not positive").arg(where));
    archive->length = *length;
    // A missing signature is no fault of the feed; it is passed on as an empty text.
    archive->signature = signature.value_or(QString());
    return true;
}

bool readRelease(const QJsonValue& value, const QString& where, FeedRelease* release, QString* fault) {
    if (!value.isObject()) {
        if (fault->isEmpty()) *fault = QStringLiteral("%1 is not an object").arg(where);
        return false;
    }
    Reader reader(value.toObject(), where, fault);
    const std::optional<QString> version = reader.text("version", true);
    const std::optional<QString> build = reader.text("build", false);
    const std::optional<bool> critical = reader.flag("critical");
    const std::optional<bool> informationOnly = reader.flag("informationOnly");
    const std::optional<QString> infoUrl = reader.text("infoUrl", false);
    const std::optional<QString> minimumDebian = reader.text("minimumDebian", false);
    const std::optional<QJsonObject> archives = reader.object("archives");
    if (!fault->isEmpty()) return false;
    // The version names a folder of the install (versions/<version>), by
    // the same rule the release tools check.
    if (!UserInstall::isVersionName(*version)) return reader.fail(QStringLiteral("the version of %1 is not a version").arg(where));
    release->version = *version;
    release->build = build.value_or(QString());
    release->critical = *critical;
    release->informationOnly = *informationOnly;
    // An empty infoUrl counts as an absent one.
    if (infoUrl && !infoUrl->isEmpty()) {
        release->infoUrl = QUrl(*infoUrl, QUrl::StrictMode);
        if (!release->infoUrl.isValid() || release->infoUrl.scheme().isEmpty()) {
            return reader.fail(QStringLiteral("the infoUrl of %1 is not a URL").arg(where));
        }
    }
    release->minimumDebian = minimumDebian.value_or(QString());
    for (auto it = archives->begin(); it != archives->end(); ++it) {
        FeedArchive archive;
        // A bad archive fails the release even when it is for another architecture. The place is
        // built up for the message, as in "release 0, archive amd64".
        if (!readArchive(it.value(), QStringLiteral("%1, archive %2").arg(where, it.key()), &archive, fault)) return false;
        release->archives.insert(it.key(), archive);
    }
    return true;
}

}  // namespace

// Tells apart a feed that cannot be read (feedUnreachable), one that cannot be checked for want of
// a key or a usable signature (missingSignature), and one whose check fails (badSignature). The
// payload is set only after the last check.
SignedPayload openSignedFeed(const QByteArray& body, const UpdatePublicKey* key) {
    SignedPayload result;
    auto failWith = [&](UpdateError::Code code, const QString& fault) {
        result.payload.clear();
        result.error = makeUpdateError(code);
        result.fault = fault;
        return result;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return failWith(UpdateError::feedUnreachable, QStringLiteral("the feed is not a JSON object"));
    }
    const QJsonObject envelope = document.object();
    const QJsonValue payload = envelope.value(QLatin1String("payload"));
    if (!payload.isString()) return failWith(UpdateError::feedUnreachable, QStringLiteral("the feed has no payload text"));
    // Without the abort option Qt skips characters that are not base64 and decodes the rest.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(payload.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return failWith(UpdateError::feedUnreachable, QStringLiteral("the feed's payload is not base64"));
    if (!key) return failWith(UpdateError::missingSignature, QStringLiteral("there is no usable public key"));
    const QJsonValue signatureText = envelope.value(QLatin1String("signature"));
    if (!signatureText.isString() || signatureText.toString().isEmpty()) {
        return failWith(UpdateError::missingSignature, QStringLiteral("the feed is not signed"));
    }
    const std::optional<QByteArray> signature = decodeSignature(signatureText.toString());
    if (!signature) return failWith(UpdateError::missingSignature, QStringLiteral("the feed's signature does not decode"));
    // The signature covers the decoded bytes, not the base64 text, and the same bytes are handed
    // on, so the parser reads exactly what was verified.
    if (!verifySignature(*decoded, *signature, *key)) {
        return failWith(UpdateError::badSignature, QStringLiteral("the feed's signature does not match its payload"));
    }
    result.payload = *decoded;
    return result;
}

FeedReading parseFeedPayload(const QByteArray& payload) {
    FeedReading reading;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        reading.fault = QStringLiteral("the payload is not a JSON object");
        return reading;
    }
    QString fault;
    Reader reader(document.object(), QStringLiteral("the payload"), &fault);
    const std::optional<qint64> format = reader.wholeNumber("format", true);
    // The format is checked before the releases, so a payload of another format is reported as
    // such and not by some member that happens to differ.
    if (format && *format != 1) reader.fail(QStringLiteral("the payload has format %1, not 1").arg(*format));
    const std::optional<QJsonArray> releases = reader.array("releases");
    UpdateFeed feed;
    if (fault.isEmpty()) {
        for (qsizetype i = 0; i < releases->size(); ++i) {
            FeedRelease release;
            // Leaving the loop keeps `fault` set, so the releases read so far are dropped below.
            if (!readRelease(releases->at(i), QStringLiteral("release %1").arg(i), &release, &fault)) break;
            feed.releases.append(release);
        }
    }
    if (!fault.isEmpty()) {
        reading.fault = fault;
        return reading;
    }
    reading.feed = std::move(feed);
    return reading;
}

// Keeps the releases newer than the running one, sorts them newest first and takes the first that
// fits. Say 1.0 runs on Debian 12 and the feed has 1.2 without a minimum and 1.3 for Debian 13:
// 1.3 is passed over and noted as the reason, then 1.2 is offered, if it has an archive for this
// machine, and the reason is cleared.
OfferChoice chooseOffer(const UpdateFeed& feed, const OfferContext& context) {
    QList<FeedRelease> candidates;
    for (const FeedRelease& release : feed.releases) {
        if (compareVersions(release.version, context.runningVersion) <= 0) continue;
        // Skipping a version puts off it and every older one, until a newer
        // version comes or the user asks.
        if (!context.userInitiated && context.skippedVersion &&
            compareVersions(release.version, *context.skippedVersion) <= 0) {
            continue;
        }
        candidates.append(release);
    }
    // Stable, so of two releases with equal versions the one listed first in the feed is tried
    // first.
    std::stable_sort(candidates.begin(), candidates.end(), [](const FeedRelease& a, const FeedRelease& b) {
        return compareVersions(a.version, b.version) > 0;
    });
    OfferChoice choice;
    for (const FeedRelease& release : candidates) {
        // A minimum holds a release back only when the system's own version is known.
        if (!release.minimumDebian.isEmpty() && context.debianVersion &&
            compareVersions(*context.debianVersion, release.minimumDebian) < 0) {
            // Set once only, so the reason names the newest release that did not fit, not an older
            // one.
            if (!choice.noUpdate) choice.noUpdate = systemTooOldError(release.version, release.minimumDebian);
            continue;
        }
        // Where the program cannot install, each release is offered as information only. The
        // architecture is then not asked about and the offer carries no archive.
        const bool informationOnly = release.informationOnly || !context.canInstall;
        std::optional<FeedArchive> archive;
        if (!informationOnly) {
            const auto found = release.archives.constFind(context.architecture);
            if (found == release.archives.constEnd()) {
                if (!choice.noUpdate) choice.noUpdate = hardwareUnsupportedError(release.version, context.architecture);
                continue;
            }
            archive = *found;
        }
        choice.noUpdate.reset();
        choice.offer = UpdateOffer{
            release, archive, UpdateItem{release.version, release.build, release.critical, informationOnly, release.infoUrl}};
        return choice;
    }
    // Reached without a reason when nothing is newer, or when what is newer has been skipped.
    if (!choice.noUpdate) choice.noUpdate = upToDateError();
    return choice;
}

std::optional<QString> readDebianVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The cap keeps an unexpectedly large file from being read whole.
    const QString text = QString::fromUtf8(file.read(256)).trimmed();
    // "12.5" is returned, while "trixie/sid" gives none, and chooseOffer then applies no minimum.
    // isDigit() also accepts digits of other scripts, hence the ASCII bound.
    if (text.isEmpty() || !text.at(0).isDigit() || text.at(0).unicode() > 0x7f) return std::nullopt;
    return text;
}

}  // namespace quillet::updates
