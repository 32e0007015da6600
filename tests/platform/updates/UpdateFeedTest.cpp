/*
 * Checks three steps from a feed to an offer: parseFeedPayload turns JSON into releases or a
 * fault, chooseOffer picks one release or gives a reason for none, and readDebianVersion supplies
 * a system version to compare against. The tests are driven by tables, and the choice tests build
 * their releases directly, without JSON.
 */
#include "platform/updates/UpdateFeed.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/TestEnvironment.h"

namespace quillet::updates {
namespace {

FeedReading parse(const char* json) { return parseFeedPayload(QByteArray(json)); }

// "channel", "notes" and "sha256" have no place in the parsed feed and must not cause a fault.
TEST(UpdateFeed, ReadsReleasesAndIgnoresUnknownMembers) {
    const FeedReading reading = parse(R"({"format": 1, "channel": "stable", "releases": [
        {"version": "1.2.0", "build": "42", "critical": true, "informationOnly": false,
         "infoUrl": "https://example.com/1.2.0", "minimumDebian": "12", "notes": "ignored",
         "archives": {"x86_64": {"url": "https://example.com/q.tar.gz", "length": 1234, "signature": "c2ln",
                                 "sha256": "ignored"}}},
        {"version": "1.1.0"}]})");
    ASSERT_TRUE(reading.feed) << reading.fault.toStdString();
    ASSERT_EQ(reading.feed->releases.size(), 2);
    const FeedRelease& first = reading.feed->releases.at(0);
    EXPECT_EQ(first.version, QStringLiteral("1.2.0"));
    EXPECT_EQ(first.build, QStringLiteral("42"));
    EXPECT_TRUE(first.critical);
    EXPECT_FALSE(first.informationOnly);
    EXPECT_EQ(first.infoUrl, QUrl(QStringLiteral("https://example.com/1.2.0")));
    EXPECT_EQ(first.minimumDebian, QStringLiteral("12"));
    EXPECT_EQ(first.archives.value(QStringLiteral("x86_64")),
              (FeedArchive{QUrl(QStringLiteral("https://example.com/q.tar.gz")), 1234, QStringLiteral("c2ln")}));
    // A release needs only its version; everything else falls back to empty or false.
    EXPECT_EQ(reading.feed->releases.at(1), (FeedRelease{QStringLiteral("1.1.0"), {}, false, false, {}, {}, {}}));
}

// One fault rejects the whole payload, as the last case shows: release 0 is fine, but release 1 is
// not, and no feed comes back. Releases are counted from 0 in the messages.
TEST(UpdateFeed, AnyOtherFaultMakesThePayloadMalformed) {
    struct Case {
        const char* json;
        const char* fault;
    };
    for (const Case& c : {
             Case{R"([])", "the payload is not a JSON object"},
             Case{R"({"releases": []})", "the payload has no \"format\""},
             Case{R"({"format": 2, "releases": []})", "the payload has format 2, not 1"},
             Case{R"({"format": "1", "releases": []})", "\"format\" of the payload is not a whole number"},
             Case{R"({"format": 1})", "the payload has no \"releases\""},
             Case{R"({"format": 1, "releases": {}})", "\"releases\" of the payload is not a list"},
             Case{R"({"format": 1, "releases": [7]})", "release 0 is not an object"},
             Case{R"({"format": 1, "releases": [{"build": "1"}]})", "release 0 has no \"version\""},
             Case{R"({"format": 1, "releases": [{"version": 1.2}]})", "\"version\" of release 0 is not a text"},
             Case{R"({"format": 1, "releases": [{"version": "../1.2"}]})", "the version of release 0 is not a version"},
             Case{R"({"format": 1, "releases": [{"version": "-1.2"}]})", "the version of release 0 is not a version"},
             Case{R"({"format": 1, "releases": [{"version": "1.2/x"}]})", "the version of release 0 is not a version"},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "critical": "yes"}]})",
                  "\"critical\" of release 0 is not true or false"},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "infoUrl": "not a url"}]})",
                  "the infoUrl of release 0 is not a URL"},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "archives": []}]})",
                  "\"archives\" of release 0 is not an object"},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "archives": {"x86_64": {"url": "https://e.com/a"}}}]})",
                  "release 0, archive x86_64 has no \"length\""},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "archives": {"x86_64": {"url": "https://e.com/a", "length": 1.5}}}]})",
                  "\"length\" of release 0, archive x86_64 is not a whole number"},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "archives": {"x86_64": {"url": "https://e.com/a", "length": 0}}}]})",
                  "the length of release 0, archive x86_64 is not positive"},
             Case{R"({"format": 1, "releases": [{"version": "1.2", "archives": {"x86_64": {"length": 3, "url": 5}}}]})",
                  "\"url\" of release 0, archive x86_64 is not a text"},
             Case{R"({"format": 1, "releases": [{"version": "1.2"}, {"version": true}]})", "\"version\" of release 1 is not a text"},
         }) {
        const FeedReading reading = parse(c.json);
        EXPECT_FALSE(reading.feed) << c.json;
        // The whole sentence is compared, so changing the wording of a fault means changing this
        // table.
        EXPECT_EQ(reading.fault, QString::fromUtf8(c.fault)) << c.json;
    }
}

