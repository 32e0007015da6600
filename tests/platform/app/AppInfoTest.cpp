/*
 * Checks the application's identity values: the names against fixed text, and the versions, update
 * address and key against the macros the build defines.
 */
#include <gtest/gtest.h>

#include "platform/app/AppInfo.h"

using namespace quillet;

TEST(AppInfo, NamesAndFixedValues) {
    EXPECT_EQ(AppInfo::name(), QStringLiteral("Quillet"));
    EXPECT_EQ(AppInfo::displayName(), QStringLiteral("Quillet"));
    EXPECT_EQ(AppInfo::rightsNotice(), QStringLiteral("© 2026 Fernhollow. All rights reserved."));
}

TEST(AppInfo, ValuesComeFromTheBuild) {
    EXPECT_EQ(AppInfo::shortVersion(), QStringLiteral(QUILLET_VERSION));
    EXPECT_EQ(AppInfo::buildVersion(), QStringLiteral(QUILLET_BUILD_NUMBER));
    EXPECT_EQ(AppInfo::isDevelopmentBuild(), QUILLET_DEVELOPMENT_BUILD != 0);
    // The expected identifier follows the same macro as isDevelopmentBuild, so the test holds in
    // both kinds of build.
    EXPECT_EQ(AppInfo::bundleIdentifier(), QUILLET_DEVELOPMENT_BUILD ? QStringLiteral("com.fernhollow.Quillet.dev")
                                                                   : QStringLiteral("com.fernhollow.Quillet"));
    EXPECT_EQ(AppInfo::updateFeedUrl(), QUrl(QStringLiteral(QUILLET_UPDATE_FEED_URL)));
    EXPECT_TRUE(AppInfo::updateFeedUrl().isValid());
    EXPECT_EQ(AppInfo::updateFeedUrl().scheme(), QStringLiteral("https"));
    // Decoding is strict: a stray character gives an empty array, so a malformed key fails the
    // size check instead of passing with the character skipped.
    EXPECT_EQ(AppInfo::updatePublicKey(), QStringLiteral(QUILLET_UPDATE_PUBLIC_KEY));
    // 32 bytes of base64, as an Ed25519 public key is.
    EXPECT_EQ(QByteArray::fromBase64(AppInfo::updatePublicKey().toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size(), 32);
}
