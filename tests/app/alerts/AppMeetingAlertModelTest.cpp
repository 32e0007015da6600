// The meeting alert over the real app model and a real store folder: the
// model's minute clock, its panel and its handled meetings drive the pill,
// and the pill's buttons reach the model.

#include "app/alerts/AppMeetingAlertModel.h"
#include "app/alerts/MeetingAlertFakes.h"
#include "app/model/AppModelFixture.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;
using test::berlin;

const QString kZoom = QStringLiteral("LOCATION:https://zoom.us/j/123456789\r\n");

class AppMeetingAlertModelTest : public test::AppModelTest {
protected:
    void start() {
        makeModel();
        model->setDismissPanel([this] { ++panelDismissals; });
        alertModel = std::make_unique<AppMeetingAlertModel>(*model);
        controller = std::make_unique<MeetingAlertController>(*alertModel, defaults, time, feedback,
                                                              test::fakePanels(panel));
        alertModel->follow(*controller);
    }
    void TearDown() override {
        controller.reset();
        alertModel.reset();
        test::AppModelTest::TearDown();
    }

    std::optional<MeetingPillID> pill() const { return controller->state().pillID; }

    std::unique_ptr<AppMeetingAlertModel> alertModel;
    std::unique_ptr<MeetingAlertController> controller;
    test::RecordingFeedback feedback;
    test::FakePanel* panel = nullptr;
    int panelDismissals = 0;
};

TEST_F(AppMeetingAlertModelTest, TheModelsClockPanelAndHandledMeetingsDriveThePill) {
    folder.writeEvent(work, {"m", "Meet", berlin(2026, 3, 10, 10, 1), berlin(2026, 3, 10, 11), false, kZoom});
    start();
    EXPECT_EQ(pill(), std::nullopt);  // approaching

    // The model's minute clock reaches the start.
    time.advance(60s);
    time.runDue();
    ASSERT_TRUE(pill());
    EXPECT_FALSE(pill()->isLate);
    EXPECT_EQ(controller->state().event->title(), QStringLiteral("Meet"));
    EXPECT_EQ(feedback.played, QList<FeedbackEvent>{FeedbackEvent::Start});

    // The panel opens: the pill hides; it closes: the pill is back.
    model->panelDidOpen();
    time.runDue();
    EXPECT_EQ(pill(), std::nullopt);
    model->panelDidClose();
    time.runDue();
    EXPECT_TRUE(pill());

    // Join: marked handled in the model, the panel dismissed, the link
    // opened; the pill goes.
    controller->join(controller->contentFor(controller->pillId()));
    EXPECT_TRUE(model->handledMeetingIDs().contains(controller->state().event->id()));
    EXPECT_EQ(panelDismissals, 1);
    time.runDue();
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(pill(), std::nullopt);
}

// A meeting that starts at 10:09:07 is alerted at 10:09:07, and is late
// from 10:11:07; the whole minutes in between change nothing.
TEST_F(AppMeetingAlertModelTest, AStartWithSecondsRaisesThePillAtThatMoment) {
    folder.writeEvent(work, {"m", "Meet", berlin(2026, 3, 10, 10, 9, 7), berlin(2026, 3, 10, 11), false, kZoom});
    start();
    time.advance(9min + 7s - 1ms);
    EXPECT_EQ(pill(), std::nullopt);
    EXPECT_TRUE(feedback.played.isEmpty());

    time.advance(1ms);  // 10:09:07
    ASSERT_TRUE(pill());
    EXPECT_FALSE(pill()->isLate);
    EXPECT_EQ(feedback.played, QList<FeedbackEvent>{FeedbackEvent::Start});

    time.advance(2min - 1ms);  // 10:11:06.999
    ASSERT_TRUE(pill());
    EXPECT_FALSE(pill()->isLate);
    time.advance(1ms);  // 10:11:07
    ASSERT_TRUE(pill());
    EXPECT_TRUE(pill()->isLate);
    EXPECT_EQ(controller->state().lateMinutes, 2);
}

TEST_F(AppMeetingAlertModelTest, AReloadedStoreRaisesThePillOfANewMeeting) {
    start();
    EXPECT_EQ(pill(), std::nullopt);
    folder.writeEvent(work, {"n", "New", berlin(2026, 3, 10, 10), berlin(2026, 3, 10, 10, 30), false, kZoom});
    reload();
    time.runDue();
    ASSERT_TRUE(pill());
    EXPECT_EQ(controller->state().event->title(), QStringLiteral("New"));
}

}  // namespace
}  // namespace quillet
