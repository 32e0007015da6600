// The panel's root view on the offscreen platform: the screen it chooses by
// calendar access and route, its hidden Ctrl shortcuts, the delete question
// over the quick-entry toast, and screenshots of the whole panel in every
// theme, light and dark, under /tmp/panel-shots/.

#include "agenda/AgendaListModel.h"
#include "app/model/AgendaFeed.h"
#include "app/model/AppCommands.h"
#include "app/panel/PanelRootState.h"
#include "app/panel/PanelViewFixture.h"
#include "calendar/CalendarStore.h"
#include "platform/appearance/Appearance.h"
#include "platform/appearance/DesktopSettingsSource.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)

namespace quillet::test {
namespace {

using RouteKind = AppModel::Route::Kind;

class PanelRootViewTest : public PanelViewTest {
protected:
    void SetUp() override {
        PanelViewTest::SetUp();
        folder.writeEvent(work, {"conference", "Spring Conference", berlin(2026, 3, 10), berlin(2026, 3, 12), true});
        folder.writeEvent(work, {"standup", "Standup", berlin(2026, 3, 10, 9, 30), berlin(2026, 3, 10, 9, 45)});
        folder.writeEvent(work, {"lunch", "Lunch with Ana", berlin(2026, 3, 10, 12), berlin(2026, 3, 10, 13)});
        folder.writeEvent(work, {"review", "Design review", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16),
                                 false, QStringLiteral("LOCATION:Room 4\r\nURL:https://meet.google.com/abc-defg-hij\r\n")});
        folder.writeEvent(work, {"weekly", "Weekly planning", berlin(2026, 3, 12, 10), berlin(2026, 3, 12, 11),
                                 false, QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=4\r\n")});
        folder.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
        folder.writeTodo(lists, IcsTodo{"plants", "Water the plants", berlin(2026, 3, 11), true});
    }

    PanelRootState* state() const { return find<PanelRootState>("panelState"); }

    // The first occurrence in the agenda with this title.
    AgendaEvent event(const QString& title) const {
        for (const AgendaDay& day : model->agendaDays()) {
            for (const AgendaEvent& e : day.events)
                if (e.title() == title) return e;
        }
        ADD_FAILURE() << "no event " << title.toStdString();
        return {};
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(panel.get(), Qt::Key(key), modifiers);
        advance(600);
    }
};

// The agenda's rows come from the store through the feed.
TEST_F(PanelRootViewTest, TheAgendaScreenListsTheStoresEvents) {
    makeModel();
    showPanel();
    auto* feed = find<AgendaFeed>("agendaFeed");
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(feed->listModel(), nullptr);
    QStringList titles;
    for (const AgendaListRow& row : feed->listModel()->rows()) titles << row.title;
    for (const char* title : {"Spring Conference", "Standup", "Lunch with Ana", "Send the invoice", "Design review"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title << ": " << titles.join('|').toStdString();
    EXPECT_TRUE(find("agendaScreen")->isVisible());
    EXPECT_FALSE(find("accessPrompt")->isVisible());
}

// A change in the store reaches the open list by identity: the new row
// appears and the rows that were there keep their delegates.
TEST_F(PanelRootViewTest, AStoreChangeUpdatesTheListWithoutAReset) {
    makeModel();
    showPanel();
    auto* feed = find<AgendaFeed>("agendaFeed");
    ASSERT_NE(feed, nullptr);
    int resets = 0;
    QObject::connect(feed->listModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QQuickItem* lunchRow = find("agendaRow-" + event(QStringLiteral("Lunch with Ana")).id().toUtf8());
    ASSERT_NE(lunchRow, nullptr);
    const QPointer<QQuickItem> kept(lunchRow);

    folder.writeEvent(work, {"coffee", "Coffee", berlin(2026, 3, 10, 15), berlin(2026, 3, 10, 15, 30)});
    reload();
    advance(100);
    EXPECT_GE(feed->listModel()->indexOfRowID(event(QStringLiteral("Coffee")).id()), 0);
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(kept);
}

TEST_F(PanelRootViewTest, ThePromptStandsInForEveryScreenUntilAccessIsGranted) {
    connection = StoreFolder(privateRoot() + QStringLiteral("/new/calendars")).open(false);
    makeModel();
    ASSERT_EQ(model->store().access(), CalendarAccess::notDetermined);
    showPanel();
    EXPECT_TRUE(find("accessPrompt")->isVisible());
    EXPECT_FALSE(find("panelScreens")->isVisible());
    EXPECT_EQ(find<QObject>("promptTitle")->property("text").toString(), QStringLiteral("See your calendars here"));
    EXPECT_EQ(find<QObject>("promptButton")->property("text").toString(), QStringLiteral("Allow Calendar Access"));
    EXPECT_FALSE(find("panelShortcuts")->isEnabled());
    screenshot(QStringLiteral("prompt-not-determined"));

    // The shortcuts are absent: Ctrl+] leaves the month alone.
    const QDateTime month = model->displayedMonth();
    key(Qt::Key_BracketRight);
    EXPECT_EQ(model->displayedMonth(), month);

    // The button asks for access; the agenda takes the prompt's place
    // without the panel being opened again.
    QQuickItem* button = find("promptButton");
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, 10)).toPoint());
    ASSERT_TRUE(waitFor([&] { return model->store().access() == CalendarAccess::granted; }));
    advance(600);
    EXPECT_FALSE(find("accessPrompt")->isVisible());
    EXPECT_TRUE(find("agendaScreen")->isVisible());
    EXPECT_TRUE(find("panelShortcuts")->isEnabled());
}

TEST_F(PanelRootViewTest, ARefusedAccessShowsTheDeniedTexts) {
    makeModel();
    folder.loseAccess();
    reload();
    ASSERT_EQ(model->store().access(), CalendarAccess::denied);
    showPanel();
    folder.restoreAccess();
    EXPECT_TRUE(find("accessPrompt")->isVisible());
    EXPECT_EQ(find<QObject>("promptTitle")->property("text").toString(), QStringLiteral("Calendar access is off"));
    EXPECT_EQ(find<QObject>("promptMessage")->property("text").toString(),
              QStringLiteral("Turn on Quillet in Privacy & Security > Calendars to see your events."));
    EXPECT_EQ(find<QObject>("promptButton")->property("text").toString(), QStringLiteral("Open Privacy Settings"));
    screenshot(QStringLiteral("prompt-denied"));
}

// Opening an item slides the agenda out and its screen, with a Back
// control, in; Back (or Esc) slides the agenda back.
TEST_F(PanelRootViewTest, TheRouteChoosesTheScreen) {
    makeModel();
    showPanel();
    struct Case {
        const char* name;
        std::function<void()> open;
        RouteKind route;
        const char* screen;
        const char* title;
        const char* titleItem;
    };
    const Case cases[] = {
        {"event editor", [&] { model->open(event(QStringLiteral("Lunch with Ana"))); }, RouteKind::editEvent,
         "eventEditor", "Lunch with Ana", "titleField"},
        {"detail", [&] { model->setRoute(AppModel::Route::detail(event(QStringLiteral("Standup")))); },
         RouteKind::detail, "eventDetail", "Standup", "detailTitle"},
        {"reminder editor", [&] {
             model->setHighlightedEventID(model->agendaDays().front().reminders.front().id);
             model->editCurrent();
         }, RouteKind::editReminder, "reminderEditScreen", "Send the invoice", "titleField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        advance(600);
        ASSERT_EQ(model->route().kind(), c.route);
        EXPECT_FALSE(find("agendaScreen")->isVisible());
        EXPECT_TRUE(find(c.screen)->isVisible());
        QObject* title = find<QObject>(c.titleItem, c.screen);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->property("text").toString(), QString::fromUtf8(c.title));
        screenshot(QStringLiteral("route-") + QString::fromUtf8(c.name).replace(' ', '-'));

        QQuickItem* back = find("backButton", c.screen);
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(panel.get(), Qt::LeftButton, {}, back->mapToScene(QPointF(10, back->height() / 2)).toPoint());
        advance(600);
        EXPECT_EQ(model->route().kind(), RouteKind::agenda);
        EXPECT_TRUE(find("agendaScreen")->isVisible());
        // The editor's screen is not kept once it has faded out.
        QQuickItem* left = find(c.screen);
        EXPECT_TRUE(left == nullptr || !left->isVisible());
    }

    // From the detail to the editor of the same event the screen does not
    // slide: the two cross-fade inside it.
    const AgendaEvent standup = event(QStringLiteral("Standup"));
    model->setRoute(AppModel::Route::detail(standup));
    advance(600);
    model->edit(standup, true);
    ASSERT_EQ(model->route().kind(), RouteKind::editEvent);
    advance(16);
    EXPECT_TRUE(find("eventScreen")->isVisible());
    EXPECT_TRUE(find("eventDetail")->isVisible());
    EXPECT_TRUE(find("eventEditor")->isVisible());
    advance(600);
    EXPECT_FALSE(find("eventDetail")->isVisible());
    EXPECT_EQ(find<QObject>("backButton", "eventEditor")->property("title").toString(), QStringLiteral("Details"));
    model->closeEditor();  // back to the detail it came from
    advance(600);
    EXPECT_EQ(model->route().kind(), RouteKind::detail);
    EXPECT_TRUE(find("eventDetail")->isVisible());
}

// After a longer pause the panel opens on today's agenda, and nothing of
// the way back is seen moving as it fades in: the editor does not slide
// out, the month's selection does not glide back to today, the month's
// name does not cross-fade.
TEST_F(PanelRootViewTest, AResetAsThePanelOpensShowsTheAgendaAtOnce) {
    makeModel();
    showPanel();
    model->setSelectedDate(berlin(2026, 3, 12));
    model->open(event(QStringLiteral("Lunch with Ana")));
    model->stepMonth(1);
    // The month's pages slide on the scheduler's time.
    time.advance(std::chrono::seconds(1));
    advance(600);
    ASSERT_EQ(model->route().kind(), RouteKind::editEvent);
    QQuickItem* selection = find("selectionCircle");
    ASSERT_TRUE(selection);
    const QPointF away = selection->position();

    model->panelDidClose();
    time.advance(std::chrono::minutes(3));
    model->panelDidOpen();
    advance(16);  // the first frame
    EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    QQuickItem* agenda = find("agendaSlide");
    EXPECT_TRUE(agenda->isVisible());
    EXPECT_FALSE(agenda->property("running").toBool());
    EXPECT_DOUBLE_EQ(agenda->property("offsetX").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(agenda->property("contentOpacity").toDouble(), 1.0);
    EXPECT_FALSE(find("eventSlide")->isVisible());
    QQuickItem* monthName = find("monthName");
    ASSERT_TRUE(monthName);
    QStringList drawn;  // the names drawn, and how strongly
    for (QQuickItem* text : monthName->childItems())
        if (text->opacity() > 0) drawn << text->property("text").toString() + QString::number(text->opacity());
    EXPECT_EQ(drawn, QStringList{QStringLiteral("March1")});
    screenshot(QStringLiteral("reset-first-frame"));
    const QPointF first = selection->position();
    EXPECT_NE(first, away);
    const qreal pages = find("pageStack")->x();
    time.advance(std::chrono::seconds(1));
    advance(800);
    EXPECT_EQ(find("pageStack")->x(), pages) << "March's page in place, not sliding in";
    screenshot(QStringLiteral("reset-settled"));
    EXPECT_EQ(selection->position(), first) << "at today's place from the first frame";
    EXPECT_FALSE(MotionSingleton::instance()->isSuspended());

    // Opening an item afterwards slides as before.
    model->open(event(QStringLiteral("Lunch with Ana")));
    advance(80);
    EXPECT_GT(find("eventSlide")->property("offsetX").toDouble(), 0.0);
}

TEST_F(PanelRootViewTest, TheHiddenShortcutsFollowTheRoute) {
    makeModel();
    int settingsOpened = 0;
    int quits = 0;
    AppCommands commands;
    commands.setHandlers({.openSettings = [&] { ++settingsOpened; }, .quit = [&] { ++quits; }});
    QStringList dismissed;
    model->setDismissPanel([&] { dismissed << QStringLiteral("dismiss"); });
    showPanel();
    panel->setCommands(&commands);
    const QDateTime march = model->displayedMonth();
    ASSERT_EQ(march, berlin(2026, 3, 1));

    key(Qt::Key_BracketRight);  // next month
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 4, 1));
    key(Qt::Key_BracketLeft);  // back, on the agenda: the previous month
    key(Qt::Key_BracketLeft);
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 2, 1));
    key(Qt::Key_T);  // today
    EXPECT_EQ(model->displayedMonth(), march);
    ASSERT_TRUE(model->scrollRequest().has_value());
    EXPECT_TRUE(model->scrollRequest()->animated);

