// The launch bookkeeping over simulated launches: each launch opens the
// preferences file afresh, as a new process would, forgets the first-launch
// answers, and runs the launch's steps in order (what's new decides and
// records, then the welcome decides).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "kit/onboarding/WelcomeLaunch.h"
#include "kit/onboarding/WhatsNewLaunch.h"
#include "platform/app/AppInfo.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

using namespace quillet;

namespace {

// First-launch answers are kept by this name. decide() and isPending() get the same one, so that
// they share the answer within a launch.
const QString kDomain = QStringLiteral("com.fernhollow.Quillet.test");

// The tests run as version 1.4 of a program with these releases.
const QString kChangelog = QStringLiteral(
    "## 1.5\n### New\n- later\n"
    "## 1.4\n### New\n- current\n### Fixes\n- current fix\n"
    "## 1.3\n### Improved\n- previous\n"
    "## 1.4.0\n### Important\n- current again\n"
    "## 1.2\n### New\n- old\n");

QStringList versions(const QList<Changelog::Release>& releases) {
    QStringList list;
    for (const Changelog::Release& release : releases) list.append(release.version);
    return list;
}

class LaunchBookkeeping : public testing::Test {
protected:
    // The override is shared by the whole process. TearDown clears it, because the test of the
    // real version at the end would otherwise see 1.4.
    void SetUp() override { WhatsNewLaunch::setCurrentVersionForTesting(QStringLiteral("1.4")); }
    void TearDown() override { WhatsNewLaunch::setCurrentVersionForTesting(std::nullopt); }

    QString path() const { return test::configHome() + QStringLiteral("/quillet/preferences.json"); }

