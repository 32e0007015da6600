/*
 * Checks how a development build is told from a release by its identifier, how it is labelled and
 * badged, and how it finds out whether the release is running. The first tests are plain
 * comparisons of strings and geometry. The last one works on a real lock file in the test's
 * runtime directory and takes the lock itself, in the place of a running release.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>

#include "kit/DevelopmentBuild.h"
#include "kit/SingleInstance.h"
#include "platform/app/AppInfo.h"
#include "support/TestEnvironment.h"

namespace quillet {
namespace {

// The suffix must stand at the very end, with its dot and in lower case. A release identifier
// exists just for those that match: it is the same text without the suffix.
TEST(DevelopmentBuildTest, OnlyATrailingDevMarksADevelopmentBuild) {
    struct Case {
        const char* identifier;
        bool development;
        std::optional<QString> release;
    };
    const Case cases[] = {
        {"com.fernhollow.Quillet.dev", true, QString("com.fernhollow.Quillet")},
        {"com.fernhollow.Quillet", false, std::nullopt},
        {"com.fernhollow.Quillet.development", false, std::nullopt},
        {"com.fernhollow.dev.Quillet", false, std::nullopt},
        {"com.fernhollow.Quillet.Dev", false, std::nullopt},
        {"com.fernhollow.Quilletdev", false, std::nullopt},
        {".dev", true, QString("")},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DevelopmentBuild::isDevelopmentIdentifier(c.identifier), c.development) << c.identifier;
        EXPECT_EQ(DevelopmentBuild::releaseIdentifier(c.identifier), c.release) << c.identifier;
    }
}

// Which branch runs depends on how the test program was built, so one run covers one of the two.
// The expectation is worked out from the identifier itself and not from the functions under test.
TEST(DevelopmentBuildTest, ThisBuildFollowsItsIdentifier) {
    const bool development = AppInfo::bundleIdentifier().endsWith(".dev");
    EXPECT_EQ(DevelopmentBuild::isDevelopment(), development);
    EXPECT_EQ(DevelopmentBuild::isDevelopment(), AppInfo::isDevelopmentBuild());
    EXPECT_EQ(DevelopmentBuild::badge().has_value(), development);
    if (development) {
        EXPECT_EQ(DevelopmentBuild::releaseBundleIdentifier(), QString("com.fernhollow.Quillet"));
        EXPECT_EQ(DevelopmentBuild::accessibilityLabel("Today"), "Today, development build");
    } else {
        EXPECT_EQ(DevelopmentBuild::releaseBundleIdentifier(), std::nullopt);
        EXPECT_EQ(DevelopmentBuild::accessibilityLabel("Today"), "Today");
        EXPECT_FALSE(DevelopmentBuild::isReleaseRunning());
    }
}

TEST(DevelopmentBuildTest, BadgeLabelJoinsThePresentLabel) {
    EXPECT_EQ(DevelopmentBuild::badgedLabel("Today"), "Today, development build");
    EXPECT_EQ(DevelopmentBuild::badgedLabel("Mar 2 · Standup in 5 min"), "Mar 2 · Standup in 5 min, development build");
    EXPECT_EQ(DevelopmentBuild::badgedLabel(""), "development build");
}

TEST(DevelopmentBuildTest, BadgeIsASixPointDotNearTheTopRightCorner) {
    const DevelopmentBuild::Badge badge;
    // The dot keeps 1 point from the right edge and 2 from the top: 22 - 6 - 1 = 15, and for the
    // wider frame 120 - 6 - 1 = 113. The height plays no part.
    EXPECT_EQ(badge.frameIn(QSizeF(22, 22)), QRectF(15, 2, 6, 6));
    EXPECT_EQ(badge.frameIn(QSizeF(120, 24)), QRectF(113, 2, 6, 6));
    EXPECT_EQ(badge.cornerRadius * 2, badge.diameter);  // a circle
    EXPECT_EQ(badge.color, QColor("#FF9500"));
}

TEST(DevelopmentBuildTest, ReleaseRunsWhileItsLockIsHeld) {
    const QString release = "com.fernhollow.Quillet";
    const QString lockFile = SingleInstance::lockFilePath(release, test::runtimeDir());
    EXPECT_FALSE(DevelopmentBuild::isRunning(release, test::runtimeDir()));  // no lock file at all

    // Opening creates the file but takes no lock, which is the state a finished process leaves
    // behind.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(DevelopmentBuild::isRunning(release, test::runtimeDir()));  // a file left behind
    // A `flock` belongs to the open file description, so a second open of the same file conflicts
    // with it even inside this process. That lets the test play both sides.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(DevelopmentBuild::isRunning(release, test::runtimeDir()));
    EXPECT_TRUE(DevelopmentBuild::isRunning(release, test::runtimeDir()));  // looking does not take it
    ::close(fd);
    // Closing the only descriptor released the lock. The file is still there, so its existence
    // alone must not count as running.
    EXPECT_FALSE(DevelopmentBuild::isRunning(release, test::runtimeDir()));
    EXPECT_FALSE(DevelopmentBuild::isRunning(release, QString()));
}

}  // namespace
}  // namespace quillet