    // Edit and Show Info open the highlighted item.
    for (const int k : {Qt::Key_E, Qt::Key_I}) {
        model->setHighlightedEventID(event(QStringLiteral("Lunch with Ana")).id());
        key(k);
        EXPECT_EQ(model->route().kind(), RouteKind::editEvent);
        key(Qt::Key_BracketRight);  // Next Month does nothing off the agenda
        EXPECT_EQ(model->displayedMonth(), march);
        key(Qt::Key_BracketLeft);  // back to the agenda
        EXPECT_EQ(model->route().kind(), RouteKind::agenda);
    }

    // An editor with unsaved edits refuses Back and Today with the beep.
    model->open(event(QStringLiteral("Lunch with Ana")));
    model->setHasUnsavedEdits(true);
    const int before = beeps;
    key(Qt::Key_BracketLeft);
    key(Qt::Key_T);
    EXPECT_EQ(beeps, before + 2);
    EXPECT_EQ(model->route().kind(), RouteKind::editEvent);
    model->setHasUnsavedEdits(false);

    key(Qt::Key_Comma);  // settings: the panel closes first
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(dismissed, QStringList{QStringLiteral("dismiss")});

    // Quit refuses to drop unsaved edits, as Today does.
    model->open(event(QStringLiteral("Lunch with Ana")));
    model->setHasUnsavedEdits(true);
    const int beepsBefore = beeps;
    key(Qt::Key_Q);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(beeps, beepsBefore + 1);
    model->backToAgenda();
    ASSERT_FALSE(model->hasUnsavedEdits());

