/*
 * Settles where updates come from and which key checks them, by laying the environment's values
 * over those built into the program. current() gathers the real inputs; make() decides from its
 * arguments alone.
 */
#include "platform/updates/UpdateConfig.h"

#include "platform/app/AppInfo.h"

namespace quillet::updates {

UpdateConfig UpdateConfig::current() {
    return make(QProcessEnvironment::systemEnvironment(), AppInfo::isDevelopmentBuild(), AppInfo::updateFeedUrl(),
                AppInfo::updatePublicKey());
}

UpdateConfig UpdateConfig::make(const QProcessEnvironment& environment, bool developmentBuild, const QUrl& builtFeedUrl,
                                const QString& builtPublicKey) {
    UpdateConfig config{builtFeedUrl, builtPublicKey, {}};
    const QString feed = QString::fromLatin1(kFeedUrlVariable);
    // contains() is needed because value() gives an empty text for an unset variable too, and an
    // unset one must keep the built-in feed.
    if (environment.contains(feed) && environment.value(feed).isEmpty()) {
        config.feedUrl = QUrl();
    } else if (developmentBuild && !environment.value(feed).isEmpty()) {
        config.feedUrl = QUrl(environment.value(feed), QUrl::StrictMode);
    }
    if (developmentBuild) {
        const QString key = environment.value(QString::fromLatin1(kPublicKeyVariable));
        if (!key.isEmpty()) config.publicKey = key;
        config.caFile = environment.value(QString::fromLatin1(kCaFileVariable));
    }
    return config;
}

}  // namespace quillet::updates
