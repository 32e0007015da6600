// The calendar panel, the meeting pill and the settings window as a screen
// reader finds them: by walking the accessibility tree of their windows.
// Every button in the tree has a name and a button's role, and pressing it
// through the tree does what a click on it does: each scene is built twice,
// the button is clicked in one and pressed in the other, and what the
// program did (its model, the store, the preferences, the commands and
// links it ran, and the tree that shows afterwards) must agree and differ
// from doing nothing. Nothing that takes a click is missing from the tree,
// and the draft's card and the pill are elements that carry their texts.
//
// The offscreen platform has no accessibility bridge, so Qt Quick's
// controls never learn that a client listens; each walk tells them, as the
// bridge does when a screen reader starts.

#include "kit/settings/SettingsWindowController.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "settings/SettingsModel.h"
#include "settings/SettingsWindow.h"
#include "kit/onboarding/AboutPaneModel.h"
#include "platform/workspace/Clipboard.h"
#include "platform/app/FakeTime.h"
#include <QTimeZone>
#include "app/alerts/AppMeetingAlertModel.h"
#include "app/alerts/MeetingAlertController.h"
#include "app/alerts/MeetingAlertFakes.h"
#include "app/alerts/MeetingAlertWindow.h"
#include "app/model/AppCommands.h"
#include "app/model/RealQuickEntry.h"
#include "app/panel/PanelViewFixture.h"
#include "calendar/ReminderStore.h"
#include "support/TestEnvironment.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "updates/UpdateTestSupport.h"
#include "updates/Updater.h"
#include "updates/UpdatesSection.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QQuickView>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_AgendaPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_QuickEntryPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_ModelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_App_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