    EXPECT_EQ(quits, 0);
    key(Qt::Key_Q);
    EXPECT_EQ(quits, 1);
}

// While an item waits for delete confirmation only the question shows;
// Esc cancels it and the toast comes back.
TEST_F(PanelRootViewTest, TheDeleteQuestionHidesTheToast) {
    makeModel();
    showPanel();
    quick->shownConfirmation = QuickEntryConfirmation{QUuid::createUuid(), QuickEntryConfirmation::Kind::event,
                                                      QString(), QStringLiteral("Lunch"), berlin(2026, 3, 13, 13)};
    state()->refreshConfirmation();
    advance(600);
    EXPECT_TRUE(shows("toastSlide"));
    EXPECT_FALSE(shows("questionSlide"));
    EXPECT_EQ(find<QObject>("toastHeadline")->property("text").toString(), QStringLiteral("Added “Lunch”"));
    EXPECT_EQ(find<QObject>("toastDetail")->property("text").toString(), QStringLiteral("Friday, March 13, 1:00\u202FPM"));
    screenshot(QStringLiteral("toast"));

    struct Case {
        const char* title;
        const char* question;
        QStringList answers;
    };
    const Case cases[] = {
        {"Lunch with Ana", "Delete “Lunch with Ana”?", {"Delete"}},
        {"Weekly planning", "Delete this repeating event?", {"Only This Event", "All Future Events"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const AgendaEvent item = event(QString::fromUtf8(c.title));
        model->setHighlightedEventID(item.id());
        model->requestDeletion(AppModel::PendingDeletion::event(item));
        advance(600);
        EXPECT_TRUE(shows("questionSlide"));
        EXPECT_FALSE(shows("toastSlide"));
        EXPECT_EQ(find<QObject>("questionTitle")->property("text").toString(), QString::fromUtf8(c.question));
        for (const QString& answer : c.answers)
            EXPECT_NE(find(("answer-" + answer).toUtf8().constData()), nullptr) << answer.toStdString();
        screenshot(QStringLiteral("question-") + item.id().section('/', -1).left(8));

        key(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_FALSE(model->pendingDeletion().has_value());
        EXPECT_FALSE(shows("questionSlide"));
        EXPECT_TRUE(shows("toastSlide"));
    }

    // The answer deletes; Undo on the toast undoes the addition and asks
    // for the quick-entry field's focus.
    const AgendaEvent lunch = event(QStringLiteral("Lunch with Ana"));
    model->setHighlightedEventID(lunch.id());
    model->requestDeletion(AppModel::PendingDeletion::event(lunch));
    advance(600);
    QQuickItem* remove = find("answer-Delete");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, remove->mapToScene(QPointF(remove->width() / 2, 10)).toPoint());
    reload();
    advance(600);
    EXPECT_FALSE(model->pendingDeletion().has_value());
    for (const AgendaDay& day : model->agendaDays())
        for (const AgendaEvent& e : day.timed()) EXPECT_NE(e.title(), QStringLiteral("Lunch with Ana"));

    const int focus = model->focusRequest();
    QQuickItem* undo = find("toastUndo");
    ASSERT_TRUE(shows("toastSlide"));
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, undo->mapToScene(QPointF(undo->width() / 2, 10)).toPoint());
    advance(600);
    EXPECT_TRUE(quick->calls.contains(QStringLiteral("undoConfirmation")));
    EXPECT_EQ(model->focusRequest(), focus + 1);
    EXPECT_FALSE(shows("toastSlide"));
}

// The question bar's close button cancels as Escape does; a row
// highlighted elsewhere drops the question too.
TEST_F(PanelRootViewTest, TheQuestionBarsCloseButtonCancels) {
    makeModel();
    showPanel();
    const AgendaEvent lunch = event(QStringLiteral("Lunch with Ana"));
    model->setHighlightedEventID(lunch.id());
    model->requestDeletion(AppModel::PendingDeletion::event(lunch));
    advance(600);
    QQuickItem* close = find("questionClose");
    ASSERT_TRUE(shows("questionSlide"));
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    advance(600);
    EXPECT_FALSE(model->pendingDeletion().has_value());
    EXPECT_FALSE(shows("questionSlide"));

    model->requestDeletion(AppModel::PendingDeletion::event(lunch));
    advance(600);
    model->setHighlightedEventID(event(QStringLiteral("Standup")).id());
    advance(600);
    EXPECT_FALSE(shows("questionSlide"));
}

// Under reduced motion the toast only fades: it never moves.
TEST_F(PanelRootViewTest, ReducedMotionFadesTheToastAndTheScreens) {
    makeModel();
    showPanel();
    MotionSingleton::instance()->setReducedMotion(true);
    quick->shownConfirmation = QuickEntryConfirmation{QUuid::createUuid(), QuickEntryConfirmation::Kind::event,
                                                      QString(), QStringLiteral("Lunch"), berlin(2026, 3, 13), true};
    state()->refreshConfirmation();
    advance(48);
    auto* slide = find("toastSlide");
    EXPECT_DOUBLE_EQ(slide->property("offsetY").toDouble(), 0.0);
    EXPECT_GT(slide->property("contentOpacity").toDouble(), 0.0);
    EXPECT_LT(slide->property("contentOpacity").toDouble(), 1.0);
    advance(200);
    EXPECT_DOUBLE_EQ(slide->property("contentOpacity").toDouble(), 1.0);

    // The screens cross-fade in place of sliding.
    model->open(event(QStringLiteral("Lunch with Ana")));
    advance(48);
    for (const char* name : {"agendaSlide", "eventSlide"}) {
        SCOPED_TRACE(name);
        QQuickItem* screen = find(name);
        EXPECT_DOUBLE_EQ(screen->property("offsetX").toDouble(), 0.0);
        EXPECT_GT(screen->property("contentOpacity").toDouble(), 0.0);
        EXPECT_LT(screen->property("contentOpacity").toDouble(), 1.0);
    }
    advance(200);
    EXPECT_FALSE(find("agendaSlide")->isVisible());
    EXPECT_DOUBLE_EQ(find("eventSlide")->property("contentOpacity").toDouble(), 1.0);
}

// Without reduced motion the agenda slides out to the leading edge while
// the editor slides in from the trailing one.
TEST_F(PanelRootViewTest, OpeningAnItemSlidesTheScreens) {
    makeModel();
    showPanel();
    model->open(event(QStringLiteral("Lunch with Ana")));
    advance(80);
    EXPECT_LT(find("agendaSlide")->property("offsetX").toDouble(), 0.0);
    EXPECT_GT(find("eventSlide")->property("offsetX").toDouble(), 0.0);
    screenshot(QStringLiteral("route-sliding"));
    advance(800);
    EXPECT_DOUBLE_EQ(find("eventSlide")->property("offsetX").toDouble(), 0.0);
}

TEST_F(PanelRootViewTest, TheThemeFollowsThePreferenceLive) {
    makeModel();
    showPanel();
    PanelRootState* s = state();
    ASSERT_NE(s, nullptr);
    // The toast shows in every picture, to see the glass on each surface.
    quick->shownConfirmation = QuickEntryConfirmation{QUuid::createUuid(), QuickEntryConfirmation::Kind::reminder,
                                                      QString(), QStringLiteral("Call the plumber"),
                                                      berlin(2026, 3, 11), true, QStringLiteral("Home")};
    s->refreshConfirmation();
    struct Case {
        const char* theme;
        const char* mode;
        bool divider;
        double corner;
    };
    const Case cases[] = {
        {"glass", "light", true, 0},    {"glass", "dark", true, 0},   {"darkList", "light", false, 16},
        {"darkList", "dark", false, 16}, {"midnight", "light", true, 0}, {"midnight", "dark", true, 0},
        {"paper", "light", true, 0},     {"paper", "dark", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.mode);
        defaults.setValue(QStringLiteral("panelTheme"), QString::fromUtf8(c.theme));
        defaults.setValue(QStringLiteral("panelMode"), QString::fromUtf8(c.mode));
        advance(600);
        EXPECT_EQ(s->theme(), QString::fromUtf8(c.theme));
        EXPECT_DOUBLE_EQ(find("headerDivider")->opacity(), c.divider ? 1.0 : 0.0);
        EXPECT_DOUBLE_EQ(find("agendaHeader")->property("bottomCornerRadius").toDouble(), c.corner);
        screenshot(QStringLiteral("theme-%1-%2").arg(QString::fromUtf8(c.theme), QString::fromUtf8(c.mode)));
    }
}

// With the mode following the desktop, the panel turns dark with it; a
// fixed mode or midnight wins over the desktop.
TEST_F(PanelRootViewTest, TheSchemeFollowsTheDesktopUnlessTheModeFixesIt) {
    makeModel();
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("system"));
    MemorySettingsSource desktop;
    Appearance appearance(desktop, nullptr);
    showPanel();
    panel->setAppearance(&appearance);
    PanelRootState* s = state();
    const QString portal = QStringLiteral("org.freedesktop.appearance");
    EXPECT_FALSE(s->dark());
    desktop.set(portal, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(appearance.darkMode());
    EXPECT_TRUE(s->dark());
    defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("light"));
    EXPECT_FALSE(s->dark());
    defaults.setValue(QStringLiteral("panelTheme"), QStringLiteral("midnight"));
    EXPECT_TRUE(s->dark());
}

