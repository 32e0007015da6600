#pragma once

#include <QString>
#include <QUrl>

// What the program says about itself: names, versions, identifier, rights
// notice and where it looks for updates. Set at build time; read everywhere
// from here.
namespace quillet::AppInfo {

QString name();              // "Quillet"
QString displayName();       // "Quillet"
QString shortVersion();      // the project's version, e.g. "0.1.0"
QString buildVersion();      // the build number, e.g. "1"
bool isDevelopmentBuild();   // built with QUILLET_DEVELOPMENT_BUILD
QString bundleIdentifier();  // "com.fernhollow.Quillet", "com.fernhollow.Quillet.dev" in a development build
QString rightsNotice();      // "© 2026 Fernhollow. All rights reserved."
QUrl updateFeedUrl();
// The Ed25519 key that signs the update feed and its archives, as base64.
QString updatePublicKey();

}  // namespace quillet::AppInfo
