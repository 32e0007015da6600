// The program's welcome steps over a calendar store in the test's folder,
// the program's autostart entry and its panel hot key; and the welcome view
// as the onboarding window shows it, with screenshots.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <memory>

#include "app/AppIcon.h"
#include "app/QuilletWelcome.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "kit/LoginItem.h"
#include "kit/LoginItemService.h"
#include "kit/QuickViewFixture.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "platform/app/FakeTime.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/EventStore.h"
#include "support/TestEnvironment.h"
#include "calendar/StoreFolder.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/hotkeys/ShortcutLabel.h"
#include "platform/hotkeys/ShortcutName.h"

// Static QML modules again: the welcome view and the controls it uses must be linked in before the
// engine can load them by URL.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet {
namespace {

using namespace std::chrono_literals;

// A login service whose state a test sets.
class FakeLogin final : public LoginItemService {
public:
    int status() override { return current; }
    std::optional<LoginItemError> registerItem() override {
        // With an error set, registering reports it and leaves the state alone; otherwise the
        // state is Enabled at once, with no approval in between.
        if (error) return error;
        current = int(LoginItemStatus::Enabled);
        return std::nullopt;
    }
    std::optional<LoginItemError> unregisterItem() override { return std::nullopt; }
    void openSettings() override {}
    int current = int(LoginItemStatus::NotRegistered);
    std::optional<LoginItemError> error;
};

// Builds the welcome over a real calendar store in a private folder, with a fake clock and, unless
// a test passes its own, a fake login service. Folders opened, feedback given and finishes are
// recorded and not acted on. A test first prepares the disk and the preferences, then calls
// open().
class QuilletWelcomeTest : public test::QuickViewTest {
protected:
    QuilletWelcomeTest()
        : root(test::privateRoot() + QStringLiteral("/welcome-store/calendars")),
          defaults(test::privateRoot() + QStringLiteral("/welcome-prefs.json")) {
        // Clears what an earlier test left, parent folder included. Each test therefore starts
        // with no store, and one that wants a file or folder at root has to make the path itself.
        QDir(test::privateRoot() + QStringLiteral("/welcome-store")).removeRecursively();
    }

    // Builds from the bottom up, as each object refers to those made before it: the event store,
    // the calendar store over it, the login item, then the welcome over them all. Nothing is
    // created at root here; that waits for the first step's Allow.
    void open(std::shared_ptr<LoginItemService> service = nullptr, GlobalShortcuts* shortcuts = nullptr,
              Appearance* appearance = nullptr) {
        store::StoreOptions options;
        options.root = root;
        events = std::make_unique<store::EventStore>(options);
        calendars = std::make_unique<CalendarStore>(CalendarStore::Services{*events, time, defaults});
        login = std::make_unique<LoginItem>(service ? service : fake);
        welcome = std::make_unique<QuilletWelcome>(
            QuilletWelcome::Services{*calendars, defaults, time, *login, shortcuts, appearance,
                                     [this](const QString& folder) { opened << folder; },
                                     [this](FeedbackEvent e) { feedback << e; }},
            [this] { ++finishes; });
    }
    QStringList ids() const {
        QStringList list;
        for (const WelcomeStep& s : welcome->steps()) list << s.id;
        return list;
    }
    // The index counts from zero: with reminders on, 0 is calendar, 1 is reminders and 2 is login.
    void runStep(int index) {
        welcome->model()->run(index);
        // The store answers on a later turn of the event loop.
        ASSERT_TRUE(test::waitFor([&] { return !welcome->model()->working(); }));
    }

