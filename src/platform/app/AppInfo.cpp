/*
 * Answers questions about the program's identity from fixed strings and build-time macros. The
 * functions share no state, so callers need no setup and may ask in whatever order suits them.
 */
#include "platform/app/AppInfo.h"

// The build passes QUILLET_VERSION, QUILLET_BUILD_NUMBER,
// QUILLET_DEVELOPMENT_BUILD (0 or 1), QUILLET_UPDATE_FEED_URL and
// QUILLET_UPDATE_PUBLIC_KEY to this file.

namespace quillet::AppInfo {

QString name() { return QStringLiteral("Quillet"); }

QString displayName() { return QStringLiteral("Quillet"); }

QString shortVersion() { return QStringLiteral(QUILLET_VERSION); }

QString buildVersion() { return QStringLiteral(QUILLET_BUILD_NUMBER); }

bool isDevelopmentBuild() { return QUILLET_DEVELOPMENT_BUILD != 0; }

QString bundleIdentifier() {
    const QString base = QStringLiteral("com.fernhollow.Quillet");
    return isDevelopmentBuild() ? base + QStringLiteral(".dev") : base;
}

QString rightsNotice() { return QStringLiteral("© 2026 Fernhollow. All rights reserved."); }

// Strict parsing turns a malformed address into an invalid URL instead of quietly correcting it.
QUrl updateFeedUrl() { return QUrl(QStringLiteral(QUILLET_UPDATE_FEED_URL), QUrl::StrictMode); }

QString updatePublicKey() { return QStringLiteral(QUILLET_UPDATE_PUBLIC_KEY); }


}  // namespace quillet::AppInfo
