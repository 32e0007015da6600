/*
 * Runs Changelog through version comparison, parsing, range selection, grouping and loading from
 * disk. Most tests parse literal text and compare whole Release values or lists of versions, so a
 * stray note fails just as a lost one does. Parsed releases keep the order of the text, and the
 * range and grouping tests depend on that. The load tests write their own files under the
 * directory from test::privateRoot(), while the last test reads CHANGELOG.md from the source tree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "kit/onboarding/Changelog.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using Kind = Changelog::Kind;
using Note = Changelog::Note;
using Release = Changelog::Release;

namespace {

// Keeps order and duplicates, so a range check also notices releases that were sorted or merged.
QStringList versions(const QList<Release>& releases) {
    QStringList list;
    for (const Release& release : releases) list.append(release.version);
    return list;
}

// `expected` is the exact result of compare(a, b): 1 when a is later, -1 when it is earlier, 0
// when both rank the same.
struct VersionCase {
    const char* a;
    const char* b;
    int expected;
};

class VersionOrder : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionOrder, ComparesAsTheOrderSays) {
    const VersionCase& c = GetParam();
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(Changelog::compare(a, b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, so each row covers both directions and a 0 must
    // hold both ways.
    EXPECT_EQ(Changelog::compare(b, a), -c.expected) << c.b << " vs " << c.a;
}

// Components compare as numbers, so 1.10 beats 1.9, and absent ones count 0. A component is read
// from its leading digits: "2a" gives 2, while "v1" and "[1" give 0, which makes "v1.2" rank as
// 0.2, below 1.0. Empty components are skipped, text after + is ignored, and a pre-release ranks
// below the plain version, even an empty one as in "1.2-". Pre-release text is case-sensitive:
// "Beta" sorts before "beta".
INSTANTIATE_TEST_SUITE_P(Examples, VersionOrder,
                         testing::Values(VersionCase{"1.2", "1.2.0", 0}, VersionCase{"1.10", "1.9", 1},
                                         VersionCase{"2.0", "10.0", -1}, VersionCase{"1.2-beta", "1.2", -1},
                                         VersionCase{"1.2", "1.2-rc.1", 1},
                                         VersionCase{"1.2-beta.2", "1.2-beta.10", -1},
                                         VersionCase{"1.2-alpha", "1.2-beta", -1}, VersionCase{"1.2+45", "1.2+46", 0},
                                         VersionCase{"1.2-beta+7", "1.2-beta+9", 0}, VersionCase{"1.2-", "1.2", -1},
                                         VersionCase{"1..2", "1.2", 0}, VersionCase{"1.2a", "1.2", 0},
                                         VersionCase{"v1.2", "1.0", -1}, VersionCase{"", "0", 0},
                                         VersionCase{" 1.2\n", "1.2", 0}, VersionCase{"[1.2]", "0.2", 0},
                                         // Too many digits, and digits that are not ASCII, count 0.
                                         VersionCase{"99999999999999999999.1", "0.1", 0},
                                         VersionCase{"\u0661.5", "0.5", 0},
                                         VersionCase{"1.2-Beta", "1.2-beta", -1}));

TEST(ParseVersion, KeepsComponentsAndPreRelease) {
    EXPECT_EQ(parseVersion(QStringLiteral("1.2.3-rc.1+build.5")),
              (ParsedVersion{{1, 2, 3}, QStringLiteral("rc.1")}));
    // The part from + on is cut before a hyphen is looked for; otherwise "data" would become a
    // pre-release.
    EXPECT_EQ(parseVersion(QStringLiteral("1.2+meta-data")), (ParsedVersion{{1, 2}, std::nullopt}));
    // A trailing hyphen gives a pre-release that is present but empty, which differs from
    // std::nullopt. That difference is what lets "1.2-" rank below "1.2".
    EXPECT_EQ(parseVersion(QStringLiteral("1.2-")), (ParsedVersion{{1, 2}, QString()}));
    EXPECT_EQ(parseVersion(QStringLiteral(".1..2.")), (ParsedVersion{{1, 2}, std::nullopt}));
}

TEST(ChangelogParse, LineEndsBlankLinesAndIndentationChangeNothing) {
    const QString plain = QStringLiteral(
        "# Changelog\n## 1.1 (2026-03-01)\n### New\n- First\n- Second  with  spaces\n### Fixes\n- A fix\n## 1.0\n"
        "### Important\n- Read me\n");
    // Besides \r\n, a lone \r, U+2028, U+2029, U+0085 and the vertical tab each end a line here.
    // Tabs and no-break spaces count as indentation.
    QString messy = QStringLiteral(
        "# Changelog\r\n\r\n  ## 1.1 (2026-03-01)\r\n\t### New\r\n\r\n   - First\u2028- Second  with  spaces  \r\n"
        "\u00a0### Fixes\u000b- A fix\u0085## 1.0\u2029\f### Important\r- Read me\r\n\r\n");
    // The version ends at the first blank, so the date after 1.1 is dropped. Double blanks inside
    // a note survive, while trailing ones go.
    const Changelog expected(QList<Release>{
        Release{QStringLiteral("1.1"),
                {Note{Kind::new_, QStringLiteral("First")}, Note{Kind::new_, QStringLiteral("Second  with  spaces")},
                 Note{Kind::fixed, QStringLiteral("A fix")}}},
        Release{QStringLiteral("1.0"), {Note{Kind::important, QStringLiteral("Read me")}}}});
    EXPECT_EQ(Changelog::parse(plain), expected);
    EXPECT_EQ(Changelog::parse(messy), expected);
}

TEST(ChangelogParse, DropsNotesWithoutAReleaseOrAKnownKind) {
    // An unknown kind heading clears the current kind, and so does "###  New", whose text keeps
    // its second blank and becomes " New". Paragraphs, "####" headings and a bare "##" or "###"
    // leave release and kind alone, so "still new too" still lands under 2.0. A note needs a dash
    // followed by a space: an asterisk, "-no blank" and a dash with a tab are all passed over.
    const Changelog changelog = Changelog::parse(QStringLiteral(
        "### New\n- before any release\n"
        "## [2.0] Big one\n- under the heading, no kind\n"
        "### New!\n- after an unknown kind\n"
        "###  New\n- after a kind with a second blank\n"
        "### NEW FEATURES\n- counted\nA paragraph keeps the kind.\n* an asterisk bullet\n-no blank\n-\ttab\n"
        "1. numbered\n#### Deeper\n- still new\n##\n###\n- still new too\n"
        "## 1.0\n- the release heading cleared the kind\n"
        "## 0.9 \n### improvements\n-  two blanks kept\n"));
    ASSERT_EQ(changelog.releases().size(), 3);
    EXPECT_EQ(changelog.releases().at(0),
              (Release{QStringLiteral("[2.0]"),
                       {Note{Kind::new_, QStringLiteral("counted")}, Note{Kind::new_, QStringLiteral("still new")},
                        Note{Kind::new_, QStringLiteral("still new too")}}}));
    // A release whose notes were all dropped stays in the list, with no notes.
    EXPECT_EQ(changelog.releases().at(1), (Release{QStringLiteral("1.0"), {}}));
    // Just the one blank after the dash belongs to the bullet; a second one is part of the text.
    EXPECT_EQ(changelog.releases().at(2),
              (Release{QStringLiteral("0.9"), {Note{Kind::improved, QStringLiteral(" two blanks kept")}}}));
}

TEST(ChangelogParse, KindHeadingsInAnyLetterCase) {
    struct Case {
        const char* heading;
        std::optional<Kind> kind;
    };
    // Letter case is ignored, but the whole text must match: "Fix" and "New Features!" name no
    // kind. Nothing is trimmed here either, so " New" fails.
    const Case cases[] = {{"Important", Kind::important}, {"new", Kind::new_},
                          {"New Features", Kind::new_},   {"IMPROVED", Kind::improved},
                          {"Improvements", Kind::improved}, {"fixed", Kind::fixed},
                          {"Fixes", Kind::fixed},         {"Fix", std::nullopt},
                          {" New", std::nullopt},         {"New Features!", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(Changelog::kindFromHeading(QString::fromUtf8(c.heading)), c.kind) << c.heading;
    }
}

TEST(ChangelogParse, DuplicateVersionsStaySeparate) {
    const Changelog changelog =
        Changelog::parse(QStringLiteral("## 1.1\n### New\n- one\n## 1.1\n### New\n- two\n## 1.0\n### New\n- old\n"));
    // The range runs from after 1.0 up to 1.1, and both 1.1 entries lie in it. Neither replaces
    // the other.
    EXPECT_EQ(versions(changelog.releases(QStringLiteral("1.0"), QStringLiteral("1.1"))),
              (QStringList{QStringLiteral("1.1"), QStringLiteral("1.1")}));
}

TEST(ChangelogReleases, AfterIsLeftOutAndUpToIsIncluded) {
    const Changelog changelog = Changelog::parse(QStringLiteral(
        "## 1.5\n## 1.4\n## 1.4-beta.2\n## 1.3\n## 1.2\n## 1.2.0\n## 1.1\n"));
    struct Case {
        const char* after;
        const char* upTo;
        QStringList expected;
    };
    // The bounds compare as versions, not as texts: starting after 1.2 also leaves out 1.2.0, and
    // ending at 1.2 takes both in. 1.4-beta.2 ranks between 1.3 and 1.4, so the first range holds
    // it. Equal or reversed bounds give an empty list.
    const Case cases[] = {
        {"1.2", "1.4", {QStringLiteral("1.4"), QStringLiteral("1.4-beta.2"), QStringLiteral("1.3")}},
        {"1.4", "1.4", {}},
        {"1.4", "1.2", {}},
        {"1.0", "1.2", {QStringLiteral("1.2"), QStringLiteral("1.2.0"), QStringLiteral("1.1")}},
        {"1.4-beta.1", "1.4-beta.2", {QStringLiteral("1.4-beta.2")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versions(changelog.releases(QString::fromLatin1(c.after), QString::fromLatin1(c.upTo))), c.expected)
            << c.after << " → " << c.upTo;
    }
}

TEST(NoteSections, GroupsByKindInKindOrderAcrossReleases) {
    // "Fixes" and "Fixed" name the same kind, so their notes must meet in one section. Within a
    // section the notes follow the order of the releases, here 1.2 before 1.1.
    const Changelog changelog = Changelog::parse(QStringLiteral(
        "## 1.2\n### Fixes\n- fix 2\n### New\n- new 2\n## 1.1\n### Improved\n- better\n### New\n- new 1\n"
        "### Fixed\n- fix 1\n"));
    const QList<Changelog::NoteSection> sections = noteSections(changelog.releases());
    EXPECT_EQ(sections, (QList<Changelog::NoteSection>{
                            {Kind::new_, {QStringLiteral("new 2"), QStringLiteral("new 1")}},
                            {Kind::improved, {QStringLiteral("better")}},
                            {Kind::fixed, {QStringLiteral("fix 2"), QStringLiteral("fix 1")}}}));
    // Kinds without notes get no section, rather than an empty one.
    const Changelog fixesOnly = Changelog::parse(QStringLiteral("## 1.0\n### Fixes\n- only\n"));
    EXPECT_EQ(noteSections(fixesOnly.releases()),
              (QList<Changelog::NoteSection>{{Kind::fixed, {QStringLiteral("only")}}}));
    EXPECT_TRUE(noteSections({}).isEmpty());
}

TEST(ChangelogLoad, EmptyMissingAndBrokenFiles) {
    const QString dir = test::privateRoot();
    // The QFile closes when the lambda returns, so the bytes are on disk before load() opens the
    // returned path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // An empty file is a valid changelog without releases; std::nullopt is kept for files that
    // cannot be read or decoded.
    const std::optional<Changelog> empty = Changelog::load(write(QStringLiteral("empty.md"), {}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->releases().isEmpty());
    EXPECT_FALSE(Changelog::load(dir + QStringLiteral("/missing.md")));
    // A lone 0xE9 byte is é in Latin-1 but malformed in UTF-8. The whole file is refused instead
    // of loading with a replacement character.
    EXPECT_FALSE(Changelog::load(write(QStringLiteral("latin1.md"), "## 1.0\n### New\n- caf\xe9\n")));
    const std::optional<Changelog> utf8 = Changelog::load(write(QStringLiteral("utf8.md"), "## 1.0\n### New\n- caf\xc3\xa9\n"));
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->releases().at(0).notes.at(0).text, QStringLiteral("café"));
}

TEST(ChangelogResource, TheProgramsOwnNotesParse) {
    const std::optional<Changelog> changelog = Changelog::load(QStringLiteral(QUILLET_SOURCE_DIR "/CHANGELOG.md"));
    ASSERT_TRUE(changelog);
    ASSERT_FALSE(changelog->releases().isEmpty());
    // This ties the test to the topmost release of the real file: putting a newer release above
    // 0.1.0 means changing this line too.
    EXPECT_EQ(changelog->releases().first().version, QStringLiteral("0.1.0"));
    // The topmost release needs at least one note under a known kind, or there would be no section
    // to show.
    EXPECT_FALSE(noteSections({changelog->releases().first()}).isEmpty());
}

}  // namespace