namespace quillet::test {
namespace {

// The about pane's model the settings window shows.
quillet::AboutPaneModel& aboutPane() {
    static quillet::FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    static quillet::AboutPaneModel model{{QStringLiteral("Quillet"), {}, QStringLiteral("1.0"), QStringLiteral("1"), {}},
                                         {}, quillet::Acknowledgement::loadAll(), {time}};
    return model;
}


// Roles of the elements that a user presses.
bool isPressable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// The QML type of `object` without the engine's numbering
// ("GlassButton_QMLTYPE_56_QML_59" is a "GlassButton").
QString typeName(const QObject* object) {
    static const QRegularExpression numbering(QStringLiteral("(_QMLTYPE_\\d+|_QML_\\d+)+$"));
    return QString::fromLatin1(object->metaObject()->className()).remove(numbering);
}

// One element of a window's tree.
struct Node {
    QList<int> path;  // child indices from the window's element
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    bool checked = false;
    bool disabled = false;
    bool shown = false;  // not invisible, and its middle inside the window
    QPoint centre;       // in the window
    QObject* object = nullptr;  // good until the scene is built again
    QString type;
    QString kind;  // its view's type and name without digits: one press covers a kind
};

// The name a screen reader hears. Qt names its controls after their text
// only once a client listens, which an offscreen window never learns.
QString spokenName(QAccessibleInterface* element) {
    const QString name = element->text(QAccessible::Name);
    QObject* object = element->object();
    if (name.isEmpty() && object && object->inherits("QQuickAbstractButton"))
        return object->property("text").toString();
    return name;
}

// Whether the middle of `object`, an item, is drawn: inside the window and
// inside every clipping item above it (rows scrolled out of a list are not).
bool drawsMiddle(QObject* object, QQuickWindow* window, const QPoint& centre) {
    if (!QRect(QPoint(0, 0), window->size()).contains(centre)) return false;
    auto* item = qobject_cast<QQuickItem*>(object);
    for (QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (up->clip() && !up->mapRectToScene(up->boundingRect()).contains(QPointF(centre))) return false;
    }
    return true;
}

std::vector<Node> walk(QQuickWindow* window) {
    QAccessible::setActive(true);
    settleWindow(window);
    std::vector<Node> nodes;
    std::function<void(QAccessibleInterface*, QList<int>)> visit = [&](QAccessibleInterface* element,
                                                                      const QList<int>& path) {
        Node node;
        node.path = path;
        node.role = element->role();
        node.name = spokenName(element);
        node.description = element->text(QAccessible::Description);
        // Controls report their check state to a client only once one listens.
        node.checked = element->state().checked ||
                       (element->object() && element->object()->inherits("QQuickAbstractButton") &&
                        element->object()->property("checked").toBool());
        // Qt Quick reports a disabled item to a client only through the item.
        const auto* asItem = qobject_cast<const QQuickItem*>(element->object());
        node.disabled = element->state().disabled || (asItem && !asItem->isEnabled());
        node.object = element->object();
        node.centre = window->mapFromGlobal(element->rect().center());
        node.shown = !element->state().invisible && drawsMiddle(node.object, window, node.centre);
        if (node.object) {
            node.type = typeName(node.object);
            node.kind = node.type + QLatin1Char('/') +
                        node.object->objectName().remove(QRegularExpression(QStringLiteral("\\d+")));
        }
        nodes.push_back(node);
        for (int i = 0; i < element->childCount(); ++i) {
            if (QAccessibleInterface* child = element->child(i)) visit(child, path + QList<int>{i});
        }
    };
    visit(QAccessible::queryAccessibleInterface(window), {});
    return nodes;
}

// The shown element of `kind` named `name` in a scene built again.
QAccessibleInterface* elementLike(QQuickWindow* window, const Node& like) {
    for (const Node& node : walk(window)) {
        if (node.shown && node.kind == like.kind && node.name == like.name && node.role == like.role) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(window);
            for (const int index : node.path) element = element ? element->child(index) : nullptr;
            return element;
        }
    }
    return nullptr;
}

// Where `item` sits, for messages: its type and name and its parents'.
std::string placeOf(QQuickItem* item) {
    QStringList chain;
    for (QQuickItem* up = item; up && chain.size() < 6; up = up->parentItem())
        chain << typeName(up) + (up->objectName().isEmpty() ? QString() : QLatin1Char('/') + up->objectName());
    return chain.join(QStringLiteral(" in ")).toStdString();
}

// The items in `window` that take a click: Qt Quick Controls' buttons and
// mouse areas, shown and enabled (a mouse area's own `enabled` says whether
// it takes the pointer).
void clickables(QQuickItem* item, std::vector<QQuickItem*>& found) {
    if (!item->isVisible() || !item->isEnabled() || !item->property("enabled").toBool() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickMouseArea")) found.push_back(item);
    for (QQuickItem* child : item->childItems()) clickables(child, found);
}

// The shown pop-ups of `window`, by name.
QStringList openPopups(QQuickItem* item) {
    QStringList names;
    if (item->inherits("QQuickPopupItem") && item->isVisible() && item->parent())
        names << item->parent()->objectName();
    for (QQuickItem* child : item->childItems()) names << openPopups(child);
    return names;
}

class AccessibilityTreeTest : public PanelViewTest {
protected:
    // A scene: builds the program's state afresh and returns the window to
    // walk.
    using Scene = std::function<QQuickWindow*()>;

    void TearDown() override {
        reset();
        PanelViewTest::TearDown();
    }

    // ---- building ----

    // Drops every window and model, empties the store and the preferences.
    void reset() {
        settings.reset();
        updatesSection.reset();
        updater.reset();
        onboarding.reset();
        scriptedUpdates = nullptr;
        settingsPage.reset();
        shortcuts.reset();
        alerts.reset();
        alertModel.reset();
        panel.reset();
        model.reset();
        connection.reset();
        for (const QString& key : defaults.storedKeys()) defaults.remove(key);
        defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("light"));
        QDir(sceneStore()).removeRecursively();
        QDir(sceneNewRoot()).removeRecursively();
        // Open at Login writes its entry into the test's private config folder.
        QDir(configHome() + QStringLiteral("/autostart")).removeRecursively();
        opened.clear();
        maps.clear();
        beeps = 0;
        copied.clear();
        workspace::Clipboard::setText(QString());
        commandCalls.clear();
        dismissed = 0;
        real.backend->setAvailability(model::Availability::notConfigured);
    }
    static QString sceneStore() { return privateRoot() + QStringLiteral("/tree-store"); }
    static QString sceneNewRoot() { return privateRoot() + QStringLiteral("/tree-new"); }

    // The store of every scene: Tuesday 10 March 2026, 10:00 in Berlin; a
    // meeting that starts now (or, `late`, started five minutes ago).
    void writeStore(bool late = false) {
        StoreFolder store(sceneStore());
        const QString work = store.collection(QStringLiteral("Work"), QStringLiteral("events"));
        store.collection(QStringLiteral("Home"), QStringLiteral("events"));
        const QString lists = store.collection(QStringLiteral("Reminders"), QStringLiteral("reminders"));
        store.writeEvent(work, {"gym", "Gym", berlin(2026, 3, 10, 7), berlin(2026, 3, 10, 8)});
        store.writeEvent(work, {"standup", "Standup", late ? berlin(2026, 3, 10, 9, 55) : berlin(2026, 3, 10, 10),
                                berlin(2026, 3, 10, 10, 30), false,
                                QStringLiteral("URL:https://meet.google.com/abc-defg-hij\r\n")});
        store.writeEvent(work, {"weekly", "Weekly planning", berlin(2026, 3, 11, 15), berlin(2026, 3, 11, 16), false,
                                QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=4\r\n")});
        for (int i = 0; i < 3; ++i)
            store.writeTodo(lists, IcsTodo{QStringLiteral("late%1").arg(i), QStringLiteral("Overdue %1").arg(i + 1),
                                           berlin(2026, 3, 6 + i, 9)});
        store.writeTodo(lists, IcsTodo{"invoice", "Send the invoice", berlin(2026, 3, 10, 17)});
        connection = store.open(false);
    }

    void makeAppModel() {
        makeModel(real.factory());
        model->setDismissPanel([this] { ++dismissed; });
        commands.setHandlers({
            [this] { commandCalls << QStringLiteral("openSettings"); },
            [this] { commandCalls << QStringLiteral("openAbout"); },
            [this] { commandCalls << QStringLiteral("openCalendarApp"); },
            [this] { commandCalls << QStringLiteral("quit"); },
            {},
            {},
        });
    }

    QQuickWindow* openPanel() {
        showPanel();
        panel->setCommands(&commands);
        advance(400);
        return panel.get();
    }

    void typeLine(const QString& text) {
        for (const QChar c : text) QTest::keyClick(panel.get(), c.toLatin1());
        advance(400);
    }

    AgendaEvent eventTitled(const QString& title) const {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaEvent& e : day.events)
                if (e.title() == title) return e;
        ADD_FAILURE() << "no event " << title.toStdString();
        return {};
    }

    // The panel with the agenda and a draft in the field.
    QQuickWindow* agendaWithDraft() {
        reset();
        writeStore();
        makeAppModel();
        openPanel();
        typeLine(QStringLiteral("Lunch Fri 1pm"));
        // Another day picked, so that Today has something to do.
        for (const Node& node : walk(panel.get())) {
            if (node.shown && node.name == QStringLiteral("Friday, March 20, 2026"))
                QTest::mouseClick(panel.get(), Qt::LeftButton, {}, node.centre);
        }
        advance(600);
        EXPECT_EQ(model->selectedDate(), berlin(2026, 3, 20));
        return panel.get();
    }
    // The same with one of the field's menus open.
    QQuickWindow* withMenu(const char* button) {
        agendaWithDraft();
        QQuickItem* item = find(button);
        EXPECT_TRUE(item) << button;
        if (item) QMetaObject::invokeMethod(item, "toggleMenu");
        advance(400);
        return panel.get();
    }
    QQuickWindow* deleteQuestion(const QString& title) {
        reset();
        writeStore();
        makeAppModel();
        openPanel();
        model->requestDeletion(AppModel::PendingDeletion::event(eventTitled(title)));
        advance(600);
        return panel.get();
    }
    QQuickWindow* toast() {
        agendaWithDraft();
        QTest::keyClick(panel.get(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] {
            time.runDue();
            return real.entry->confirmation().has_value();
        }));
        settleStore();
        advance(600);
        return panel.get();
    }
    QQuickWindow* eventScreen() {
        reset();
        writeStore();
        makeAppModel();
        openPanel();
        model->open(eventTitled(QStringLiteral("Gym")));
        advance(600);
        return panel.get();
    }
    // The invoice's editor, with the popover of `chip` open when given.
    QQuickWindow* reminderEditor(const char* chip = nullptr) {
        reset();
        writeStore();
        makeAppModel();
        openPanel();
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaReminder& r : day.reminders)
                if (r.title == QStringLiteral("Send the invoice")) model->edit(r, false);
        advance(600);
        EXPECT_EQ(model->route().kind(), AppModel::Route::Kind::editReminder);
        if (chip) {
            QQuickItem* item = find(chip);
            EXPECT_TRUE(item) << chip;
            if (item) QMetaObject::invokeMethod(item, "clicked");
            advance(400);
        }
        return panel.get();
    }
    QQuickWindow* accessPrompt() {
        reset();
        connection = StoreFolder(sceneNewRoot() + QStringLiteral("/calendars")).open(false);
        makeAppModel();
        return openPanel();
    }
    QQuickWindow* pill(bool late) {
        reset();
        writeStore(late);
        makeAppModel();
        alertModel = std::make_unique<AppMeetingAlertModel>(*model);
        alerts = std::make_unique<MeetingAlertController>(
            *alertModel, defaults, time, feedback,
            MeetingAlertWindow::factory(engine, [] { return std::optional<PanelAnchor>(); }));
        alertModel->follow(*alerts);
        auto* window = dynamic_cast<MeetingAlertWindow*>(alerts->panel());
        EXPECT_TRUE(window) << "no pill showed";
        if (!window) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        advanceWindow(driver, window, 1000);
        return window;
    }
    QQuickWindow* settingsWindow(const QString& tab) {
        reset();
        defaults.setValue(QStringLiteral("settingsTab"), tab);
        // The store tabs over the scene's store, with the model available
        // so that its switch can be pressed.
        const bool storeTab = tab == QStringLiteral("calendars") || tab == QStringLiteral("reminders") ||
                              tab == QStringLiteral("newEvents");
        if (storeTab) {
            writeStore();
            makeAppModel();
            real.backend->setAvailability(model::Availability::available);
        }
        // The program's two hot keys, for the recorders (the test has no X
        // display: they are kept, not grabbed).
        shortcuts = std::make_unique<GlobalShortcuts>(&defaults);
        shortcuts->declare(ShortcutName::togglePanel());
        shortcuts->declare(ShortcutName::joinMeeting());
        SettingsModel::Services pageServices{defaults, shortcuts.get(), nullptr, nullptr, &time};
        if (storeTab) {
            pageServices.reminders = &model->store().reminders();
            pageServices.calendars = &model->store();
            pageServices.languageModel = real.languageModel.get();
            pageServices.openFolder = [this](const QString& folder) { opened << folder; };
        }
        settingsPage = std::make_unique<SettingsModel>(std::move(pageServices));
        // The about tab's Updates section over a scripted engine.
        onboarding = std::make_unique<OnboardingWindow>(OnboardingWindow::Services{engine, time, nullptr});
        Updater::Services updates{*onboarding, time};
        updates.makeEngine = [this](updates::UpdateUserDriver& driver) {
            auto made = std::make_unique<ScriptedEngine>(driver);
            scriptedUpdates = made.get();
            return made;
        };
        updater = std::make_unique<Updater>(std::move(updates));
        updatesSection = std::make_unique<UpdatesSection>(UpdatesSection::Services{*updater, time});
        settings = std::make_unique<SettingsWindowController>(
            SettingsWindowController::Services{engine},
            settingsWindowOptions(*settingsPage, aboutPane(), updatesSection.get()));
        settings->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(settings->window()));
        advanceWindow(driver, settings->window(), 200);
        return settings->window();
    }

    // ---- what the program did ----

    void settleAfter(QQuickWindow* window) {
        advanceWindow(driver, window, 400);
        time.runDue();
        if (model && connection) settleStore();
        advanceWindow(driver, window, 400);
    }

    // Everything a press or a click can change, as lines to compare. An
    // item added in the scene has a new identifier each time it is built.
    QStringList fingerprint(QQuickWindow* window) const {
        QStringList lines = fingerprintLines(window);
        static const QRegularExpression uid(QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
        for (QString& line : lines) line.replace(uid, QStringLiteral("<new>"));
        return lines;
    }
    QStringList fingerprintLines(QQuickWindow* window) const {
        QStringList lines;
        if (model) {
            const AppModel::Route& route = model->route();
            lines << QStringLiteral("route %1 %2")
                         .arg(int(route.kind()))
                         .arg(route.detailEvent() ? route.detailEvent()->id() : QString());
            lines << QStringLiteral("month ") + model->displayedMonth().toString(Qt::ISODate)
                  << QStringLiteral("selected ") + model->selectedDate().toString(Qt::ISODate)
                  << QStringLiteral("highlight ") + model->highlightedEventID().value_or(QString())
                  << QStringLiteral("deletion ") +
                         (model->pendingDeletion() ? model->pendingDeletion()->id() : QStringLiteral("none"))
                  << QStringLiteral("overdue shown %1").arg(model->showsOverdueReminders());
            QStringList handled = model->handledMeetingIDs().values();
            handled.sort();
            lines << QStringLiteral("handled ") + handled.join(QLatin1Char(','));
            QStringList completed = model->store().reminders().completedIDs().values();
            completed.sort();
            lines << QStringLiteral("completed ") + completed.join(QLatin1Char(','));
            for (const AgendaDay& day : model->agendaDays())
                for (const AgendaItem& item : day.items())
                    lines << QStringLiteral("item ") + item.id() + QLatin1Char(' ') +
                                 (item.event() ? item.event()->title() : item.reminder()->title);
        }
        if (real.entry && model) {
            lines << QStringLiteral("text ") + real.entry->text()
                  << QStringLiteral("override ") + real.entry->calendarOverrideID().value_or(QString());
        }
        for (const QString& key : defaults.storedKeys())
            lines << QStringLiteral("pref ") + key + QLatin1Char('=') + defaults.value(key).toString();
        lines << QStringLiteral("clipboard ") + workspace::Clipboard::text()
              << QStringLiteral("beeps %1").arg(beeps)
              << QStringLiteral("opened ") + opened.join(QLatin1Char(','))
              << QStringLiteral("commands ") + commandCalls.join(QLatin1Char(','))
              << QStringLiteral("dismissed %1").arg(dismissed)
              << (scriptedUpdates ? QStringLiteral("update checks %1, automatic %2")
                                        .arg(scriptedUpdates->checks)
                                        .arg(scriptedUpdates->automatic)
                                  : QString())
              << QStringLiteral("popups ") + openPopups(window->contentItem()).join(QLatin1Char(',')) +
                     QStringLiteral(" (%1)").arg(openPopups(window->contentItem()).size());
        // What the tree shows now; tool tips come and go with the pointer.
        for (const Node& node : walk(window)) {
            if (node.shown && node.role != QAccessible::ToolTip)
                lines << QStringLiteral("shows %1 %2 %3").arg(int(node.role)).arg(node.name).arg(node.checked);
        }
        return lines;
    }

    RealQuickEntry real{time, defaults};
    AppCommands commands;
    QStringList commandCalls;
    int dismissed = 0;
    RecordingFeedback feedback;
    std::unique_ptr<AppMeetingAlertModel> alertModel;
    std::unique_ptr<MeetingAlertController> alerts;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    std::unique_ptr<SettingsModel> settingsPage;
    std::unique_ptr<OnboardingWindow> onboarding;
    ScriptedEngine* scriptedUpdates = nullptr;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<UpdatesSection> updatesSection;
    std::unique_ptr<SettingsWindowController> settings;
};