    // Replaces the whole file, so keys left by an earlier launch are gone. The file closes on
    // return, ready for the next Defaults to read. A failed ASSERT leaves this helper alone, not
    // the calling test.
    void seed(const QByteArray& json) {
        QDir().mkpath(QFileInfo(path()).path());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    // Reads the file itself rather than asking Defaults, to see what the next process would find.
    // An absent or unreadable file gives an empty object.
    QJsonObject stored() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    struct Launch {
        WhatsNewLaunch::ReleasesToShow shown;
        bool welcomePending = false;
        QStringList writes;  // the keys whose values changed, in order
    };

    // One launch of the program against the preferences file.
    Launch launch(const std::optional<Changelog>& changelog) {
        // Without this, the answer from the first simulated launch would also stand for the later
        // ones, as they all run in one process.
        WelcomeLaunch::resetFirstLaunchCache();
        defaults = std::make_unique<Defaults>(path());
        Launch result;
        // Connected once the file is loaded, so only changes made by the launch are noted. The
        // lambda refers to the local `result`, so it has to be disconnected before returning;
        // otherwise a later finish() on the same Defaults would write to an object that is gone.
        QObject::connect(defaults.get(), &Defaults::changed, [&](const QString& key) { result.writes.append(key); });
        result.shown = WhatsNewLaunch::decide(changelog, *defaults, kDomain);
        result.welcomePending = WelcomeLaunch::isPending(*defaults, kDomain);
        QObject::disconnect(defaults.get(), &Defaults::changed, nullptr, nullptr);
        return result;
    }
    Launch launch() { return launch(Changelog::parse(kChangelog)); }

    // Preferences of the latest launch, kept open so that a test can finish the welcome on them.
    // Null until launch() has run.
    std::unique_ptr<Defaults> defaults;
};

TEST_F(LaunchBookkeeping, AFreshStartShowsNothingAndTheWelcomeStaysDueUntilFinished) {
    Launch first = launch();
    // With no version recorded, the running version stands in as the starting point.
    EXPECT_EQ(first.shown.from, QStringLiteral("1.4"));
    EXPECT_TRUE(first.shown.releases.isEmpty());
    EXPECT_TRUE(first.welcomePending);
    // lastOpenedVersion is written before the welcome is decided, and on its own it would rule out
    // a first launch. The welcome is still due because the first-launch answer was kept from
    // before that write.
    EXPECT_EQ(first.writes, (QStringList{QStringLiteral("lastOpenedVersion"), QStringLiteral("welcomePending"),
                                         QStringLiteral("welcomeVersion")}));
    EXPECT_EQ(stored(), (QJsonObject{{"lastOpenedVersion", "1.4"}, {"welcomePending", true},
                                     {"welcomeVersion", "1.4"}}));

    // A relaunch while the welcome is pending shows it again and changes nothing.
    Launch second = launch();
    EXPECT_TRUE(second.shown.releases.isEmpty());
    EXPECT_TRUE(second.welcomePending);
    EXPECT_TRUE(second.writes.isEmpty()) << second.writes.join(QLatin1Char(' ')).toStdString();

    // Uses the second launch's Defaults. The third launch opens the file anew, so the answer must
    // have reached the disk.
    WelcomeLaunch::finish(*defaults);
    Launch third = launch();
    EXPECT_FALSE(third.welcomePending);
    EXPECT_TRUE(third.writes.isEmpty());
}

TEST_F(LaunchBookkeeping, AnUpdateWhilePendingShowsTheNewNotesAndDropsTheWelcome) {
    // The range is above 1.2 and up to 1.4. It keeps the changelog's order, so 1.4.0 comes after
    // 1.3, and 1.2 itself is left out.
    seed(R"({"lastOpenedVersion": "1.2", "welcomePending": true, "welcomeVersion": "1.2"})");
    Launch update = launch();
    EXPECT_EQ(update.shown.from, QStringLiteral("1.2"));
    // 1.5 is later than the running version; 1.4.0 is the running one too.
    EXPECT_EQ(versions(update.shown.releases),
              (QStringList{QStringLiteral("1.4"), QStringLiteral("1.3"), QStringLiteral("1.4.0")}));
    EXPECT_FALSE(update.welcomePending);
    // The stale welcome is cleared before the running version is recorded.
    EXPECT_EQ(update.writes, (QStringList{QStringLiteral("welcomePending"), QStringLiteral("lastOpenedVersion")}));
    EXPECT_EQ(stored().value(QStringLiteral("welcomePending")), QJsonValue(false));
    EXPECT_EQ(stored().value(QStringLiteral("lastOpenedVersion")), QJsonValue("1.4"));

    Launch next = launch();
    EXPECT_TRUE(next.shown.releases.isEmpty());
    EXPECT_FALSE(next.welcomePending);
}

TEST_F(LaunchBookkeeping, OtherPreferencesWithoutAVersionShowTheRunningVersionsNotes) {
    // Any ordinary key shows earlier use, so this is no first launch. As the version last seen is
    // unknown, just the running version's notes are shown, from both entries that compare equal to
    // 1.4.
    seed(R"({"showReminders": false})");
    Launch launched = launch();
    EXPECT_EQ(launched.shown.from, QStringLiteral("1.4"));
    EXPECT_EQ(versions(launched.shown.releases), (QStringList{QStringLiteral("1.4"), QStringLiteral("1.4.0")}));
    EXPECT_FALSE(launched.welcomePending);
    EXPECT_EQ(launched.writes, (QStringList{QStringLiteral("lastOpenedVersion"), QStringLiteral("welcomePending")}));
    // welcomeVersion is stored with a welcome that is due; here false was recorded and no version
    // goes with it.
    EXPECT_FALSE(stored().contains(QStringLiteral("welcomeVersion")));
}

TEST_F(LaunchBookkeeping, TheUpdateEnginesMarkerAloneIsAFirstLaunch) {
    // This one key does not count as earlier use, so the launch behaves as with no preferences at
    // all.
    seed(R"({"updatesFirstStart": true})");
    Launch launched = launch();
    EXPECT_TRUE(launched.shown.releases.isEmpty());
    EXPECT_TRUE(launched.welcomePending);

    // The launch above kept the answer true for kDomain, which would hide the effect of the new
    // file. Seeding also removes the version that launch recorded, so panelTheme alone makes the
    // difference.
    WelcomeLaunch::resetFirstLaunchCache();
    seed(R"({"updatesFirstStart": true, "panelTheme": "paper"})");
    Defaults withMore(path());
    EXPECT_FALSE(WelcomeLaunch::isFirstLaunch(withMore, kDomain));
}

TEST_F(LaunchBookkeeping, AWelcomeFlagStoredAsTextCountsAsMissing) {
    // The text is not a boolean and reads as no flag. With a version recorded there is no first
    // launch, so false is stored in its place.
    seed(R"({"lastOpenedVersion": "1.4", "welcomePending": "yes"})");
    Launch launched = launch();
    EXPECT_FALSE(launched.welcomePending);
    EXPECT_EQ(stored().value(QStringLiteral("welcomePending")), QJsonValue(false));

    // Without a version recorded, the text flag is another key: no first launch.
    seed(R"({"welcomePending": "yes"})");
    Launch other = launch();
    EXPECT_FALSE(other.welcomePending);
    EXPECT_EQ(stored().value(QStringLiteral("welcomePending")), QJsonValue(false));
}

TEST_F(LaunchBookkeeping, FinishBeforeAnythingAnswersWithoutTheFirstLaunchQuestion) {
    WelcomeLaunch::resetFirstLaunchCache();
    Defaults prefs(path());
    WelcomeLaunch::finish(prefs);
    EXPECT_EQ(prefs.boolValue(QStringLiteral("welcomePending")), false);
    // Without a domain the question would answer true and keep that answer.
    EXPECT_FALSE(WelcomeLaunch::isPending(prefs, std::nullopt));
    prefs.setValue(QStringLiteral("lastOpenedVersion"), QStringLiteral("1.4"));
    // The version is set before this question is asked. Had finish() or isPending() asked it
    // earlier, the kept answer would be true, so false shows that neither did.
    EXPECT_FALSE(WelcomeLaunch::isFirstLaunch(prefs, std::nullopt));
}

TEST_F(LaunchBookkeeping, TheFirstAnswerForADomainStays) {
    WelcomeLaunch::resetFirstLaunchCache();
    Defaults prefs(path());
    EXPECT_TRUE(WelcomeLaunch::isFirstLaunch(prefs, kDomain));
    // Asked afresh, a recorded version would give false; the next check passes because the earlier
    // answer is kept.
    prefs.setValue(QStringLiteral("lastOpenedVersion"), QStringLiteral("1.4"));
    EXPECT_TRUE(WelcomeLaunch::isFirstLaunch(prefs, kDomain));
    // Another name asks afresh; no name shares the answer of the empty name.
    EXPECT_FALSE(WelcomeLaunch::isFirstLaunch(prefs, QStringLiteral("other")));
    EXPECT_FALSE(WelcomeLaunch::isFirstLaunch(prefs, std::nullopt));
    EXPECT_FALSE(WelcomeLaunch::isFirstLaunch(prefs, QString()));

    WelcomeLaunch::resetFirstLaunchCache();
    prefs.remove(QStringLiteral("lastOpenedVersion"));
    // Now the empty name is asked first and answers true. std::nullopt must then answer true as
    // well, although a version has been recorded since, which shows that the two share one answer.
    // The pair of false answers above could not show it.
    EXPECT_TRUE(WelcomeLaunch::isFirstLaunch(prefs, QString()));
    prefs.setValue(QStringLiteral("lastOpenedVersion"), QStringLiteral("1.4"));
    EXPECT_TRUE(WelcomeLaunch::isFirstLaunch(prefs, std::nullopt));
}

TEST_F(LaunchBookkeeping, StalenessComparesVersionsNotTexts) {
    Defaults prefs(path());
    prefs.setValue(QStringLiteral("welcomePending"), true);
    prefs.setValue(QStringLiteral("welcomeVersion"), QStringLiteral("1.4.0"));
    // 1.4.0 and 1.4 differ as texts but rank the same, so the welcome is still current.
    EXPECT_FALSE(WelcomeLaunch::isWelcomeStale(prefs, QStringLiteral("1.4")));
    EXPECT_TRUE(WelcomeLaunch::isPending(prefs, kDomain));

    prefs.remove(QStringLiteral("welcomeVersion"));
    // Without welcomeVersion, the version last opened stands in for it.
    prefs.setValue(QStringLiteral("lastOpenedVersion"), QStringLiteral("1.4"));
    EXPECT_FALSE(WelcomeLaunch::isWelcomeStale(prefs, QStringLiteral("1.4")));
    prefs.remove(QStringLiteral("lastOpenedVersion"));
    // With neither version stored, nothing ties the pending welcome to the running version, so it
    // counts as stale.
    EXPECT_TRUE(WelcomeLaunch::isWelcomeStale(prefs, QStringLiteral("1.4")));
    WelcomeLaunch::clearIfStale(prefs, QStringLiteral("1.4"));
    EXPECT_EQ(prefs.boolValue(QStringLiteral("welcomePending")), false);
}

TEST_F(LaunchBookkeeping, ADowngradeShowsNothingAndRecordsTheOlderVersion) {
    seed(R"({"lastOpenedVersion": "2.0", "welcomePending": false})");
    Launch launched = launch();
    // `from` still names the newer version. The range after 2.0 up to 1.4 is empty, and recording
    // 1.4 makes it the starting point for the next update.
    EXPECT_EQ(launched.shown.from, QStringLiteral("2.0"));
    EXPECT_TRUE(launched.shown.releases.isEmpty());
    EXPECT_EQ(stored().value(QStringLiteral("lastOpenedVersion")), QJsonValue("1.4"));
}

TEST_F(LaunchBookkeeping, WithoutAChangelogTheVersionIsStillRecorded) {
    seed(R"({"lastOpenedVersion": "1.2", "welcomePending": false})");
    Launch launched = launch(std::nullopt);
    // Without a changelog `from` is the running version, not the recorded 1.2. As 1.4 is recorded
    // anyway, a later launch will not go back to the notes since 1.2.
    EXPECT_EQ(launched.shown.from, QStringLiteral("1.4"));
    EXPECT_TRUE(launched.shown.releases.isEmpty());
    EXPECT_EQ(stored().value(QStringLiteral("lastOpenedVersion")), QJsonValue("1.4"));
}

// Does not use the fixture, so no version override is in force and the program's real version is
// read.
TEST(WhatsNewLaunchVersion, IsTheProgramsShortVersion) {
    EXPECT_EQ(WhatsNewLaunch::currentVersion(), AppInfo::shortVersion());
    EXPECT_FALSE(WhatsNewLaunch::currentVersion().isEmpty());
}

}  // namespace