    QString root;
    Defaults defaults;
    // Wednesday 4 March 2026, 09:00 UTC. It moves only when a test advances it.
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    std::shared_ptr<FakeLogin> fake = std::make_shared<FakeLogin>();
    // Each of the next four uses the ones above it. Members are destroyed in reverse order, so the
    // welcome goes before the stores and the login item it refers to.
    std::unique_ptr<store::EventStore> events;
    std::unique_ptr<CalendarStore> calendars;
    std::unique_ptr<LoginItem> login;
    std::unique_ptr<QuilletWelcome> welcome;
    QStringList opened;
    QList<FeedbackEvent> feedback;
    int finishes = 0;
};

TEST_F(QuilletWelcomeTest, StepsFollowTheStoreAndTheLoginItem) {
    struct Case {
        const char* name;
        // What stands at the store's path: nothing yet, a folder, which counts as access granted,
        // or a plain file in the folder's place, which counts as denied.
        enum { missing, folder, file } store;
        int login;
        QString calendarAction, calendarDetail;
        bool calendarDone, loginDone;
        QString loginAction;
    };
    // One row per state, giving what lies on disk and the login status, then what the steps must
    // say. The second row shows that a finished step keeps a button title: login is done there,
    // yet its action still reads "Turn On".
    const Case cases[] = {
        {"first start", Case::missing, int(LoginItemStatus::NotRegistered), "Allow",
         "So your events appear in Quillet.", false, false, "Turn On"},
        {"granted, login on", Case::folder, int(LoginItemStatus::Enabled), "Open Settings",
         "So your events appear in Quillet.", true, true, "Turn On"},
        {"denied", Case::file, int(LoginItemStatus::NotRegistered), "Open Settings",
         "Turn on Quillet in Privacy & Security > Calendars.", false, false, "Turn On"},
        {"approval needed", Case::missing, int(LoginItemStatus::RequiresApproval), "Allow",
         "So your events appear in Quillet.", false, false, "Open Settings"},
        {"login item missing", Case::missing, int(LoginItemStatus::NotFound), "Allow",
         "So your events appear in Quillet.", false, false, "Try Again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(test::privateRoot() + QStringLiteral("/welcome-store")).removeRecursively();
        // The parent has to exist, or the plain file of the denied case could not be created.
        QDir().mkpath(QFileInfo(root).path());
        if (c.store == Case::folder) QDir().mkpath(root);
        if (c.store == Case::file) {
            QFile f(root);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        fake->current = c.login;
        open();
        EXPECT_EQ(ids(), (QStringList{"calendar", "reminders", "login"}));
        const WelcomeStep calendar = welcome->calendarStep();
        EXPECT_EQ(calendar.actionTitle, c.calendarAction);
        EXPECT_EQ(calendar.detail, c.calendarDetail);
        EXPECT_EQ(calendar.isDone, c.calendarDone);
        // Reminders live in the same store, so this step must take its button and its tick from
        // the same answer as the calendar step.
        const WelcomeStep reminders = welcome->remindersStep();
        EXPECT_EQ(reminders.actionTitle, c.calendarAction);
        EXPECT_EQ(reminders.isDone, c.calendarDone);
        EXPECT_EQ(reminders.title, QStringLiteral("Allow Reminders access"));
        const WelcomeStep login = welcome->loginStep();
        EXPECT_EQ(login.isDone, c.loginDone);
        EXPECT_EQ(login.actionTitle, c.loginAction);
        if (c.login == int(LoginItemStatus::RequiresApproval)) {
            EXPECT_EQ(login.detail, QStringLiteral("Allow Quillet in System Settings > General > Login Items."));
        }
        if (c.login == int(LoginItemStatus::NotFound)) {
            EXPECT_EQ(login.detail, QStringLiteral("The login item couldn’t be found."));
        }
        // The next round's open() replaces the stores and the login item, so the welcome that
        // refers to them has to go first.
        welcome.reset();
    }
}

TEST_F(QuilletWelcomeTest, WithoutRemindersThereAreTwoStepsNumberedOneAndTwo) {
    // Set before open(), so the welcome is built with reminders already off.
    defaults.setValue(QStringLiteral("showReminders"), false);
    open();
    EXPECT_EQ(ids(), (QStringList{"calendar", "login"}));
    WelcomeModel* model = welcome->model();
    // The number comes from the row's place in the list: login, third with reminders on, is row 1
    // here and shows 2, leaving no gap.
    EXPECT_EQ(model->data(model->index(1), WelcomeModel::NumberRole).toInt(), 2);
    EXPECT_EQ(model->data(model->index(1), WelcomeModel::StepIdRole).toString(), QStringLiteral("login"));
}

TEST_F(QuilletWelcomeTest, AllowCreatesTheStoreInTheTestsFolderAndTheStepsTickOff) {
    open();
    // Building the welcome must not touch the disk; the folder appears only once the user allows
    // it.
    EXPECT_FALSE(QFileInfo::exists(root));
    runStep(0);
    EXPECT_TRUE(QFileInfo(root).isDir());
    // Allow makes the store itself and sends the user to no folder.
    EXPECT_TRUE(opened.isEmpty());
    time.advance(1s);
    // Calendars and reminders share the store: both are done at once.
    EXPECT_TRUE(welcome->model()->steps()[0].isDone);
    EXPECT_TRUE(welcome->model()->steps()[1].isDone);
    EXPECT_EQ(welcome->model()->currentStepId(), QStringLiteral("login"));
}

TEST_F(QuilletWelcomeTest, ADeniedStoreOpensTheFolderAboveIt) {
    QDir().mkpath(QFileInfo(root).path());
    QFile file(root);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open();
    runStep(0);
    // The file in the way cannot be opened as a folder, so the one above it is shown, where the
    // user can see and remove it. The comparison also proves that it was opened exactly once.
    EXPECT_EQ(opened, QStringList{QFileInfo(root).path()});
}

TEST_F(QuilletWelcomeTest, NotNowFinishesTheLoginStepAndTheChecklist) {
    // With the folder in place both access steps are done from the start, which leaves login as
    // the current one.
    QDir().mkpath(root);
    open();
    WelcomeModel* model = welcome->model();
    model->appear();
    time.advance(2s);
    EXPECT_EQ(model->currentStepId(), QStringLiteral("login"));
    EXPECT_EQ(model->data(model->index(2), WelcomeModel::AccessoryTitleRole).toString(), QStringLiteral("Not Now"));
    // Only the login step can be put off; the access steps offer no second button.
    EXPECT_EQ(model->data(model->index(0), WelcomeModel::AccessoryTitleRole).toString(), QString());
    model->triggerAccessory(2);
    // The step counts as finished without the login item being on: its text changes, while its own
    // button still offers to turn it on.
    EXPECT_EQ(welcome->loginStep().detail, QStringLiteral("You can turn this on later in Settings."));
    EXPECT_EQ(welcome->loginStep().actionTitle, QStringLiteral("Turn On"));
    EXPECT_TRUE(model->allDone());
    // A count and not a flag: 1 says that the celebration was set off once, matching the single
    // feedback event below.
    EXPECT_EQ(model->celebration(), 1);
    EXPECT_EQ(feedback, QList<FeedbackEvent>{FeedbackEvent::Celebrate});
    model->finish();
    EXPECT_EQ(finishes, 1);
}

TEST_F(QuilletWelcomeTest, TurnOnWritesTheAutostartEntry) {
    // The real service this time, writing to the test's own configuration folder and not the
    // user's.
    open(SystemLoginItemService::forRunningProgram());
    const QString folder = test::configHome() + QStringLiteral("/autostart");
    EXPECT_FALSE(welcome->loginStep().isDone);
    runStep(2);
    // Any desktop entry will do, so the test does not depend on the file's name.
    EXPECT_FALSE(QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty());
    time.advance(1s);
    EXPECT_TRUE(welcome->loginStep().isDone);
    // A leftover entry would make the login step look done to a later test that uses the real
    // service.
    QDir(folder).removeRecursively();
}

TEST_F(QuilletWelcomeTest, TheHintNamesTheHotKeyOnlyWhenOneIsSet) {
    // No display of ours: the shortcuts are only read.
    GlobalShortcuts shortcuts(&defaults, QStringLiteral(":9999"));
    // Declaring the shortcut gives it its default, Ctrl+Alt+K, with nothing stored; the first hint
    // below relies on that.
    shortcuts.declare(ShortcutName::togglePanel());
    open(nullptr, &shortcuts);
    EXPECT_EQ(welcome->hint(), QStringLiteral("Quillet lives in the menu bar at the top of your screen. Click the "
                                              "date there, or press Ctrl+Alt+K, to see your calendar."));
    // Named as the settings name it.
    shortcuts.setShortcut(ShortcutName::togglePanel().name, QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_K));
    EXPECT_EQ(welcome->hint(), QStringLiteral("Quillet lives in the menu bar at the top of your screen. Click the "
                                              "date there, or press ") +
                                   shortcutLabel(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_K)) +
                                   QStringLiteral(", to see your calendar."));
    // Qt calls this key Meta; the user has to read the name printed in the settings.
    EXPECT_TRUE(welcome->hint().contains(QStringLiteral("Super"))) << welcome->hint().toStdString();
    // Clearing differs from never having set one: the default does not come back, and the hint
    // drops the whole phrase about the key.
    shortcuts.setShortcut(ShortcutName::togglePanel().name, std::nullopt);
    EXPECT_EQ(welcome->hint(), QStringLiteral("Quillet lives in the menu bar at the top of your screen. Click the "
                                              "date there, to see your calendar."));
    // hint() is worked out from the shortcut of the moment, while the model's finished message is
    // compared only after a refresh.
    welcome->refresh();
    EXPECT_EQ(welcome->model()->finishedMessage(), welcome->hint());
}

// The welcome in the onboarding window, as the program shows it.
class WelcomeViewTest : public QuilletWelcomeTest {
protected:
    // The window's items hold the welcome's model, which belongs to the base class, so the window
    // goes first.
    ~WelcomeViewTest() override { onboarding.reset(); }