TEST_F(AccessibilityTreeTest, EveryButtonHasANameAndItsPressDoesWhatAClickDoes) {
    // An element that carries the texts of a view: the view's name, and
    // the element's role, name and description. Inside it there are only
    // elements to press: its texts are its own.
    struct Carrier {
        const char* view;
        QAccessible::Role role;
        QString name;
        QString description;
    };
    struct Case {
        const char* scene;
        Scene build;
        std::vector<Carrier> carriers = {};
    };
    const std::vector<Case> scenes = {
        {"the agenda with a draft",
         [&] { return agendaWithDraft(); },
         {{"draftPreview", QAccessible::Grouping,
           QStringLiteral("Lunch, Fri, Mar 13 \u00B7 1:00\u202FPM\u20132:00\u202FPM"), QStringLiteral("Event")}}},
        {"the calendar menu", [&] { return withMenu("calendarPicker"); }},
        {"the panel menu", [&] { return withMenu("panelMenuButton"); }},
        {"the delete question", [&] { return deleteQuestion(QStringLiteral("Gym")); }},
        {"the repeating event's question", [&] { return deleteQuestion(QStringLiteral("Weekly planning")); }},
        {"the confirmation toast", [&] { return toast(); }},
        {"an event's screen", [&] { return eventScreen(); }},
        {"the reminder editor", [&] { return reminderEditor(); }},
        {"the reminder editor's month", [&] { return reminderEditor("dayChip"); }},
        {"the reminder editor's times", [&] { return reminderEditor("timeChip"); }},
        {"the access prompt", [&] { return accessPrompt(); }},
        {"the starting pill",
         [&] { return pill(false); },
         {{"meetingPillStarting", QAccessible::Grouping, QStringLiteral("Standup is starting"), QString()}}},
        {"the late pill",
         [&] { return pill(true); },
         {{"meetingPillLate", QAccessible::Grouping, QStringLiteral("You’re 5 min late, Standup · Google Meet"),
           QString()}}},
        // The page that is not shown first, so that each tab is pressed
        // where it changes the page.
        {"the settings' about page", [&] { return settingsWindow(QStringLiteral("about")); }},
        {"the settings' appearance page", [&] { return settingsWindow(QStringLiteral("appearance")); }},
        {"the settings' general page", [&] { return settingsWindow(QStringLiteral("general")); }},
        {"the settings' calendars page", [&] { return settingsWindow(QStringLiteral("calendars")); }},
        {"the settings' reminders page", [&] { return settingsWindow(QStringLiteral("reminders")); }},
        {"the settings' new events page", [&] { return settingsWindow(QStringLiteral("newEvents")); }},
    };
    // A reminder row's press completes the reminder while a click opens
    // it: the row's default action is its completion.
    const std::set<QString> pressIsNotAClick = {QStringLiteral("ReminderRow/")};

    std::set<QString> pressedKinds;
    std::map<QString, QStringList> pressedIn;
    for (const Case& scene : scenes) {
        SCOPED_TRACE(scene.scene);
        QQuickWindow* window = scene.build();
        ASSERT_TRUE(window);
        const std::vector<Node> nodes = walk(window);

        for (const Carrier& carrier : scene.carriers) {
            const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Node& node) {
                return node.shown && node.object && node.object->objectName() == QLatin1String(carrier.view);
            });
            if (found == nodes.end()) {
                ADD_FAILURE() << carrier.view << " is no element of the tree";
                continue;
            }
            EXPECT_EQ(found->role, carrier.role) << carrier.view;
            EXPECT_EQ(found->name, carrier.name) << carrier.view;
            EXPECT_EQ(found->description, carrier.description) << carrier.view;
            for (const Node& inside : nodes) {
                if (inside.path.size() > found->path.size() && inside.path.mid(0, found->path.size()) == found->path) {
                    EXPECT_TRUE(isPressable(inside.role))
                        << carrier.view << " holds “" << inside.name.toStdString() << "” of its own";
                }
            }
        }

        // Every shown item that takes a click is an element, or inside one,
        // that a user can press.
        std::set<QObject*> pressable;
        for (const Node& node : nodes)
            if (isPressable(node.role) && node.object) pressable.insert(node.object);
        std::vector<QQuickItem*> clickable;
        clickables(window->contentItem(), clickable);
        for (QQuickItem* item : clickable) {
            bool covered = false;
            for (QQuickItem* up = item; up && !covered; up = up->parentItem()) covered = pressable.count(up) > 0;
            EXPECT_TRUE(covered) << placeOf(item) << " takes clicks but is no element of the tree";
        }

        std::vector<Node> toPress;
        for (const Node& node : nodes) {
            if (!isPressable(node.role) || !node.shown) continue;
            EXPECT_FALSE(node.name.trimmed().isEmpty()) << node.kind.toStdString() << " has no name";
            // The current tab (or tile) stays current, pressed or clicked; it
            // is pressed in the scene where it is not.
            if ((node.role == QAccessible::PageTab || node.role == QAccessible::RadioButton) && node.checked) continue;
            // A disabled button does nothing, pressed or clicked (Back and
            // Forward before there is anywhere to go).
            if (node.disabled) continue;
            if (pressedKinds.insert(node.kind).second) toPress.push_back(node);
        }
        for (const Node& node : toPress) {
            SCOPED_TRACE(node.kind.toStdString() + " “" + node.name.toStdString() + "”");
            pressedIn[scene.scene] << node.name;

            QQuickWindow* clicked = scene.build();
            ASSERT_TRUE(clicked);
            const QStringList before = fingerprint(clicked);
            QTest::mouseClick(clicked, Qt::LeftButton, {}, node.centre);
            settleAfter(clicked);
            const QStringList afterClick = fingerprint(clicked);

            QQuickWindow* pressed = scene.build();
            ASSERT_TRUE(pressed);
            QAccessibleInterface* element = elementLike(pressed, node);
            ASSERT_TRUE(element) << "the scene came out differently";
            ASSERT_TRUE(element->actionInterface()) << "no actions";
            EXPECT_TRUE(element->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            settleAfter(pressed);
            const QStringList afterPress = fingerprint(pressed);

            EXPECT_NE(afterPress, before) << "the press did nothing";
            if (!pressIsNotAClick.count(node.kind)) {
                EXPECT_NE(afterClick, before) << "the click did nothing";
                EXPECT_EQ(afterPress, afterClick);
            }
        }
    }
    for (const auto& [scene, names] : pressedIn)
        qInfo().noquote() << "pressed in" << scene << ":" << names.join(QStringLiteral(" | "));
}

}  // namespace
}  // namespace quillet::test