// A meeting link opened inside the panel closes it and joins through the
// app model; any other link goes to the workspace opener (which holds the
// URL allow-list) and the panel stays.
TEST_F(PanelRootViewTest, LinksOpenedInThePanelGoThroughTheAppModel) {
    makeModel();
    QStringList dismissed;
    model->setDismissPanel([&] { dismissed << QStringLiteral("dismiss"); });
    showPanel();
    QMetaObject::invokeMethod(root(), "openURL", Q_ARG(QVariant, QUrl(QStringLiteral("https://example.com/notes"))));
    EXPECT_TRUE(dismissed.isEmpty());
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/notes")});
    QMetaObject::invokeMethod(root(), "openURL",
                              Q_ARG(QVariant, QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"))));
    EXPECT_EQ(dismissed, QStringList{QStringLiteral("dismiss")});
    EXPECT_EQ(opened.size(), 2);
}

// The model's scroll requests reach the list through the coordinator and
// are finished; the user's scrolling moves the model's selected day.
TEST_F(PanelRootViewTest, ScrollRequestsAndReportsRoundTrip) {
    makeModel();
    showPanel({360, 500});
    advance(600);
    EXPECT_FALSE(model->scrollRequest().has_value());  // the opening's jump to today is done

    model->goToToday(true);
    ASSERT_TRUE(model->scrollRequest().has_value());
    advance(1200);
    EXPECT_FALSE(model->scrollRequest().has_value());

    QQuickItem* list = nullptr;
    for (QQuickItem* item = find("agendaRow-header"); item; item = item->parentItem()) {
        if (item->inherits("QQuickListView")) {
            list = item;
            break;
        }
    }
    ASSERT_NE(list, nullptr);
    // The user moves the list so that the 12th's header is at the top.
    QQuickItem* header = nullptr;
    for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (child->property("kind").toInt() == 0 && child->property("day").toDateTime() == berlin(2026, 3, 12))
            header = child;
    }
    ASSERT_NE(header, nullptr);
    list->setProperty("contentY", header->y());
    advance(200);
    EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 12));
    EXPECT_EQ(model->displayedMonth(), berlin(2026, 3, 1));
}

}  // namespace
}  // namespace quillet::test