// Makes a release with one archive per architecture. By default it runs on x86_64 and sets no
// minimum Debian; an empty architecture list gives a release without archives.
FeedRelease releaseOf(const char* version, const char* minimumDebian = "", QStringList architectures = {"x86_64"}) {
    FeedRelease release;
    release.version = QString::fromUtf8(version);
    release.minimumDebian = QString::fromUtf8(minimumDebian);
    for (const QString& architecture : architectures) {
        release.archives.insert(architecture, FeedArchive{QUrl(QStringLiteral("https://e.com/") + architecture), 10, {}});
    }
    return release;
}

// Versions are compared by number, so 1.10.0 beats 1.9.0, and 1.0.0-rc.1 counts as older than
// 1.0.0. If the newest release does not fit, an older one that does is offered; if none fits, the
// reason comes from the newest.
TEST(UpdateFeed, OffersTheNewestReleaseThisSystemCanTake) {
    struct Case {
        const char* name;
        QList<FeedRelease> releases;
        OfferContext context;
        QString offered;              // empty: none
        // In this table 1 goes with nothing newer to offer, 3 with a Debian that is too old and 4
        // with no archive for the architecture.
        std::optional<int> reason;    // of the no-update error
        bool informationOnly = false;
    };
    // Debian 12.5 meets a minimum of 12 but not 13.
    const OfferContext base{QStringLiteral("1.0.0"), QStringLiteral("x86_64"), QStringLiteral("12.5"), std::nullopt, true, true};
    // The contexts below are copies that change a field or two, so what differs between two cases
    // is easy to see.
    OfferContext automaticSkipping = base;
    automaticSkipping.userInitiated = false;
    // In an automatic check this hides 1.2.0 and also 1.1.0 below it, but not 1.2.1.
    automaticSkipping.skippedVersion = QStringLiteral("1.2.0");
    OfferContext userSkipping = automaticSkipping;
    // A check the user asks for offers the skipped version again.
    userSkipping.userInitiated = true;
    OfferContext arm = base;
    arm.architecture = QStringLiteral("arm64");
    // Built on the arm64 context, which has no matching archive. Where nothing can be installed
    // that is no obstacle: the release is offered for information only.
    OfferContext systemInstall = arm;
    systemInstall.canInstall = false;
    OfferContext noDebian = base;
    // An unknown Debian version rules nothing out, so a release that needs 13 is still offered.
    noDebian.debianVersion.reset();
    for (const Case& c : {
             Case{"nothing", {}, base, {}, 1},
             Case{"order of the feed does not matter", {releaseOf("1.1.0"), releaseOf("1.10.0"), releaseOf("1.9.0")}, base, "1.10.0", {}},
             Case{"a pre-release of the running version is older", {releaseOf("1.0.0-rc.1")}, base, {}, 1},
             Case{"skipped and older, automatic", {releaseOf("1.1.0"), releaseOf("1.2.0")}, automaticSkipping, {}, 1},
             Case{"newer than skipped, automatic", {releaseOf("1.2.0"), releaseOf("1.2.1")}, automaticSkipping, "1.2.1", {}},
             Case{"skipped, user", {releaseOf("1.2.0")}, userSkipping, "1.2.0", {}},
             Case{"Debian too old", {releaseOf("1.1.0", "13")}, base, {}, 3},
             Case{"Debian unknown", {releaseOf("1.1.0", "13")}, noDebian, "1.1.0", {}},
             Case{"the newest needs more, an older fits", {releaseOf("1.2.0", "13"), releaseOf("1.1.0", "12")}, base, "1.1.0", {}},
             Case{"no archive here", {releaseOf("1.1.0")}, arm, {}, 4},
             Case{"the newest's reason wins", {releaseOf("1.2.0", "", {}), releaseOf("1.1.0", "13")}, base, {}, 4},
             Case{"another install needs no archive", {releaseOf("1.1.0")}, systemInstall, "1.1.0", {}, true},
         }) {
        const OfferChoice choice = chooseOffer(UpdateFeed{c.releases}, c.context);
        // A missing offer becomes an empty text, so a case that expects none also fails when one
        // turns up.
        EXPECT_EQ(choice.offer ? choice.offer->item.displayVersion : QString(), c.offered) << c.name;
        EXPECT_EQ(choice.noUpdate ? choice.noUpdate->reason : std::nullopt, c.reason) << c.name;
        if (choice.offer) {
            EXPECT_EQ(choice.offer->item.informationOnly, c.informationOnly) << c.name;
            // An offer carries an archive exactly when it can be installed.
            EXPECT_EQ(choice.offer->archive.has_value(), !c.informationOnly) << c.name;
        }
        if (choice.noUpdate) EXPECT_EQ(choice.noUpdate->code, UpdateError::noUpdate) << c.name;
    }
}

