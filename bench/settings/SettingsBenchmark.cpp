// bench_settings: opens the settings window in this process on the offscreen
// platform with the software renderer, over a real store folder in private
// folders with 10, 100 and 400 calendars (and half as many reminder lists)
// spread evenly over five accounts, and prints for each size, as the median
// (and range) of its rounds:
//
//   open       show → the Calendars tab's first complete frame,
//   reminders  a click on the Reminders tab → that tab's first complete frame,
//   switch     a click on a calendar's switch → the first complete frame
//              (it shows the switch turned, the store has written it),
//   reload     the store read again with one calendar added → the first
//              complete frame (it shows the new row, which sorts first in
//              the first account),
//   rows       the calendar rows alive once the Calendars tab has settled
//              (of them shown), and all the items of the window then.
//
//   bench_settings [--rounds N] [--sizes 10,100,400]
//
// A frame is complete when the rows it shows (their names, places and
// switches) are those of the last frame drawn before the window went quiet
// (nothing drawn for 300 ms); FrameWatch reads them right after each frame.
// Each round closes the window, which drops its content as a user's close
// does, and opens it again on the Calendars tab; a first open that is not
// counted loads the program's QML types before the rounds.

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "FrameWatch.h"
#include "calendar/CalendarStore.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "calendar/StoreFolder.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "platform/app/AppInfo.h"
#include "platform/app/FakeTime.h"
#include "platform/appearance/Appearance.h"
#include "platform/defaults/Defaults.h"
#include "platform/model/FakeModelBackend.h"
#include "platform/model/LanguageModel.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsWindow.h"
#include "settings/SettingsWindowProbe.h"
#include "support/TestEnvironment.h"

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)

using namespace quillet;
using namespace quillet::bench;

