/*
 * Checks how the feed address, public key and CA file are chosen from the environment and the
 * built-in values. The first test feeds a table of environments to UpdateConfig::make, and the
 * second looks at the configuration of the test process itself.
 */
#include "platform/updates/UpdateConfig.h"

#include <gtest/gtest.h>

#include "platform/app/AppInfo.h"

namespace quillet::updates {
namespace {

// Development builds take all three variables, release builds ignore them. The exception is a feed
// variable that is set but empty: it turns checks off in both, while an empty key leaves the built
// one in place.
TEST(UpdateConfig, TheEnvironmentCountsInDevelopmentBuildsAndAnEmptyFeedEverywhere) {
    const QUrl built(QStringLiteral("https://updates.example.com/feed.json"));
    const QString builtKey = QStringLiteral("YnVpbHQ=");
    struct Case {
        const char* name;
        QList<std::pair<const char*, const char*>> environment;
        bool development;
        UpdateConfig expected;
    };
    const QUrl local(QStringLiteral("https://127.0.0.1:8443/feed.json"));
    for (const Case& c : {
             Case{"nothing set", {}, true, {built, builtKey, {}}},
             Case{"development", {{"QUILLET_UPDATE_FEED_URL", "https://127.0.0.1:8443/feed.json"},
                                  {"QUILLET_UPDATE_PUBLIC_KEY", "bG9jYWw="},
                                  {"QUILLET_UPDATE_CA_FILE", "/tmp/ca.pem"}}, true,
                  {local, QStringLiteral("bG9jYWw="), QStringLiteral("/tmp/ca.pem")}},
             Case{"release builds keep their own", {{"QUILLET_UPDATE_FEED_URL", "https://127.0.0.1:8443/feed.json"},
                                                    {"QUILLET_UPDATE_PUBLIC_KEY", "bG9jYWw="},
                                                    {"QUILLET_UPDATE_CA_FILE", "/tmp/ca.pem"}}, false,
                  {built, builtKey, {}}},
             Case{"empty feed, development", {{"QUILLET_UPDATE_FEED_URL", ""}}, true, {{}, builtKey, {}}},
             Case{"empty feed, release", {{"QUILLET_UPDATE_FEED_URL", ""}}, false, {{}, builtKey, {}}},
             Case{"empty key keeps the built one", {{"QUILLET_UPDATE_PUBLIC_KEY", ""}}, true, {built, builtKey, {}}},
         }) {
        // Starts empty, so variables of the process running the tests cannot leak into a case. An
        // empty value is still inserted, which keeps "set to nothing" apart from "not set".
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.environment) environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        const UpdateConfig config = UpdateConfig::make(environment, c.development, built, builtKey);
        EXPECT_EQ(config, c.expected) << c.name;
        // Checks depend on the feed address alone; key and CA file do not matter.
        EXPECT_EQ(config.checksEnabled(), !c.expected.feedUrl.isEmpty()) << c.name;
    }
}

TEST(UpdateConfig, TheTestsLookForNoUpdates) {
    EXPECT_FALSE(UpdateConfig::current().checksEnabled());
    EXPECT_EQ(UpdateConfig::current().publicKey, AppInfo::updatePublicKey());
}

}  // namespace
}  // namespace quillet::updates
