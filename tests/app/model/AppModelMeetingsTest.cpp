// Meetings already handled, meeting links with their web fallback, joining
// the current meeting and maps.

#include "app/model/AppModelFixture.h"

#include "calendar/PreferenceDefaults.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;
using test::IcsEvent;

// Seconds since 2001-01-01 00:00 UTC.
double reference(const QDateTime& t) { return double(t.toSecsSinceEpoch()) - 978307200.0; }

// The CRLF belongs to the value, because the text goes into the event as a finished iCalendar line
// and further properties can be appended straight after it, as the daily meeting does with its
// RRULE.
const QString kZoom = QStringLiteral("LOCATION:https://zoom.us/j/123456789\r\n");

class AppModelMeetingsTest : public test::AppModelTest {
protected:
    // Searches the agenda the model has loaded, so makeModel() must have run. Items without an
    // event are skipped. A missing title records a failure without stopping the test and yields an
    // empty event; for a recurring meeting the first listed occurrence is returned.
    AgendaEvent eventNamed(const QString& title) {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if (item.event() && item.event()->title() == title) return *item.event();
        ADD_FAILURE() << "no " << title.toStdString();
        return {};
    }
};

TEST_F(AppModelMeetingsTest, AForeignRecordLoadsAsEmptyAndIsReplacedAtTheNextMarking) {
    // One value that is no number spoils the whole record. The entry "x" shows this: 8e8 seconds
    // after the start of 2001 fall on 9 May 2026, after the test's clock, so it would have
    // survived if entries were judged one by one.
    defaults.setValue(AppModel::kHandledMeetingsKey,
                      QVariantMap{{"x", 8e8}, {"y", QStringLiteral("text")}});
    folder.writeEvent(work, {"m", "Meet", berlin(2026, 3, 10, 10, 3), berlin(2026, 3, 10, 11), false, kZoom});
    makeModel();
    EXPECT_TRUE(model->handledMeetingIDs().isEmpty());
    const AgendaEvent meet = eventNamed("Meet");
    model->markMeetingHandled(meet);
    // The marking writes a fresh map, with neither "x" nor "y" left in it. The key is the event's
    // id and the value its end: 11:00 in Berlin on this day is 10:00 UTC, stored as 794829600.
    EXPECT_EQ(defaults.doubleDictionaryValue(AppModel::kHandledMeetingsKey),
              (QMap<QString, double>{{meet.id(), reference(meet.end)}}));
    EXPECT_EQ(model->handledMeetingIDs(), QSet<QString>{meet.id()});
}

TEST_F(AppModelMeetingsTest, EndedEntriesAreDroppedOnLoadButStayStoredUntilAMarking) {
    // The clock stands at 10:00, so the middle entry ends exactly now and already counts as ended.
    // Only an end later than now is kept.
    const QMap<QString, double> stored{{"ended", reference(berlin(2026, 3, 10, 9))},
                                       {"now", reference(berlin(2026, 3, 10, 10))},
                                       {"later", reference(berlin(2026, 3, 10, 11))}};
    defaults.setValue(AppModel::kHandledMeetingsKey, QVariant::fromValue(stored));
    makeModel();
    EXPECT_EQ(model->handledMeetingIDs(), QSet<QString>{"later"});
    EXPECT_EQ(defaults.doubleDictionaryValue(AppModel::kHandledMeetingsKey), stored);
}

TEST_F(AppModelMeetingsTest, MarkingTwiceKeepsOneEntryAndOccurrencesAreSeparate) {
    folder.writeEvent(work, {"d", "Daily", berlin(2026, 3, 10, 10, 1), berlin(2026, 3, 10, 10, 30), false,
                             kZoom + QStringLiteral("RRULE:FREQ=DAILY;COUNT=2\r\n")});
    makeModel();
    const AgendaEvent today = eventNamed("Daily");
    model->markMeetingHandled(today);
    model->markMeetingHandled(today);
    // The id is the key, so a second marking overwrites the first entry instead of adding one.
    EXPECT_EQ(defaults.doubleDictionaryValue(AppModel::kHandledMeetingsKey)->size(), 1);
    EXPECT_FALSE(model->currentMeetingAlert()) << "today's is handled";
    // The clock now reads 10:00 on 11 March, one minute before the second occurrence. That one has
    // an id of its own, so yesterday's mark does not silence it.
    time.advance(24h);
    const std::optional<MeetingAlertChoice> tomorrow = model->currentMeetingAlert();
    ASSERT_TRUE(tomorrow);
    EXPECT_NE(tomorrow->event.id(), today.id());
}

TEST_F(AppModelMeetingsTest, TheAlertFollowsTheSwitchButJoiningDoesNot) {
    folder.writeEvent(work, {"m", "Meet", berlin(2026, 3, 10, 10, 3), berlin(2026, 3, 10, 11), false, kZoom});
    makeModel();
    ASSERT_TRUE(model->currentMeetingAlert());
    EXPECT_EQ(model->currentMeetingAlert()->alert, MeetingAlert::approaching());
    // The preference is read again at each question: the same model showed the alert a moment ago
    // and now returns none.
    defaults.setValue(QString(prefs::showsMeetingAlerts), false);
    EXPECT_FALSE(model->currentMeetingAlert());
    int dismissed = 0;
    model->setDismissPanel([&] { ++dismissed; });
    model->joinCurrentMeeting();
    EXPECT_EQ(dismissed, 1);
    // The opener's answer waits on the fake scheduler, which is not run here, so only the first
    // attempt is recorded.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(model->handledMeetingIDs().contains(eventNamed("Meet").id()));
    EXPECT_EQ(beeps, 0);
}

