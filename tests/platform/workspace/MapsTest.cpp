/*
 * Checks how a place and optional coordinates become a geo: URL or an OpenStreetMap search URL,
 * and how MapsOpener chooses between the two. The URL tests compare the fully encoded text, since
 * reserved characters in a place name would otherwise change the query. The opener tests write
 * desktop entries one after another and read the outcome from a recording launcher, so no program
 * is started.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>
#include <cmath>
#include <limits>

#include "platform/workspace/DesktopFixture.h"
#include "platform/workspace/Maps.h"

using namespace quillet::workspace;

namespace {

QString encoded(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

}  // namespace

TEST(Maps, GeoUrlsCarryThePlaceAndTheCoordinates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* place;
        std::optional<double> latitude;
        std::optional<double> longitude;
        const char* expected;  // "" for an invalid URL
    };
    // Coordinates count only as a pair and only in range: a missing longitude, latitude 91 or NaN
    // each fall back to "0,0" with the place in q. Numbers are written plainly, so 1e-7 becomes
    // 0.0000001 and -0.0 becomes 0. With neither place nor coordinates the URL is invalid.
    for (const Case& c : std::initializer_list<Case>{
             {"Berlin", 52.52, 13.405, "geo:52.52,13.405?q=Berlin"},
             {"Room 1", std::nullopt, std::nullopt, "geo:0,0?q=Room%201"},
             {"Room 1", 52.52, std::nullopt, "geo:0,0?q=Room%201"},
             {"C++ & Co #3 = 50% off", 0.1, -0.0, "geo:0.1,0?q=C%2B%2B%20%26%20Co%20%233%20%3D%2050%25%20off"},
             {"Straße", -33.8688, 151.2093, "geo:-33.8688,151.2093?q=Stra%C3%9Fe"},
             {"Tiny", 1e-7, 2.0, "geo:0.0000001,2?q=Tiny"},
             {"Out of range", 91.0, 10.0, "geo:0,0?q=Out%20of%20range"},
             {"Not a number", nan, 10.0, "geo:0,0?q=Not%20a%20number"},
             {"", 48.1, 11.6, "geo:48.1,11.6"},
             {"", std::nullopt, std::nullopt, ""},
         }) {
        const QUrl url = geoUrl(QString::fromUtf8(c.place), c.latitude, c.longitude);
        if (*c.expected == '\0') {
            EXPECT_FALSE(url.isValid()) << c.place;
            continue;
        }
        EXPECT_EQ(encoded(url), QString::fromUtf8(c.expected)) << c.place;
        // Decoding q must give the place back exactly, which catches a plus sign or an ampersand
        // that was left unescaped.
        if (*c.place) {
            EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QString::fromUtf8(c.place));
        }
    }
    // Coordinates read back as the same doubles.
    const double lat = 0.1 + 0.2;
    // 0.1 + 0.2 is not the double 0.3, so output rounded to a few digits would fail the exact
    // comparisons below.
    const QString path = geoUrl(QStringLiteral("x"), lat, 1.0 / 3.0).path();
    EXPECT_EQ(path.section(QLatin1Char(','), 0, 0).toDouble(), lat);
    EXPECT_EQ(path.section(QLatin1Char(','), 1, 1).toDouble(), 1.0 / 3.0);
}

TEST(Maps, SearchUrlsGoToOpenStreetMap) {
    EXPECT_EQ(encoded(mapSearchUrl(QStringLiteral("Café Einstein, Berlin"))),
              QStringLiteral("https://www.openstreetmap.org/search?query=Caf%C3%A9%20Einstein%2C%20Berlin"));
    // Text wins over coordinates here: 1.0 and 2.0 do not appear in the query. They are used only
    // when the text is empty, as in the next check.
    EXPECT_EQ(encoded(mapSearchUrl(QStringLiteral("a+b&c"), 1.0, 2.0)),
              QStringLiteral("https://www.openstreetmap.org/search?query=a%2Bb%26c"));
    EXPECT_EQ(encoded(mapSearchUrl(QString(), 52.5, 13.25)),
              QStringLiteral("https://www.openstreetmap.org/search?query=52.5%2C13.25"));
    EXPECT_FALSE(mapSearchUrl(QString()).isValid());
}

class MapsOpenerTest : public quillet::test::DesktopFixture {
protected:
    // Declared before maps, which is given its address, so that it is built first and destroyed
    // last.
    RecordingLauncher recorder;
    MapsOpener maps{UrlOpener(ApplicationLauncher(ApplicationDirectory(), &recorder))};
};

TEST_F(MapsOpenerTest, UsesTheMapApplicationWhenThereIsOneElseTheBrowser) {
    EXPECT_EQ(maps.open(QStringLiteral("Berlin"), 52.52, 13.405), OpenResult::NotFound);  // neither

    // The entry is written after maps was built, so this also shows that new applications are
    // noticed without making a new opener.
    writeApp(userApplications(), QStringLiteral("browser.desktop"), QStringLiteral("true %u"),
             {QStringLiteral("x-scheme-handler/https")});
    EXPECT_EQ(maps.open(QStringLiteral("Berlin"), 52.52, 13.405), OpenResult::Opened);
    // Both handlers exist now, and the geo one must be preferred over the browser.
    writeApp(userApplications(), QStringLiteral("maps.desktop"), QStringLiteral("true --maps %u"),
             {QStringLiteral("x-scheme-handler/geo")});
    EXPECT_EQ(maps.open(QStringLiteral("Berlin"), 52.52, 13.405), OpenResult::Opened);
    EXPECT_EQ(maps.open(QString(), std::nullopt, std::nullopt), OpenResult::NotAUrl);

    // Four calls but two requests: a missing handler and an empty place both end before the
    // launcher is reached.
    ASSERT_EQ(recorder.requests.size(), 2u);
    EXPECT_EQ(recorder.requests[0].arguments,
              QStringList{QStringLiteral("https://www.openstreetmap.org/search?query=Berlin")});
    EXPECT_EQ(recorder.requests[1].arguments,
              (QStringList{QStringLiteral("--maps"), QStringLiteral("geo:52.52,13.405?q=Berlin")}));
}