namespace {

constexpr int kAccounts = 5;
const char* const kColors[] = {"#007aff", "#34c759", "#ff9500", "#af52de", "#ff3b30", "#5ac8fa"};
const QString kAdded = QStringLiteral("Account 1/added");

struct Options {
    int rounds = 5;
    std::vector<int> sizes{10, 100, 400};
};

// What the rounds of one size measured, in milliseconds.
struct Figures {
    int calendars = 0;
    std::vector<double> open, reminders, toggle, reload;
    int rows = 0;       // calendar rows alive on the settled Calendars tab
    int shownRows = 0;  // of them, those the window shows
    int items = 0;      // all the items of the window then
    QStringList problems;
};

// `calendars` calendars and half as many reminder lists, dealt to the
// accounts in turn, titled "Calendar 1"… and "List 1"… in each.
void writeStore(test::StoreFolder& folder, int calendars) {
    for (int i = 0; i < calendars; ++i) {
        const QString path = QStringLiteral("Account %1/cal%2").arg(i % kAccounts + 1).arg(i, 3, 10, QLatin1Char('0'));
        folder.collection(path, QStringLiteral("events"), QStringLiteral("Calendar %1").arg(i + 1));
        folder.setColor(path, kColors[i % std::size(kColors)]);
    }
    for (int i = 0; i < calendars / 2; ++i) {
        const QString path = QStringLiteral("Account %1/list%2").arg(i % kAccounts + 1).arg(i, 3, 10, QLatin1Char('0'));
        folder.collection(path, QStringLiteral("reminders"), QStringLiteral("List %1").arg(i + 1));
    }
}

// What a frame of the store tabs shows: the pages, and each shown row by
// name, place and switch.
QStringList storeTabsLook(QQuickWindow* window) {
    QStringList look;
    QQuickItem* root = window->contentItem();
    for (const char* page : {"calendarsPage", "remindersPage"}) {
        if (!shownItems(root, QString::fromLatin1(page)).empty()) look << QString::fromLatin1(page);
    }
    for (const char* prefix : {"calendarRow_", "listRow_"}) {
        for (QQuickItem* row : shownItems(root, QString::fromLatin1(prefix))) {
            const std::vector<QQuickItem*> toggles = shownItems(row, QStringLiteral("calendarSwitch"));
            const bool on = !toggles.empty() && toggles.front()->property("checked").toBool();
            look << QStringLiteral("%1@%2:%3")
                        .arg(row->objectName())
                        .arg(qRound(row->mapToScene(QPointF()).y()))
                        .arg(on ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }
    return look;
}

// Fresh private folders, before anything of a session reads them.
struct FreshFolders {
    FreshFolders() { test::resetPrivateEnvironment(); }
};

// One size's store, stores, models and window.
class Session : private FreshFolders {
public:
    Session(QQmlEngine& engine, int calendars) : engine_(engine) {
        registerDefaults(defaults_);
        writeStore(folder_, calendars);
        connection_ = folder_.open(false);
        store_ = std::make_unique<CalendarStore>(CalendarStore::Services{*connection_, time_, defaults_});
        test::drainFetches(*connection_);
        SettingsModel::Services services{defaults_, nullptr, &store_->reminders(), &appearance_, &time_};
        services.calendars = store_.get();
        services.languageModel = &languageModel_;
        services.openFolder = [](const QString&) {};
        settings_ = std::make_unique<SettingsModel>(std::move(services));
        controller_ = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine_, &defaults_, &time_},
            settingsWindowOptions(*settings_, about_, nullptr));
        watch_ = std::make_unique<FrameWatch>(*controller_->window());
    }
    ~Session() {
        watch_.reset();
        controller_.reset();
        settings_.reset();
        store_.reset();
        connection_.reset();
        test::settleWindow();
    }

    // Opens the window on the Calendars tab; the time to its first complete frame.
    std::optional<double> open() {
        settings_->setTab(QStringLiteral("calendars"));
        const Followed opened = watch_->follow([this] { controller_->show(); }, look_);
        if (!content() || !test::findItem(content(), QStringLiteral("calendarsPage"))) {
            problem(QStringLiteral("the Calendars tab did not show"));
            return std::nullopt;
        }
        return completed(opened, "open");
    }
    void close() {
        controller_->window()->close();
        test::settleWindow();
    }

    // The rows alive, shown, and the window's items, on the settled tab.
    void count(Figures& figures) const {
        figures.rows = countItems(content(), QStringLiteral("calendarRow_"));
        figures.shownRows = int(shownItems(content(), QStringLiteral("calendarRow_")).size());
        figures.items = countAllItems(controller_->window()->contentItem());
    }

    // Turns the first account's first calendar off and on again: each time
    // to its first complete frame.
    std::vector<double> toggleTwice() {
        std::vector<double> times;
        const QString id = QStringLiteral("Account 1/cal000");
        for (bool shownAfter : {false, true}) {
            QQuickItem* row = test::findItem(content(), QStringLiteral("calendarRow_") + id);
            QQuickItem* toggle = row ? test::findItem(row, QStringLiteral("calendarSwitch")) : nullptr;
            if (!toggle) {
                problem(QStringLiteral("no switch for ") + id);
                return times;
            }
            const QPoint centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
            const Followed switched = watch_->follow(
                [&] { QTest::mouseClick(controller_->window(), Qt::LeftButton, {}, centre); }, look_);
            if (store_->hiddenCalendarIDs().contains(id) == shownAfter) {
                problem(QStringLiteral("the switch did not reach the store"));
                return times;
            }
            if (const auto ms = completed(switched, "switch")) times.push_back(*ms);
        }
        return times;
    }

    // A calendar added by another program, the store read again; the time
    // to the first complete frame. The calendar is removed again after.
    std::optional<double> reloadWithOneMore() {
        folder_.collection(kAdded, QStringLiteral("events"), QStringLiteral("Added calendar"));
        const Followed reloaded = watch_->follow(
            [this] {
                connection_->reset();
                store_->reload();
            },
            look_);
        std::optional<double> ms;
        if (!test::findItem(content(), QStringLiteral("calendarRow_") + kAdded)) {
            problem(QStringLiteral("the added calendar has no row"));
        } else {
            ms = completed(reloaded, "reload");
        }
        QDir(folder_.root() + u'/' + kAdded).removeRecursively();
        connection_->reset();
        store_->reload();
        test::drainFetches(*connection_);
        test::settleWindow();
        return ms;
    }

    // Clicks the Reminders tab in the sidebar; the time to its first complete frame.
    std::optional<double> switchToReminders() {
        QQuickItem* tab = test::findItem(content(), QStringLiteral("sidebarRow_reminders"));
        if (!tab) {
            problem(QStringLiteral("no Reminders tab"));
            return std::nullopt;
        }
        const QPoint centre = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();
        const Followed switched =
            watch_->follow([&] { QTest::mouseClick(controller_->window(), Qt::LeftButton, {}, centre); }, look_);
        if (!test::findItem(content(), QStringLiteral("remindersPage"))) {
            problem(QStringLiteral("the Reminders tab did not show"));
            return std::nullopt;
        }
        return completed(switched, "reminders");
    }

    QStringList problems;

private:
    QQuickItem* content() const { return controller_->content(); }
    void problem(const QString& what) {
        if (!problems.contains(what)) problems << what;
    }
    std::optional<double> completed(const Followed& followed, const char* what) {
        if (!followed.settled) problem(QStringLiteral("%1: frames kept coming").arg(QString::fromLatin1(what)));
        if (!followed.completeMs) problem(QStringLiteral("%1: no frame drawn").arg(QString::fromLatin1(what)));
        return followed.completeMs;
    }

    QQmlEngine& engine_;
    Defaults defaults_{test::configHome() + QStringLiteral("/quillet/preferences.json")};
    FakeTime time_{QDateTime::currentDateTime()};
    test::StoreFolder folder_{test::storeRoot()};
    std::unique_ptr<store::EventStore> connection_;
    std::unique_ptr<CalendarStore> store_;
    Appearance appearance_{&defaults_};
    std::shared_ptr<model::FakeModelBackend> backend_ =
        std::make_shared<model::FakeModelBackend>(time_, model::Availability::available);
    model::LanguageModel languageModel_{backend_};
    AboutPaneModel about_{AboutPaneModel::Info{AppInfo::displayName(), AppInfo::name(), AppInfo::shortVersion(),
                                               AppInfo::buildVersion(), AppInfo::rightsNotice()},
                          {}, {}, AboutPaneModel::Services{time_}};
    std::unique_ptr<SettingsModel> settings_;
    std::unique_ptr<SettingsWindowController> controller_;
    std::unique_ptr<FrameWatch> watch_;
    FrameWatch::Look look_ = [this] { return storeTabsLook(controller_->window()); };
};

Figures measure(QQmlEngine& engine, int calendars, int rounds) {
    Figures figures;
    figures.calendars = calendars;
    Session session(engine, calendars);
    for (int round = 0; round < rounds; ++round) {
        if (const auto ms = session.open()) figures.open.push_back(*ms);
        if (round == 0) session.count(figures);
        for (double ms : session.toggleTwice()) figures.toggle.push_back(ms);
        if (const auto ms = session.reloadWithOneMore()) figures.reload.push_back(*ms);
        if (const auto ms = session.switchToReminders()) figures.reminders.push_back(*ms);
        session.close();
    }
    figures.problems = session.problems;
    return figures;
}

QString spread(std::vector<double> values) {
    if (values.empty()) return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    const double median = values.size() % 2 ? values[values.size() / 2]
                                            : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    const auto ms = [](double v) { return QString::number(v, 'f', v < 10 ? 1 : 0); };
    return QStringLiteral("%1 (%2–%3)").arg(ms(median), ms(values.front()), ms(values.back()));
}

std::optional<Options> parse(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QStringLiteral("--rounds") && hasValue) {
            bool ok = false;
            options.rounds = arguments.at(++i).toInt(&ok);
            if (!ok || options.rounds < 1) return std::nullopt;
        } else if (argument == QStringLiteral("--sizes") && hasValue) {
            options.sizes.clear();
            for (const QString& size : arguments.at(++i).split(u',')) {
                bool ok = false;
                options.sizes.push_back(size.toInt(&ok));
                if (!ok || options.sizes.back() < 1) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    test::resetPrivateEnvironment();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options) {
        std::fprintf(stderr, "usage: bench_settings [--rounds N] [--sizes 10,100,400]\n");
        return 2;
    }
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    {
        // The program's QML types loaded once, as a running program has them.
        Session warmUp(engine, options->sizes.front());
        warmUp.open();
        warmUp.close();
    }

    std::printf("settings window, offscreen, software renderer; median (range) of %d rounds, ms\n", options->rounds);
    std::printf("%-10s %-20s %-20s %-20s %-20s %s\n", "calendars", "open", "reminders tab", "switch", "reload +1",
                "rows alive (shown) / items");
    int status = 0;
    for (int size : options->sizes) {
        const Figures f = measure(engine, size, options->rounds);
        std::printf("%-10d %-20s %-20s %-20s %-20s %d (%d) / %d\n", size, qPrintable(spread(f.open)),
                    qPrintable(spread(f.reminders)), qPrintable(spread(f.toggle)), qPrintable(spread(f.reload)),
                    f.rows, f.shownRows, f.items);
        std::fflush(stdout);
        for (const QString& problem : f.problems) {
            std::fprintf(stderr, "  %d calendars: %s\n", size, qPrintable(problem));
            status = 1;
        }
    }
    return status;
}