    // Needs open() before it, since the view is created with the welcome's model. The window asks
    // for its content through the callback, which loads the view by its resource URL.
    void showWelcome(Appearance* appearance = nullptr) {
        // The hero draws the program's icon, as the program sets it.
        QGuiApplication::setWindowIcon(AppIcon::icon());
        onboarding = std::make_unique<OnboardingWindow>(OnboardingWindow::Services{engine, time, appearance});
        onboarding->show(false, {}, [&](const OnboardingWindow::Close&) {
            return onboarding->createItem(QUrl(QStringLiteral("qrc:/Quillet/Onboarding/WelcomeView.qml")),
                                          {{QStringLiteral("model"), QVariant::fromValue<QObject*>(welcome->model())}});
        });
        ASSERT_NE(onboarding->window(), nullptr);
        // Pictures and clicks need a window that is really on show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding->window()));
    }
    // Moves two clocks together: the fake one behind the model's timers and the driver behind the
    // window's animations. Steps of 16 ms, about a frame, let each react to the other on the way.
    // For 1500 ms that is 93 full steps, 1488 ms, and a last one of 12.
    void advanceBoth(int ms) {
        for (int done = 0; done < ms; done += 16) {
            const int step = std::min(16, ms - done);
            time.advance(std::chrono::milliseconds(step));
            test::advanceWindow(driver, onboarding->window(), step);
        }
    }
    QQuickItem* item(const char* name) const {
        return findItem(onboarding->window()->contentItem(), QString::fromLatin1(name));
    }
    QImage shot(const QString& name) {
        const QImage image = onboarding->window()->grabWindow();
        QDir().mkpath(QStringLiteral("/tmp/kit-shots"));
        EXPECT_TRUE(image.save(QStringLiteral("/tmp/kit-shots/") + name + QStringLiteral(".png")));
        return image;
    }