// Checks the texts shown to the user, which name the release and the Debian version it needs.
TEST(UpdateFeed, TheReasonsCarryTheirSentences) {
    const OfferChoice old = chooseOffer(UpdateFeed{{releaseOf("1.1.0", "13")}},
                                        {QStringLiteral("1.0.0"), QStringLiteral("x86_64"), QStringLiteral("12.5"), {}, true, true});
    ASSERT_TRUE(old.noUpdate);
    EXPECT_EQ(old.noUpdate->description, QStringLiteral("Quillet 1.1.0 needs a newer version of Debian."));
    EXPECT_EQ(old.noUpdate->recoverySuggestion,
              QStringLiteral("Quillet 1.1.0 needs Debian 13 or later. Upgrade the system to get this update."));
    // An empty feed is no error: the user is up to date, and there is nothing to suggest.
    const OfferChoice current = chooseOffer(UpdateFeed{}, {QStringLiteral("1.0.0"), QStringLiteral("x86_64"), {}, {}, true, true});
    EXPECT_EQ(current.noUpdate->description, QStringLiteral("You’re up to date."));
    EXPECT_TRUE(current.noUpdate->recoverySuggestion.isEmpty());
}

// White space around the number is dropped, so "  13 \n" reads as 13. A code name such as
// "trixie/sid", an empty file and a missing file all give no version, which chooseOffer treats as
// unknown.
TEST(UpdateFeed, ReadsTheDebianVersionWhenItIsANumber) {
    const QString path = test::privateRoot() + QStringLiteral("/debian_version");
    struct Case {
        const char* content;  // nullptr: no file
        std::optional<QString> expected;
    };
    for (const Case& c : {Case{"12.5\n", QStringLiteral("12.5")}, Case{"  13 \n", QStringLiteral("13")},
                          Case{"trixie/sid\n", std::nullopt}, Case{"", std::nullopt}, Case{nullptr, std::nullopt}}) {
        // Removes the file of the previous case; the case without a file depends on it.
        QFile::remove(path);
        if (c.content) {
            // Lives only in this block, so the file is closed and its contents are on disk before
            // readDebianVersion opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EXPECT_EQ(readDebianVersion(path), c.expected) << (c.content ? c.content : "(none)");
    }
}

}  // namespace
}  // namespace quillet::updates
