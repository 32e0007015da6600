/*
 * Checks how locale and time zone settings are read from environment variables and turned into ICU
 * identifiers, and how the current calendar picks them up. Two tables cover the pure conversions
 * of locale names and TZ values; the other tests set variables through ScopedEnvironment, which
 * puts the old values back at the end of its block. The current calendar is shared state that
 * changes on refreshCurrent(), so its test has to refresh after altering a variable before it can
 * expect new values.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/format/CalendarContext.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/FormatTestSupport.h"
#include "platform/format/ScopedEnvironment.h"
#include "platform/format/SystemSettings.h"

namespace quillet::format {
namespace {

using test::ScopedEnvironment;
using test::utc;

// Pairs a locale name as written in LC_* or LANG with the ICU id expected for it.
struct PosixLocaleCase {
    const char* posix;
    const char* icu;
};

void PrintTo(const PosixLocaleCase& c, std::ostream* os) {
    *os << '"' << c.posix << '"';
}

class PosixLocaleTest : public testing::TestWithParam<PosixLocaleCase> {};

TEST_P(PosixLocaleTest, BecomesAnIcuLocaleId) {
    EXPECT_EQ(icuLocaleIdFromPosix(QString::fromLatin1(GetParam().posix)), QString::fromLatin1(GetParam().icu));
}

// The codeset after the dot is dropped. A modifier after @ is handled by its meaning: "latin"
// becomes the script Latn between language and country, "valencia" becomes a variant, and "euro"
// disappears. C, POSIX and an empty name share en_US_POSIX.
INSTANTIATE_TEST_SUITE_P(Names, PosixLocaleTest,
                         testing::Values(PosixLocaleCase{"de_DE.UTF-8", "de_DE"},
                                         PosixLocaleCase{"de_DE.UTF-8@euro", "de_DE"},
                                         PosixLocaleCase{"en_GB", "en_GB"},
                                         PosixLocaleCase{"en_US.utf8", "en_US"},
                                         PosixLocaleCase{"sr_RS@latin", "sr_Latn_RS"},
                                         PosixLocaleCase{"ca_ES.UTF-8@valencia", "ca_ES_VALENCIA"},
                                         PosixLocaleCase{"pt", "pt"},
                                         PosixLocaleCase{"C", "en_US_POSIX"},
                                         PosixLocaleCase{"C.UTF-8", "en_US_POSIX"},
                                         PosixLocaleCase{"POSIX", "en_US_POSIX"},
                                         PosixLocaleCase{"", "en_US_POSIX"}));

TEST(SystemSettingsTest, LocaleVariablesFollowTheirPrecedence) {
    {
        // LC_ALL is unset explicitly because a value inherited from the shell would override the
        // others.
        ScopedEnvironment env{{"LC_ALL", nullptr}, {"LC_TIME", "de_DE.UTF-8"}, {"LC_COLLATE", nullptr},
                              {"LC_NUMERIC", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}};
        EXPECT_EQ(systemLocaleId(LocaleCategory::Time), QStringLiteral("de_DE"));
        // LC_COLLATE is unset, so collation falls back to LANG, while time and numbers use their
        // own variables.
        EXPECT_EQ(systemLocaleId(LocaleCategory::Collation), QStringLiteral("en_GB"));
        EXPECT_EQ(systemLocaleId(LocaleCategory::Numbers), QStringLiteral("fr_FR"));
    }
    {
        // LC_ALL wins over both LC_TIME and LANG, so LC_COLLATE can keep whatever value it had.
        ScopedEnvironment env{{"LC_ALL", "sv_SE.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "en_GB.UTF-8"}};
        EXPECT_EQ(systemLocaleId(LocaleCategory::Time), QStringLiteral("sv_SE"));
        EXPECT_EQ(systemLocaleId(LocaleCategory::Collation), QStringLiteral("sv_SE"));
    }
    {
        // With none of the three set, the result is the same as for the C locale.
        ScopedEnvironment env{{"LC_ALL", nullptr}, {"LC_TIME", nullptr}, {"LANG", nullptr}};
        EXPECT_EQ(systemLocaleId(LocaleCategory::Time), QStringLiteral("en_US_POSIX"));
    }
}

struct TzCase {
    const char* tz;
    const char* zone;  // empty: names no zone
};

void PrintTo(const TzCase& c, std::ostream* os) {
    *os << '"' << c.tz << '"';
}

// An empty expected zone means that the value was understood as naming no zone.
class TzTest : public testing::TestWithParam<TzCase> {};

TEST_P(TzTest, NamesAZoneOrNone) {
    EXPECT_EQ(timeZoneIdFromTz(QString::fromLatin1(GetParam().tz)), QString::fromLatin1(GetParam().zone));
}

// A leading colon and the path up to zoneinfo/ are removed, along with a posix/ folder below it. A
// rule string such as "CET-1CEST,M3.5.0,M10.5.0/3" describes offsets but names no zone, so it
// gives an empty id, as does a well-formed but unknown name.
INSTANTIATE_TEST_SUITE_P(Values, TzTest,
                         testing::Values(TzCase{"Europe/Berlin", "Europe/Berlin"},
                                         TzCase{":America/Havana", "America/Havana"},
                                         TzCase{"/usr/share/zoneinfo/Australia/Lord_Howe", "Australia/Lord_Howe"},
                                         TzCase{"/usr/share/zoneinfo/posix/America/New_York", "America/New_York"},
                                         TzCase{"UTC", "UTC"},
                                         TzCase{"CET-1CEST,M3.5.0,M10.5.0/3", ""},
                                         TzCase{"Nowhere/Land", ""},
                                         TzCase{"", ""}));

// Builds a zoneinfo folder inside a temporary directory, so the result does not depend on the
// machine's own zone files.
TEST(SystemSettingsTest, TzLinkResolvesToItsZone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zoneFolder = dir.filePath(QStringLiteral("zoneinfo/Asia"));
    ASSERT_TRUE(QDir().mkpath(zoneFolder));
    // The file stays empty, so the id has to come from the path behind the link and not from zone
    // data. It must exist before the link is resolved.
    QFile zoneFile(zoneFolder + QStringLiteral("/Tokyo"));
    ASSERT_TRUE(zoneFile.open(QIODevice::WriteOnly));
    zoneFile.close();
    const QString link = dir.filePath(QStringLiteral("localtime"));
    // The link's own path contains no zone name; "Asia/Tokyo" appears once the link is followed.
    // The setup steps use ASSERT because the final check means nothing if one of them fails.
    ASSERT_TRUE(QFile::link(zoneFile.fileName(), link));
    EXPECT_EQ(timeZoneIdFromTz(link), QStringLiteral("Asia/Tokyo"));
}

TEST(SystemSettingsTest, SystemZoneComesFromTz) {
    ScopedEnvironment env{{"TZ", "America/New_York"}};
    EXPECT_EQ(systemTimeZoneId(), QStringLiteral("America/New_York"));
}

// Offset ids such as GMT+05:30 count as known although they name no place. Etc/Unknown, ICU's own
// id for an undetermined zone, is refused, and so is an empty id.
TEST(SystemSettingsTest, KnownZoneIds) {
    EXPECT_TRUE(isKnownTimeZoneId(QStringLiteral("Europe/Berlin")));
    EXPECT_TRUE(isKnownTimeZoneId(QStringLiteral("GMT+05:30")));
    EXPECT_FALSE(isKnownTimeZoneId(QStringLiteral("Etc/Unknown")));
    EXPECT_FALSE(isKnownTimeZoneId(QString()));
}

// The current calendar is read from the environment and kept until a refresh.
TEST(CurrentCalendarTest, FollowsTheEnvironmentOnRefresh) {
    // Sets the zone and locale the whole test starts from; the inner blocks override one of them
    // at a time and fall back to these values.
    ScopedEnvironment env{{"TZ", "Europe/Berlin"}, {"LC_ALL", "en_US.UTF-8"}};
    // The result is ignored here, as it depends on what the calendar held before this test.
    CalendarContext::refreshCurrent();
    EXPECT_EQ(CalendarContext::current().timeZoneId(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(CalendarContext::current().localeId(), QStringLiteral("en_US"));
    // Kept as a starting point because earlier refreshes in the same process may already have
    // raised the number.
    const quint64 generation = CalendarContext::currentGeneration();

    {
        ScopedEnvironment zone{{"TZ", "America/New_York"}};
        // Not re-read until asked.
        EXPECT_EQ(CalendarContext::current().timeZoneId(), QStringLiteral("Europe/Berlin"));
        // Returns true when the zone or locale has changed, and raises the generation by one. An
        // unchanged refresh returns false and leaves the number alone.
        EXPECT_TRUE(CalendarContext::refreshCurrent());
        EXPECT_EQ(CalendarContext::currentGeneration(), generation + 1);
        const CalendarContext now = CalendarContext::current();
        EXPECT_EQ(now.timeZoneId(), QStringLiteral("America/New_York"));
        // New York is at UTC-5 on this date, so its day starts at 05:00Z and 12:00Z reads as 7:00
        // in the morning.
        EXPECT_EQ(now.startOfDay(utc("2026-03-05T12:00:00Z")), utc("2026-03-05T05:00:00Z"));
        EXPECT_EQ(formatDate(utc("2026-03-05T12:00:00Z"), QStringLiteral("jm")), QString::fromUtf8("7:00\u202FAM"));
        // Nothing changed: no new generation.
        EXPECT_FALSE(CalendarContext::refreshCurrent());
        EXPECT_EQ(CalendarContext::currentGeneration(), generation + 1);
    }
    {
        // TZ is back at Berlin by now, but the calendar still holds New York, so the next refresh
        // takes in both the restored zone and the new locale.
        ScopedEnvironment locale{{"LC_ALL", "de_DE.UTF-8"}};
        EXPECT_TRUE(CalendarContext::refreshCurrent());
        EXPECT_EQ(CalendarContext::current().localeId(), QStringLiteral("de_DE"));
        // The first weekday follows the locale: Monday in Germany, where en_US would start on
        // Sunday.
        EXPECT_EQ(CalendarContext::current().firstWeekday(), kMonday);
        EXPECT_EQ(CalendarContext::currentLocaleId(LocaleCategory::Collation), QStringLiteral("de_DE"));
        EXPECT_EQ(formatDate(utc("2026-03-05T12:00:00Z"), QStringLiteral("EEEdMMM")),
                  QString::fromUtf8("Do., 5. März"));
    }
    // The block's end restored LC_ALL but not the calendar, which is still de_DE until this
    // refresh.
    EXPECT_TRUE(CalendarContext::refreshCurrent());
    EXPECT_EQ(CalendarContext::current().timeZoneId(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(CalendarContext::current().localeId(), QStringLiteral("en_US"));
}

}  // namespace
}  // namespace quillet::format