TEST_F(AppModelMeetingsTest, JoiningWithNothingToJoinBeeps) {
    makeModel();
    int dismissed = 0;
    model->setDismissPanel([&] { ++dismissed; });
    model->joinCurrentMeeting();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AppModelMeetingsTest, AnApplicationLinkThatFailsIsRetriedOnceInTheBrowser) {
    makeModel();
    const MeetingLink zoom = *MeetingLink::fromURL(QUrl("https://zoom.us/j/123456789"));
    // The fixture's opener records every URL but reports failure for the schemes listed here,
    // which is how a missing application is played.
    refusedSchemes << zoom.appURL().scheme();
    ASSERT_NE(zoom.appURL(), zoom.webURL());
    model->openMeetingLink(zoom);
    // The opener answers through the scheduler. The first run delivers the refusal, upon which the
    // web address is opened; the second leaves room for that attempt's answer, so an unwanted
    // third attempt would show up in the list.
    time.runDue();
    time.runDue();
    EXPECT_EQ(opened, (QStringList{zoom.appURL().toString(), zoom.webURL().toString()}));

    opened.clear();
    // The assignment replaces the earlier entry, so now the web address is the one refused. With
    // the applications switched off it is also the first one tried, and its failure ends the
    // matter.
    refusedSchemes = {"https"};
    defaults.setValue(QString(prefs::openMeetingsInApps), false);
    model->openMeetingLink(zoom);
    time.runDue();
    time.runDue();
    EXPECT_EQ(opened, QStringList{zoom.webURL().toString()}) << "the web form was tried: no retry";
}

TEST_F(AppModelMeetingsTest, MapsTakeCoordinatesOnlyAsAPair) {
    makeModel();
    int dismissed = 0;
    model->setDismissPanel([&] { ++dismissed; });
    // A latitude without a longitude is dropped and the place name is passed on alone, recorded as
    // "Cafe|-|-". The last call has neither a name nor a pair, so it opens nothing and does not
    // dismiss the panel.
    model->openInMaps("Cafe", 52.5, std::nullopt);
    model->openInMaps("Cafe", 52.5, 13.25);
    model->openInMaps("", std::nullopt, std::nullopt);
    EXPECT_EQ(maps, (QStringList{"Cafe|-|-", "Cafe|52.5|13.25"}));
    EXPECT_EQ(dismissed, 2) << "nothing to show: the panel stays";
}

// A negative time lies before the start, and an empty alert means that none is expected. The name
// becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores,
// hence "at_119_9" for 119.9 seconds.
struct PickCase {
    const char* name;
    qint64 sinceStartMs;  // now minus the meeting's start
    std::optional<MeetingAlert> alert;
};

class AppModelPickTest : public AppModelMeetingsTest, public testing::WithParamInterface<PickCase> {};

TEST_P(AppModelPickTest, TheAlertKindFollowsTheTimeSinceTheStart) {
    const PickCase c = GetParam();
    folder.writeEvent(work, {"m", "Meet", berlin(2026, 3, 10, 10, 20), berlin(2026, 3, 10, 11), false, kZoom});
    // The meeting starts 20 minutes after the fixture's 10:00, so the offset is added to those 20
    // minutes: -301'000 gives 10:14:59. The clock moves before the model is built, so the model
    // loads at the tested moment.
    time.advance(std::chrono::milliseconds(20 * 60'000 + c.sinceStartMs));
    makeModel();
    const std::optional<MeetingAlertChoice> choice = model->currentMeetingAlert();
    EXPECT_EQ(choice ? std::optional(choice->alert) : std::nullopt, c.alert);
    EXPECT_TRUE(model->meetingToJoin()) << "joinable whatever the alert";
}

// Each lower bound is inclusive and each upper one exclusive: approaching from -300 s, starting
// from 0 s, late from 120 s, nothing from 600 s. Lateness counts whole minutes rounded down, so
// 599.9 s is still 9.
INSTANTIATE_TEST_SUITE_P(Bounds, AppModelPickTest,
                         testing::Values(PickCase{"before_300", -301'000, std::nullopt},
                                         PickCase{"at_minus_300", -300'000, MeetingAlert::approaching()},
                                         PickCase{"at_start", 0, MeetingAlert::starting()},
                                         PickCase{"at_119_9", 119'900, MeetingAlert::starting()},
                                         PickCase{"at_120", 120'000, MeetingAlert::late(2)},
                                         PickCase{"at_599_9", 599'900, MeetingAlert::late(9)},
                                         PickCase{"at_600", 600'000, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 10:00 both meetings qualify, one three minutes late and one a minute ahead. The upcoming one
// wins, and the late one is only hidden behind it: once the first is handled, it comes forward.
TEST_F(AppModelMeetingsTest, AMeetingStartingSoonBeatsOneThatStartedEarlier) {
    folder.writeEvent(work, {"a", "Started", berlin(2026, 3, 10, 9, 57), berlin(2026, 3, 10, 11), false, kZoom});
    folder.writeEvent(work, {"b", "Soon", berlin(2026, 3, 10, 10, 1), berlin(2026, 3, 10, 11), false, kZoom});
    makeModel();
    ASSERT_TRUE(model->currentMeetingAlert());
    EXPECT_EQ(model->currentMeetingAlert()->event.title(), "Soon");
    model->markMeetingHandled(eventNamed("Soon"));
    EXPECT_EQ(model->currentMeetingAlert()->event.title(), "Started");
    EXPECT_EQ(model->currentMeetingAlert()->alert, MeetingAlert::late(3));
}

}  // namespace
}  // namespace quillet