    std::unique_ptr<OnboardingWindow> onboarding;
};

TEST_F(WelcomeViewTest, TheRowsLineUpAndTheCurrentOneOffersItsButton) {
    open();
    showWelcome();
    advanceBoth(1500);
    QQuickItem* first = item("stepRow1");
    ASSERT_NE(first, nullptr);
    QQuickItem* rows = item("stepRows");
    ASSERT_NE(rows, nullptr);
    // Every row's control column has the width of the widest button.
    QList<double> widths;
    for (QQuickItem* row : rows->childItems()) {
        // Children without a control column are passed over, so the count of three below makes
        // sure that no real row was missed.
        if (QQuickItem* controls = findItem(row, QStringLiteral("stepControls"))) widths << controls->width();
    }
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_EQ(widths[1], widths[2]);
    EXPECT_GE(widths[0], 100);
    QQuickItem* button = findItem(first, QStringLiteral("stepButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Allow"));
    EXPECT_EQ(first->opacity(), 1);
    QQuickItem* third = findItem(rows, QStringLiteral("stepRow3"));
    ASSERT_NE(third, nullptr);
    // Steps whose turn has not come are dimmed and their buttons disabled, so they cannot be run
    // out of order.
    EXPECT_DOUBLE_EQ(third->opacity(), 0.6);
    EXPECT_FALSE(findItem(third, QStringLiteral("stepButton"))->isEnabled());
    EXPECT_EQ(item("finishButton")->isVisible(), false);
    shot(QStringLiteral("welcome-steps"));

    // Allow, clicked: the store is made, the two access steps tick off.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    // A real click at the button's centre, in the window's coordinates, and not a direct call: it
    // also proves that nothing lies over the button and swallows the press.
    QTest::mouseClick(onboarding->window(), Qt::LeftButton, {}, centre.toPoint());
    // The store may be finished before this line runs, so either still working or already having
    // the folder is right.
    EXPECT_TRUE(welcome->model()->working() || QFileInfo(root).isDir());
    ASSERT_TRUE(test::waitFor([&] { return !welcome->model()->working(); }));
    advanceBoth(1100);
    EXPECT_EQ(findItem(first, QStringLiteral("stepIndicator"))->property("name").toString(),
              QStringLiteral("checkmark.circle.fill"));
    // The two access steps are done, so the login step is current and its "Not Now" has appeared.
    EXPECT_NE(item("stepAccessory"), nullptr);
    shot(QStringLiteral("welcome-login-step"));

    // Not Now: all set, the burst and the finish button.
    QMetaObject::invokeMethod(item("stepAccessory"), "clicked");
    // Short enough to catch the burst still running; the longer advance further down lets it end
    // before the last picture.
    advanceBoth(400);
    EXPECT_TRUE(item("finishButton")->isVisible());
    EXPECT_TRUE(item("celebrationBurst")->property("active").toBool());
    shot(QStringLiteral("welcome-all-done-burst"));
    advanceBoth(1800);
    shot(QStringLiteral("welcome-all-done"));
}

TEST_F(WelcomeViewTest, InTheDarkLookTheTextsAreLight) {
    // Stored before the Appearance is made, so it starts out dark.
    defaults.setValue(QString::fromLatin1(Appearance::kColorSchemeKey), QStringLiteral("dark"));
    Appearance appearance(&defaults);
    ASSERT_TRUE(appearance.darkMode());
    // With the access steps already done, the third row is the current one and its title is not
    // dimmed.
    QDir().mkpath(root);
    // The welcome and the window share one Appearance, so both follow the same look.
    open(nullptr, nullptr, &appearance);
    showWelcome(&appearance);
    advanceBoth(1500);
    QQuickItem* title = findItem(item("stepRow3"), QStringLiteral("stepTitle"));
    ASSERT_NE(title, nullptr);
    // Lightness runs from 0 to 255, so above 200 is a nearly white text.
    EXPECT_GT(title->property("color").value<QColor>().lightness(), 200);
    shot(QStringLiteral("welcome-dark"));
}

}  // namespace
}  // namespace quillet
