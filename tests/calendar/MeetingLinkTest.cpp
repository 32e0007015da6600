/*
 * Checks the search for meeting links in an event's texts and the conversion of links between web
 * and application forms. `findIn` lays out URL, location and notes in that order and runs them
 * against a table of patterns that is itself ordered by priority. A parameterised suite feeds it
 * sample invitations from fixture files, and `plainFind` acts as a slower reference that the real
 * search must agree with on random texts and on those same files. The later tests classify single
 * URLs by how they begin, then build links by hand to check `appURL`, `webURL`, equality and
 * hashing.
 */
#include "calendar/MeetingLink.h"
#include "calendar/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <cctype>
#include <string>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using Service = MeetingLink::Service;

// A file that cannot be opened fails the expectation but still returns, with an empty string. The
// directory macro has to be a string literal, since it is joined to the path at compile time.
QString invitation(const char* name) {
    QFile file(QStringLiteral(QUILLET_FIXTURES_DIR "/calendar/invitations/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The order in the braces below is the priority of the texts: a link in an earlier text beats any
// link in a later one, whatever service it is for.
std::optional<MeetingLink> findIn(std::optional<QString> url, std::optional<QString> location,
                                  std::optional<QString> notes) {
    // Compiled once and shared by all calls, as the table holds regular expressions and the tests
    // search many texts.
    static const MeetingLink::LinkTable table = MeetingLink::linkPatterns();
    return MeetingLink::find({url, location, notes}, table);
}

// Keeps the order of the items and any duplicates, so a comparison also notices a second `pwd` or
// items that changed places.
QList<std::pair<QString, QString>> queryItems(const QUrl& url) {
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

// Where an invitation body sits in the event.
enum class Field { url, location, notes };

struct InvitationCase {
    const char* file;
    Field field;
    Service service;
    // The expected link exactly as written, including escapes such as `%3a` and the `&amp;` that
    // an HTML body leaves in place.
    const char* url;
};

class Invitations : public testing::TestWithParam<InvitationCase> {};

// Turns "zoom-company.txt" in the notes into "zoom_companyInNotes". The field is part of the name
// because whereby-location.txt is used twice, as location and as URL, and GoogleTest needs unique
// names.
std::string caseName(const testing::TestParamInfo<InvitationCase>& info) {
    // Indexed by the value of `Field`, so the order must follow the enum.
    const char* fields[] = {"InUrl", "InLocation", "InNotes"};
    std::string name;
    for (const char* c = info.param.file; *c && *c != '.'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name + fields[static_cast<int>(info.param.field)];
}

TEST_P(Invitations, FindTheMeetingLink) {
    const InvitationCase& c = GetParam();
    const QString body = invitation(c.file);
    // A missing fixture would otherwise look like a search that found nothing.
    ASSERT_FALSE(body.isEmpty());
    // One slot is filled and the other two stay without a value. The slots follow the order of
    // `Field`, which matches the parameters of `findIn`.
    std::optional<QString> fields[3];
    fields[static_cast<int>(c.field)] = body;
    const std::optional<MeetingLink> link = findIn(fields[0], fields[1], fields[2]);
    ASSERT_TRUE(link) << c.file;
    EXPECT_EQ(link->service, c.service) << c.file;
    // Strict mode does not repair the text, so a mistyped expected link becomes an invalid URL and
    // fails instead of being quietly corrected.
    EXPECT_EQ(link->url, QUrl(QString::fromUtf8(c.url), QUrl::StrictMode)) << c.file << " gave "
                                                                            << link->url.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Services, Invitations,
    testing::Values(
        // A company subdomain, followed by dial-in lines and a "/u/" link that is no meeting.
        InvitationCase{"zoom-company.txt", Field::notes, Service::zoom,
                       "https://acme.zoom.us/j/85412345678?pwd=aBcD1234efGhIjKlMnOpQrStUvWx.1"},
        InvitationCase{"zoom-gov.txt", Field::notes, Service::zoom,
                       "https://agency.zoomgov.com/j/1612345678?pwd=VmRkTzN4cEtxWk9RR2ZlYTJ3dz09"},
        // Inside brackets at the end of a sentence: ")." goes.
        InvitationCase{"zoom-in-brackets.txt", Field::notes, Service::zoom,
                       "https://us02web.zoom.us/j/81234567890?pwd=QWxTeStZoom"},
        InvitationCase{"zoom-app-scheme.txt", Field::notes, Service::zoom,
                       "zoommtg://zoom.us/join?action=join&confno=94012345678&pwd=Tm9wZQ"},
        // Phone numbers wrapped in direction marks, a tel.meet link after the meeting.
        InvitationCase{"google-meet.txt", Field::notes, Service::meet, "https://meet.google.com/qwe-rtyu-iop"},
        // An HTML body: the link ends at the attribute's quote.
        InvitationCase{"google-meet-html.txt", Field::notes, Service::meet,
                       "https://meet.google.com/zxc-vbnm-asd?hs=122&amp;authuser=0"},
        // Angle-bracketed, percent-encoded, and a meeting-options link on the same host later on.
        InvitationCase{"teams-classic.txt", Field::notes, Service::teams,
                       "https://teams.microsoft.com/l/meetup-join/"
                       "19%3ameeting_ZTk4NjQ0YmEtOGM2Zi00ZjE3LWE1NjctNzQ4ZGQ3ZWY0YjNl%40thread.v2/"
                       "0?context=%7b%22Tid%22%3a%2272f988bf-86f1-41af-91ab-2d7cd011db47%22%2c%22Oid%22%3a%22a1b2c3d4-"
                       "e5f6-7890-abcd-ef1234567890%22%7d"},
        InvitationCase{"teams-meet.txt", Field::notes, Service::teams,
                       "https://teams.microsoft.com/meet/28715093647152?p=RDbJ3kQ8yT5nXwzV3b"},
        InvitationCase{"teams-consumer.txt", Field::notes, Service::teams,
                       "https://teams.live.com/meet/9387461520384?p=fQ2kL9xRtZ4vB7nM"},
        InvitationCase{"webex.txt", Field::notes, Service::webex,
                       "https://acme.webex.com/acme/j.php?MTID=m8f3b2c1d0e9a8b7c6d5e4f3a2b1c0d9e"},
        InvitationCase{"facetime.txt", Field::notes, Service::facetime,
                       "https://facetime.apple.com/join#v=1&p=SmVyZW15X0ZhY2VUaW1l&k="
                       "b3GmVb8Wc1rQ6yXf0Zt2Lk9sPa4HhN7uEjDi5oCwMqA"},
        // The only link of the event is its location.
        InvitationCase{"whereby-location.txt", Field::location, Service::whereby,
                       "https://whereby.com/acme-design-crit"},
        InvitationCase{"slack-huddle.txt", Field::notes, Service::slack,
                       "https://app.slack.com/huddle/T024BE7LD/C061FA5PB"},
        // The dial-in numbers page on the same host has no digits-only path.
        InvitationCase{"chime.txt", Field::notes, Service::chime, "https://chime.aws/4815162342"},
        InvitationCase{"gotomeeting.txt", Field::notes, Service::gotoMeeting, "https://meet.goto.com/472615839"},
        InvitationCase{"gotomeeting-global.txt", Field::notes, Service::gotoMeeting,
                       "https://global.gotomeeting.com/join/938471625"},
        // A Meet link above a Zoom link: the Zoom row comes first.
        InvitationCase{"several-links.txt", Field::notes, Service::zoom,
                       "https://zoom.us/j/98765432109?pwd=UHJpbWFyeUJyaWRnZQ.1"},
        // Any invitation works from the URL field as well.
        InvitationCase{"whereby-location.txt", Field::url, Service::whereby, "https://whereby.com/acme-design-crit"}),
    caseName);

// The notes hold a proper Zoom link and Zoom's row stands above the Teams row. Teams still wins,
// so all rows are tried on one text before the search moves on to the next text.
TEST(MeetingLinkFind, TheUrlFieldBeatsTheNotes) {
    const auto link = findIn(QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_abc%40thread.v2/0"),
                             std::nullopt, invitation("zoom-company.txt"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::teams);
}

// Zoom would win here too if the rows were compared across texts; the location comes before the
// notes, so Meet is found.
TEST(MeetingLinkFind, TheLocationBeatsTheNotes) {
    const auto link = findIn(std::nullopt, QStringLiteral("https://meet.google.com/abc-defg-hij"),
                             invitation("zoom-company.txt"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::meet);
}

TEST(MeetingLinkFind, MatchingIgnoresCase) {
    const auto link = findIn(std::nullopt, std::nullopt, QStringLiteral("Join: HTTPS://Meet.Google.com/ABC-DEFG-HIJ"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::meet);
    // `QUrl` puts the scheme and host in lower case but leaves the path alone, so the meeting code
    // keeps its capitals.
    EXPECT_EQ(link->url, QUrl(QStringLiteral("https://meet.google.com/ABC-DEFG-HIJ")));
}

TEST(MeetingLinkFind, TrailingPunctuationIsTrimmed) {
    struct Case {
        const char* text;
        const char* url;
    };
    // Closing brackets and punctuation go from the end for as long as there are any: "room)]>.,;"
    // loses six characters. A dot inside the link stays, as in "pwd=abc.1", where the last
    // character is a digit.
    const Case cases[] = {
        {"(see https://zoom.us/j/123456789).", "https://zoom.us/j/123456789"},
        {"[https://zoom.us/j/123456789];", "https://zoom.us/j/123456789"},
        {"Join at https://zoom.us/j/123456789, then wait.", "https://zoom.us/j/123456789"},
        {"<https://zoom.us/j/123456789>", "https://zoom.us/j/123456789"},
        {"https://zoom.us/j/123456789?pwd=abc.1", "https://zoom.us/j/123456789?pwd=abc.1"},
        {"Whereby: https://whereby.com/room)]>.,;", "https://whereby.com/room"},
        // No-break spaces end a link as ordinary spaces do.
        {"https://zoom.us/j/123456789\u00a0(Zoom)", "https://zoom.us/j/123456789"},
    };
    for (const Case& c : cases) {
        const auto link = findIn(std::nullopt, std::nullopt, QString::fromUtf8(c.text));
        ASSERT_TRUE(link) << c.text;
        EXPECT_EQ(link->url, QUrl(QString::fromUtf8(c.url))) << c.text;
    }
}

TEST(MeetingLinkFind, AMatchThatIsNoUrlGivesWayToTheNextRowThenTheNextText) {
    // A bad percent escape: the Zoom row matches but the text is no URL.
    const QString broken = QStringLiteral("https://zoom.us/j/123%zz and https://meet.google.com/abc-defg-hij");
    auto link = findIn(std::nullopt, std::nullopt, broken);
    ASSERT_TRUE(link);
    // Both links are in one text. The Zoom row is tried first, yields no valid URL, and the search
    // goes on with the rows below it.
    EXPECT_EQ(link->service, Service::meet);

    // Here the URL field has nothing else to offer, so the search moves on to the notes.
    link = findIn(QStringLiteral("https://zoom.us/j/1{2}"), std::nullopt, QStringLiteral("https://whereby.com/room"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::whereby);

    // With no further row or text to turn to, a match that is no valid URL gives no link at all.
    EXPECT_FALSE(findIn(QStringLiteral("https://zoom.us/j/1^2"), std::nullopt, std::nullopt));
}

TEST(MeetingLinkFind, OnlyARowsLeftmostMatchCounts) {
    // The Zoom row's first match is no URL: the row gives way, even though a
    // good Zoom link follows.
    auto link = findIn(std::nullopt, std::nullopt,
                       QStringLiteral("https://zoom.us/j/1%zz, https://zoom.us/j/2 or https://meet.google.com/abc-defg-hij"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::meet);
    // The second Zoom link is valid but is not reached, and no other row matches, so the result is
    // none.
    EXPECT_FALSE(findIn(std::nullopt, std::nullopt, QStringLiteral("https://zoom.us/j/1%zz https://zoom.us/j/2")));
    // Places where no link of a row starts are passed over.
    link = findIn(std::nullopt, std::nullopt,
                  QStringLiteral("ftp://zoom.us/j/1 xhttps:/zoom.us/j/2 https://docs.example.com https://a.zoom.us/j/3"));
    // The wrong scheme, the single slash and the unrelated host come first in the text but do not
    // match the Zoom row, so its leftmost match is the last link. Compare this with the case
    // above, where a match was made and then failed as a URL.
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, QUrl(QStringLiteral("https://a.zoom.us/j/3")));
}

TEST(MeetingLinkFind, LetterCaseAndUnicodeCaseVariants) {
    auto link = findIn(std::nullopt, std::nullopt, QStringLiteral("HTTPS://ACME.ZOOM.US/J/123 and more"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::zoom);
    // The Kelvin sign matches "k" when case is ignored; what the host then
    // reads as is the URL parser's business.
    link = findIn(std::nullopt, std::nullopt, QStringLiteral("https://app.slac\u212A.com/huddle/T1/C1"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, Service::slack);
}

// The search as plainly written: every row's expression over the whole
// text, leftmost match first. `find` skips ahead to where links can start;
// it must give the same answers.
std::optional<MeetingLink> plainFind(const QString& text, const MeetingLink::LinkTable& table) {
    // Rows form the outer loop, so a higher row wins even when its link stands later in the text.
    for (const MeetingLink::LinkPattern& row : table.rows()) {
        const QRegularExpressionMatch match = row.expression.match(text);
        if (!match.hasMatch()) continue;
        // A view into the text held by `match`; it is trimmed without copying until the URL is
        // built.
        QStringView found = match.capturedView();
        const QStringView trimmed = u".,;)>]";
        while (!found.isEmpty() && trimmed.contains(found.front())) found = found.sliced(1);
        while (!found.isEmpty() && trimmed.contains(found.back())) found.chop(1);
        // Strict parsing makes "%zz" invalid. In that case the loop goes on to the next row and
        // does not look for a second match of this one.
        const QUrl url(found.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) return MeetingLink{row.service, url};
    }
    return std::nullopt;
}

TEST(MeetingLinkFind, AgreesWithThePlainSearch) {
    // One table serves both searches, so a difference can only come from the way they search and
    // not from the patterns.
    const MeetingLink::LinkTable table = MeetingLink::linkPatterns();
    const char* const pieces[] = {
        "https://", "HTTPS://", "http://", "zoommtg://", "ZoomMtg://", "://", ":/", "https:", "zoom.us/j/123",
        "acme.", "ACME-2.", "zoomgov.com/w/9", "zoom.us/my/jo", "meet.google.com/", "abc-defg-hij", "ABC-DEFG-HI",
        "teams.microsoft.com/l/meetup-join/19%3a", "teams.live.com/meet/", "webex.com/", "facetime.apple.com/join",
        "#v=1", "whereby.com/", "app.slack.com/huddle/", "chime.aws/", "4815", "global.gotomeeting.com/join/",
        "meet.goto.com/", "%zz", "{x}", "|", "?pwd=a.1", " ", "\n", "\u00a0", "(", ")", ".", ",", ";", "]", ">",
        "<", "\"", "'", "\u212A", "slac", "\u017F", "room", "é", "x",
    };
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // The upper bound is exclusive, so a text has 1 to 11 pieces.
        for (int n = random.bounded(1, 12); n > 0; --n) {
            text += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
        }
        // Stops at the first difference and prints the text, which is all that is needed to turn
        // it into a case of its own.
        ASSERT_EQ(MeetingLink::find({text}, table), plainFind(text, table)) << text.toStdString();
    }
    const QDir invitations(QStringLiteral(QUILLET_FIXTURES_DIR "/calendar/invitations"));
    // Takes whatever files the directory holds, so a new invitation is compared without a change
    // here.
    for (const QString& name : invitations.entryList(QDir::Files)) {
        const QString text = invitation(name.toUtf8().constData());
        EXPECT_EQ(MeetingLink::find({text}, table), plainFind(text, table)) << name.toStdString();
    }
}

TEST(MeetingLinkFind, AbsentEmptyAndLinklessTextsGiveNone) {
    EXPECT_FALSE(findIn(std::nullopt, std::nullopt, std::nullopt));
    // A null string, an empty one and an absent value are three different inputs to the search;
    // none of them may yield a link.
    EXPECT_FALSE(findIn(QString(), QStringLiteral(""), QString()));
    EXPECT_FALSE(findIn(std::nullopt, QStringLiteral("Room 4.12"),
                        QStringLiteral("Agenda: https://docs.example.com/a zoom.us/j/123 meet.google.com/abc-defg-hij")));
    static const MeetingLink::LinkTable table = MeetingLink::linkPatterns();
    // No texts at all, as opposed to texts that are absent. The element type is spelled out
    // because there is nothing to deduce it from.
    EXPECT_FALSE(MeetingLink::find(std::span<const std::optional<QString>>(), table));
}

TEST(MeetingLinkFind, NearMissesAreNoMeetingLinks) {
    // Each text departs from an accepted form in one place, which pins down how strict the rows
    // are. Meet, for instance, takes "abc-defg-hij" but not "abc-defg-hi", and Zoom takes one
    // label before its host but not two.
    const char* texts[] = {
        "http://zoom.us/j/123456789",                 // not https
        "https://zoom.us/u/abcdef",                   // invitation-number page
        "https://a.b.zoom.us/j/123",                  // two subdomain labels
        "https://meet.google.com/abc-defg-hi",        // code too short
        "https://teams.microsoft.com/meetingOptions/x",  // organiser options
        "https://chime.aws/dialinnumbers/",           // no digits-only path
        "https://facetime.apple.com/join",            // nothing after join
        "https://webex.com",                          // no path
        "https://global.gotomeeting.com/install/1",   // no join
        "https://slack.com/huddle/T1/C1",             // not the web-application host
    };
    for (const char* text : texts) {
        EXPECT_FALSE(findIn(std::nullopt, std::nullopt, QString::fromUtf8(text))) << text;
    }
}

// `other` has a name too, although no row of the table produces it.
TEST(MeetingLinkService, DisplayNames) {
    const std::pair<Service, const char*> names[] = {
        {Service::zoom, "Zoom"},         {Service::meet, "Google Meet"},   {Service::teams, "Microsoft Teams"},
        {Service::webex, "Webex"},       {Service::facetime, "FaceTime"},  {Service::whereby, "Whereby"},
        {Service::slack, "Slack"},       {Service::chime, "Amazon Chime"}, {Service::gotoMeeting, "GoTo Meeting"},
        {Service::other, "Video Call"},
    };
    for (const auto& [service, name] : names) {
        EXPECT_EQ(MeetingLink::displayName(service), QString::fromUtf8(name));
    }
}

TEST(MeetingLinkTable, RowsComeInPriorityOrder) {
    const MeetingLink::LinkTable table = MeetingLink::linkPatterns();
    // The order is behaviour, not presentation: when one text holds links of several services, the
    // upper row wins. This is why several-links.txt gives Zoom although a Meet link stands above
    // it. Zoom has two rows, so the table is longer than the list of services found.
    const Service expected[] = {Service::zoom,    Service::zoom,  Service::meet,    Service::teams,
                                Service::webex,   Service::facetime, Service::whereby, Service::slack,
                                Service::chime,   Service::gotoMeeting};
    // The loop indexes the rows by the expected count, so a shorter table must stop the test here.
    ASSERT_EQ(table.rows().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.rows()[i].service, expected[i]) << i;
        // An invalid regular expression matches nothing and raises no error, so a typing mistake
        // in a pattern would otherwise only show as links that are not found.
        EXPECT_TRUE(table.rows()[i].expression.isValid()) << i;
    }
}

TEST(MeetingLinkFirstMatch, MatchesOnlyAtTheStart) {
    const MeetingLink::LinkTable table = MeetingLink::linkPatterns();
    // Text after the link does no harm, but the link must begin at the first character: a leading
    // space, or a link inside another URL's query, gives none.
    EXPECT_EQ(MeetingLink::firstMatch(QStringLiteral("https://zoom.us/j/1 trailing text"), table), Service::zoom);
    EXPECT_EQ(MeetingLink::firstMatch(QStringLiteral("https://chime.aws/123/extra"), table), Service::chime);
    EXPECT_EQ(MeetingLink::firstMatch(QStringLiteral("https://example.com/?u=https://zoom.us/j/1"), table),
              std::nullopt);
    EXPECT_EQ(MeetingLink::firstMatch(QStringLiteral(" https://zoom.us/j/1"), table), std::nullopt);
}

TEST(MeetingLinkFromURL, ClassifiesByScheme) {
    struct Case {
        const char* url;
        // No value means that the URL is not taken as a meeting link.
        std::optional<Service> service;
    };
    const Case cases[] = {
        {"ZOOMMTG://zoom.us/join?action=join&confno=1", Service::zoom},
        {"zoomus://zoom.us/join?confno=1", Service::zoom},
        {"msteams:/l/meetup-join/19%3ameeting_x%40thread.v2/0", Service::teams},
        {"https://acme.zoom.us/j/85412345678?pwd=x", Service::zoom},
        {"https://meet.google.com/abc-defg-hij", Service::meet},
        {"https://teams.live.com/meet/9387461520384", Service::teams},
        // Only prefixes count: a redirect that carries a meeting link is left to the system.
        {"https://example.com/redirect?to=https://zoom.us/j/1", std::nullopt},
        {"https://docs.google.com/document/d/1", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        const std::optional<MeetingLink> link = MeetingLink::fromURL(url);
        EXPECT_EQ(link.has_value(), c.service.has_value()) << c.url;
        // The expectation above does not stop the test, so both sides are checked before they are
        // dereferenced.
        if (link && c.service) {
            EXPECT_EQ(link->service, *c.service) << c.url;
            // Classifying leaves the URL as it was: an application link is not turned into a web
            // link here.
            EXPECT_EQ(link->url, url) << c.url;
        }
    }
    // find still sees the link inside such a text.
    const auto found = findIn(QStringLiteral("https://example.com/redirect?to=https://zoom.us/j/1"), std::nullopt,
                              std::nullopt);
    // The same text gave nothing from `fromURL` because that looks at the beginning alone, while
    // `find` searches the whole text.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, QUrl(QStringLiteral("https://zoom.us/j/1")));
}

// Pairs any service with any URL and checks nothing, so the tests can also build links that a
// search would not produce.
MeetingLink link(Service service, const char* url) {
    return MeetingLink{service, QUrl(QString::fromUtf8(url))};
}

TEST(MeetingLinkAppURL, ZoomWebLinksOpenTheApplication) {
    const MeetingLink zoom =
        link(Service::zoom, "https://acme.zoom.us/j/85412345678?uname=Jo&pwd=aBcD.1&pwd=second&tk=abc");
    const QUrl app = zoom.appURL();
    EXPECT_EQ(app.scheme(), u"zoommtg");
    EXPECT_EQ(app.host(), u"acme.zoom.us");
    EXPECT_EQ(app.path(), u"/join");
    // The number from the path becomes `confno`, and the first `pwd` is kept. The second `pwd`,
    // `uname` and `tk` are dropped. The order is part of the check, since the items are compared
    // as a list.
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("action"), QStringLiteral("join")},
        {QStringLiteral("confno"), QStringLiteral("85412345678")},
        {QStringLiteral("pwd"), QStringLiteral("aBcD.1")},
    };
    EXPECT_EQ(queryItems(app), expected);
    EXPECT_EQ(zoom.zoomAppURL(), app);

    const QUrl withoutPassword = link(Service::zoom, "https://zoom.us/w/123456789?tk=abc").appURL();
    // A `/w/` path is converted like `/j/`. Without a password the `pwd` item is left out, not
    // written empty.
    EXPECT_EQ(withoutPassword, QUrl(QStringLiteral("zoommtg://zoom.us/join?action=join&confno=123456789")));
}

TEST(MeetingLinkAppURL, LinksWithoutAnApplicationFormStayAsTheyAre) {
    const char* zoomLinks[] = {
        "https://acme.zoom.us/my/jordan.reyes",  // personal room
        "https://zoom.us/s/123456789",           // start link
        "https://zoom.us/j/",                    // no meeting number
        "zoommtg://zoom.us/join?action=join&confno=1",
    };
    for (const char* url : zoomLinks) {
        const MeetingLink zoom = link(Service::zoom, url);
        // `zoomAppURL` reports that there is no application form by giving no value, and `appURL`
        // then falls back to the link itself, so its callers always have something to open.
        EXPECT_EQ(zoom.zoomAppURL(), std::nullopt) << url;
        EXPECT_EQ(zoom.appURL(), zoom.url) << url;
    }
    const MeetingLink meet = link(Service::meet, "https://meet.google.com/abc-defg-hij");
    // Meet has no application form, so both directions return the link unchanged.
    EXPECT_EQ(meet.appURL(), meet.url);
    EXPECT_EQ(meet.webURL(), meet.url);
}

TEST(MeetingLinkAppURL, TeamsChangesOnlyTheScheme) {
    const MeetingLink teams = link(Service::teams,
                                   "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/"
                                   "0?context=%7b%22Tid%22%3a%22t%22%7d");
    const QUrl app = teams.appURL();
    EXPECT_EQ(app.scheme(), u"msteams");
    EXPECT_EQ(app.host(), teams.url.host());
    // Compared in encoded form, because decoding would hide an escape such as `%3a` that was
    // rewritten on the way, and the link has to reach the application as it was issued.
    EXPECT_EQ(app.path(QUrl::FullyEncoded), teams.url.path(QUrl::FullyEncoded));
    EXPECT_EQ(app.query(QUrl::FullyEncoded), teams.url.query(QUrl::FullyEncoded));
    // Back to the web: the same link again.
    EXPECT_EQ((MeetingLink{Service::teams, app}.webURL()), teams.url);
}

TEST(MeetingLinkWebURL, ApplicationSchemesOpenInTheBrowser) {
    struct Case {
        const char* url;
        const char* web;
    };
    // For Zoom the `confno` item moves into a `/j/` path, the password is kept and `uname` is
    // dropped. Without a number, or with `confno` but no value, just the page `/join` remains and
    // the password goes as well. Links that name no host get a default one, zoom.us or
    // teams.microsoft.com, while a host that is given is kept.
    const Case cases[] = {
        {"zoommtg://acme.zoom.us/join?action=join&confno=85412345678&pwd=aBcD.1&uname=Jo",
         "https://acme.zoom.us/j/85412345678?pwd=aBcD.1"},
        {"ZoomMtg://zoom.us/join?action=join&confno=123", "https://zoom.us/j/123"},
        {"zoomus:/join?confno=123&pwd=x", "https://zoom.us/j/123?pwd=x"},
        {"zoommtg://zoom.us/join?action=join", "https://zoom.us/join"},
        {"zoommtg://zoom.us/join", "https://zoom.us/join"},
        {"zoommtg://zoom.us/join?confno&pwd=x", "https://zoom.us/join"},
        {"msteams:/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d",
         "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d"},
        {"msteams://teams.live.com/meet/123?p=x", "https://teams.live.com/meet/123?p=x"},
        // A relative path cannot take a host: the start page instead.
        {"msteams:l/meetup-join/x", "https://teams.microsoft.com"},
        {"https://zoom.us/j/123", "https://zoom.us/j/123"},
    };
    for (const Case& c : cases) {
        // Every case is labelled Zoom, even the `msteams` ones: the conversion goes by the URL's
        // scheme and not by the service.
        const MeetingLink meeting{Service::zoom, QUrl(QString::fromUtf8(c.url))};
        EXPECT_EQ(meeting.webURL(), QUrl(QString::fromUtf8(c.web)))
            << c.url << " gave " << meeting.webURL().toString().toStdString();
    }
    const MeetingLink schemeless{Service::zoom, QUrl(QStringLiteral("zoom.us/j/1"))};
    // Without a scheme there is nothing to convert, so the link comes back as it is.
    EXPECT_EQ(schemeless.webURL(), schemeless.url);
}

TEST(MeetingLinkValue, EqualityAndHashCoverBothFields) {
    const MeetingLink a = link(Service::zoom, "https://zoom.us/j/1");
    EXPECT_EQ(a, link(Service::zoom, "https://zoom.us/j/1"));
    // Equal links must hash alike to work as keys in Qt's hash containers. The reverse is not
    // checked, because unequal values may share a hash.
    EXPECT_EQ(qHash(a), qHash(link(Service::zoom, "https://zoom.us/j/1")));
    // The two inequalities change one field at a time, so a comparison that ignored either the
    // service or the URL would fail.
    EXPECT_NE(a, link(Service::other, "https://zoom.us/j/1"));
    EXPECT_NE(a, link(Service::zoom, "https://zoom.us/j/2"));
}

}  // namespace
}  // namespace quillet
