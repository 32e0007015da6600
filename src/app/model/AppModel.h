#pragma once

// The state every view of the panel shares, and the actions the views, the
// tray item, the panel window and the meeting alert call. One per process,
// main thread only.
//
// It owns the calendar store, the quick-entry model (through QuickEntryPort),
// the event-save operation, the editors' host (with the open editor) and the
// minute clock. Every setter notifies only when the value changes; the focus
// counters always notify.
//
// The minute clock sets `now` at each whole minute, and at the countdown
// moments of the coming and running events (see MinuteClock.h), so that an
// event starting at 10:09:07 turns from coming to running at 10:09:07. It
// waits for the wall clock (Scheduler::at) and is aimed again after every
// tick, whenever the events change, and at once after the machine wakes or
// the clock is set (timers do not run while the machine sleeps), so `now`
// never lags behind.
//
// Files: AppModel.cpp (state, routes, clock), AppModelAgenda.cpp (days and
// rows), AppModelNavigation.cpp (highlight, months, scrolling),
// AppModelPanel.cpp (open, close, reset), AppModelActions.cpp (item actions
// and undo), AppModelMeetings.cpp (handled meetings, links, maps).

#include "agenda/DaySectionLayout.h"
#include "app/model/MeetingAlert.h"
#include "app/model/QuickEntryPort.h"
#include "calendar/AgendaDay.h"
#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"
#include "calendar/CalendarSource.h"
#include "calendar/DayMaps.h"
#include "editing/EditQuestion.h"
#include "editing/EventEditSession.h"
#include "editing/ReminderEditSession.h"
#include "kit/UndoManager.h"
#include "platform/app/Scheduler.h"
#include "platform/store/StoreTypes.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quillet {

class AppEditorHost;
class CalendarStore;
class Defaults;
class EventSaveOperation;
class UndoManager;
namespace store {
class EventStore;
class StoreEvent;
}  // namespace store

class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth NOTIFY displayedMonthChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(bool hasUnsavedEdits READ hasUnsavedEdits WRITE setHasUnsavedEdits NOTIFY hasUnsavedEditsChanged)
    Q_PROPERTY(int titleFocusRequest READ titleFocusRequest NOTIFY titleFocusRequestChanged)
    Q_PROPERTY(int editorFocusRequest READ editorFocusRequest NOTIFY editorFocusRequestChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(int focusRequest READ focusRequest NOTIFY focusRequestChanged)
    Q_PROPERTY(bool isPanelOpen READ isPanelOpen NOTIFY isPanelOpenChanged)
    Q_PROPERTY(bool showsOverdueReminders READ showsOverdueReminders WRITE setShowsOverdueReminders NOTIFY
                   showsOverdueRemindersChanged)
    // For the views: an invalid date, an empty text or -1 stand for none.
    Q_PROPERTY(QDateTime pickedDay READ pickedDayValue NOTIFY pickedDayChanged)
    Q_PROPERTY(int routeKind READ routeKindValue NOTIFY routeChanged)
    Q_PROPERTY(QString highlightedEventID READ highlightedEventIDText NOTIFY highlightedEventIDChanged)
    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY pendingDeletionChanged)
    // The editors' host (AppEditorHost), which keeps the open editor.
    Q_PROPERTY(QObject* editorHost READ editorHostObject CONSTANT)

public:
    // The overdue group's row, as the agenda's day sections name it.
    static inline const QString kOverdueRowID = QString(::quillet::kOverdueRowID);
    // Margins of the loaded range around a displayed month.
    static constexpr int kMonthMarginBefore = 7;
    static constexpr int kMonthMarginAfter = 60;
    // Today needs at least this many overdue reminders for them to form a group.
    static constexpr int kOverdueGroupMinimum = 3;

    // The screen the panel shows.
    struct Route {
        enum class Kind { detail, editEvent, editReminder, agenda };
        std::variant<AgendaEvent, EventEditSession, ReminderEditSession, std::monostate> value = std::monostate{};

        static Route agenda() { return {}; }
        static Route detail(AgendaEvent event) { return {std::move(event)}; }
        static Route editEvent(EventEditSession session) { return {std::move(session)}; }
        static Route editReminder(ReminderEditSession session) { return {std::move(session)}; }

        Kind kind() const { return Kind(value.index()); }
        const AgendaEvent* detailEvent() const { return std::get_if<AgendaEvent>(&value); }
        const EventEditSession* eventEditor() const { return std::get_if<EventEditSession>(&value); }
        const ReminderEditSession* reminderEditor() const { return std::get_if<ReminderEditSession>(&value); }
        bool isEditor() const { return kind() == Kind::editEvent || kind() == Kind::editReminder; }

        bool operator==(const Route&) const = default;
    };

    // The item whose deletion the panel asks about.
    struct PendingDeletion {
        std::variant<AgendaEvent, AgendaReminder> item;

        static PendingDeletion event(AgendaEvent e) { return {std::move(e)}; }
        static PendingDeletion reminder(AgendaReminder r) { return {std::move(r)}; }
        QString id() const;
        bool operator==(const PendingDeletion&) const = default;
    };

    // A request to scroll the agenda to the section of `target`'s day; every
    // request has a fresh id, so two for the same day still differ.
    struct ScrollRequest {
        QUuid id;
        QDateTime target;
        bool animated = false;
        bool operator==(const ScrollRequest&) const = default;
    };

    // Hands a URL to the desktop; the completion gets whether a handler took
    // it, on the main thread in a later turn.
    using WorkspaceOpener = std::function<void(const QUrl& url, std::function<void(bool)> completion)>;
    // Shows a place on a map (with coordinates when both are known).
    using MapsOpener =
        std::function<void(const QString& place, std::optional<double> latitude, std::optional<double> longitude)>;
    // The system alert sound.
    using Beep = std::function<void()>;
    // The texts of the copy command.
    using EventText = std::function<QString(const AgendaEvent&)>;
    using ReminderText = std::function<QString(const AgendaReminder&)>;
    using CopyText = std::function<void(const QString&)>;

    struct Services {
        store::EventStore& eventStore;
        Scheduler& scheduler;
        Defaults& defaults;
        // Builds the quick-entry model over the model's store.
        std::function<std::unique_ptr<QuickEntryPort>(CalendarStore&)> makeQuickEntry;
        CalendarSource calendar = currentCalendar;
        WorkspaceOpener openInWorkspace = {};  // default: the desktop's URL opener
        MapsOpener openInMaps = {};            // default: the desktop's map opener
        Beep beep = {};                        // default: the system bell
        EventText eventDetailsText = {};
        ReminderText reminderDetailsText = {};
        CopyText copyToClipboard = {};         // default: the desktop clipboard
    };

    explicit AppModel(Services services, QObject* parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // ---- owned parts ----
    CalendarStore& store() const { return *store_; }
    QuickEntryPort& quickEntry() const { return *quickEntry_; }
    EventSaveOperation& eventSave() const { return *eventSave_; }
    AppEditorHost& editorHost() const { return *editorHost_; }
    QObject* editorHostObject() const;
    format::CalendarContext calendar() const { return calendar_(); }
    // The services the model was built with, for the views' adapters.
    Scheduler& scheduler() const { return services_.scheduler; }
    Defaults& defaults() const { return services_.defaults; }

    // ---- state (AppModel.cpp) ----
    const QDateTime& displayedMonth() const { return displayedMonth_; }
    const QDateTime& selectedDate() const { return selectedDate_; }
    void setSelectedDate(const QDateTime& date);
    const std::optional<QDateTime>& pickedDay() const { return pickedDay_; }
    void setPickedDay(const std::optional<QDateTime>& day);
    const Route& route() const { return route_; }
    // A different route first cancels a running save and drops the pending
    // deletion; the same route again is stored silently.
    void setRoute(const Route& route);
    const std::optional<QString>& highlightedEventID() const { return highlightedEventID_; }
    // After every write, changed or not, a pending deletion of another item
    // (or with no highlight) is dropped.
    void setHighlightedEventID(const std::optional<QString>& id);
    bool hasUnsavedEdits() const { return hasUnsavedEdits_; }
    void setHasUnsavedEdits(bool value);
    int titleFocusRequest() const { return titleFocusRequest_; }
    Q_INVOKABLE void requestTitleFocus();
    const QDateTime& now() const { return now_; }
    int focusRequest() const { return focusRequest_; }
    Q_INVOKABLE void requestFocus();
    // Counts the requests for the editor on show to take the keyboard back.
    int editorFocusRequest() const { return editorFocusRequest_; }
    // The panel opened: the screen on show takes the keyboard, the detail
    // or the editor on their routes (editorFocusRequest), else the
    // quick-entry field (requestFocus).
    Q_INVOKABLE void focusShownScreen();
    const std::optional<ScrollRequest>& scrollRequest() const { return scrollRequest_; }
    // A new request (fresh id) to scroll the agenda to `target`'s day, for
    // views that choose a day themselves.
    void scrollTo(const QDateTime& target, bool animated) { requestScroll(target, animated); }
    const QSet<QString>& handledMeetingIDs() const { return handledMeetingIDs_; }
    bool isPanelOpen() const { return isPanelOpen_; }
    const std::function<void()>& dismissPanel() const { return dismissPanel_; }
    void setDismissPanel(std::function<void()> dismiss);
    const WorkspaceOpener& openInWorkspace() const { return openInWorkspace_; }
    void setOpenInWorkspace(WorkspaceOpener opener);
    UndoManager* undoManager() const { return undoManager_; }
    // Also hands the manager to the quick entry, on every write.
    void setUndoManager(UndoManager* manager);
    const std::optional<QDateTime>& closedAt() const { return closedAt_; }
    bool showsOverdueReminders() const { return showsOverdueReminders_; }
    void setShowsOverdueReminders(bool shows);
    const std::optional<PendingDeletion>& pendingDeletion() const { return pendingDeletion_; }
    // Withdraws the delete question; nothing is deleted.
    void withdrawDeletion() { setPendingDeletion(std::nullopt); }
    QDateTime pickedDayValue() const { return pickedDay_.value_or(QDateTime()); }
    int routeKindValue() const { return int(route_.kind()); }
    QString highlightedEventIDText() const { return highlightedEventID_.value_or(QString()); }
    bool hasPendingDeletion() const { return pendingDeletion_.has_value(); }
    // The wall-clock wait of the minute clock (0 when none is pending).
    TimerToken clockToken() const { return clockToken_; }

    // ---- screens (AppModel.cpp) ----
    Q_INVOKABLE void backToAgenda();
    Q_INVOKABLE void closeEditor();
    void show(const AgendaEvent& event, bool asDetail);

    // ---- agenda days and rows (AppModelAgenda.cpp) ----
    // Built again only when one of its inputs changed since the last read
    // (the day of the model's now, the selected and picked days, the overdue
    // group, the loaded range, the calendar, the events and the reminders),
    // and then only for the days whose events changed; `agendaChanged` tells
    // when an input may have changed.
    QList<AgendaDay> agendaDays() const;
    static QStringList rowIDs(const AgendaDay& day);
    std::optional<QString> highlightedRowID() const;
    // The day of the row that the highlight means: an event over several
    // days has a row with its id in each of them, and the highlight is the
    // one on the selected day (the keyboard selects its row's day), else the
    // first. None when no row carries the highlighted id.
    std::optional<QDateTime> highlightedRowDay() const;

    // ---- highlight, navigation, scrolling (AppModelNavigation.cpp) ----
    Q_INVOKABLE void agendaDidScroll(const QDateTime& date);
    void finishScroll(const ScrollRequest& request);
    Q_INVOKABLE void goToToday(bool animated);
    Q_INVOKABLE void showMonth(const QDateTime& containing);
    Q_INVOKABLE void stepMonth(int months);
    void ensureDisplayedMonthLoaded();
    Q_INVOKABLE void moveHighlight(int step);
    bool isOverdueRowHighlighted() const;
    std::optional<AgendaEvent> highlightedEvent() const;
    std::optional<AgendaReminder> highlightedReminder() const;
    Q_INVOKABLE void newItem(const QDateTime& day, bool isReminder);
    void reveal(const QuickEntryConfirmation& confirmation);

    // ---- panel open, close, reset (AppModelPanel.cpp) ----
    Q_INVOKABLE void panelDidOpen();
    Q_INVOKABLE void panelDidClose();
    void resetPanelState();

    // ---- item actions and undo (AppModelActions.cpp) ----
    void open(const AgendaEvent& event);
    void edit(const AgendaEvent& event, bool opensDetails);
    void edit(const AgendaReminder& reminder, bool focusesTitle);
    Q_INVOKABLE void editCurrent();
    void requestDeletion(const PendingDeletion& item);
    void confirmDeletion(EditAnswer answer);
    // The delete question was cancelled: nothing is deleted.
    Q_INVOKABLE void cancelDeletion() { setPendingDeletion(std::nullopt); }
    // The system alert sound, for views that refuse an action.
    void soundAlert() const { beep(); }
    Q_INVOKABLE void toggleOverdueReminders();
    void duplicate(const AgendaEvent& event);
    void move(const AgendaEvent& event, const QString& calendarID);
    void setCompleted(const AgendaReminder& reminder, bool completed);
    Q_INVOKABLE bool copyCurrentItem();
    void registerUndoOfAddedEvent(const store::StoreEvent& event);

    // ---- meetings (AppModelMeetings.cpp) ----
    // "handledMeetings": occurrence id → end, seconds since 2001-01-01 UTC.
    static inline const QString kHandledMeetingsKey = QStringLiteral("handledMeetings");
    QMap<QString, double> loadHandledMeetings() const;
    void markMeetingHandled(const AgendaEvent& event);
    void openMeetingLink(const MeetingLink& link);
    std::optional<MeetingAlertChoice> currentMeetingAlert() const;
    std::optional<AgendaEvent> meetingToJoin() const;
    Q_INVOKABLE void joinCurrentMeeting();
    void openInMaps(const QString& place, std::optional<double> latitude, std::optional<double> longitude);

signals:
    void displayedMonthChanged();
    void selectedDateChanged();
    void pickedDayChanged();
    void routeChanged();
    void highlightedEventIDChanged();
    void hasUnsavedEditsChanged();
    void titleFocusRequestChanged();
    void editorFocusRequestChanged();
    void nowChanged();
    void focusRequestChanged();
    void scrollRequestChanged();
    void handledMeetingIDsChanged();
    void isPanelOpenChanged();
    void dismissPanelChanged();
    void openInWorkspaceChanged();
    void undoManagerChanged();
    void closedAtChanged();
    void showsOverdueRemindersChanged();
    void pendingDeletionChanged();
    void agendaChanged();

private:
    void setDisplayedMonth(const QDateTime& month);
    void setNow(const QDateTime& now);
    void setScrollRequest(const std::optional<ScrollRequest>& request);
    void setHandledMeetingIDs(const QSet<QString>& ids);
    void setPanelOpen(bool open);
    void setClosedAt(const std::optional<QDateTime>& at);
    void setPendingDeletion(const std::optional<PendingDeletion>& deletion);
    void requestScroll(const QDateTime& target, bool animated);
    void startClock();
    void armClock();
    void clockFired();
    void clearQuickEntryUndoHistory();
    bool applyCompletion(const AgendaReminder& reminder, bool completed);
    void beep() const;
    QDateTime currentTime() const;
    QDateTime today() const;  // start of the current day by the system clock

    // The last agendaDays() and what it was built from.
    struct AgendaDaysMemo {
        QDateTime today;
        QDateTime selectedDate;
        std::optional<QDateTime> pickedDay;
        bool showsOverdueReminders = false;
        format::DateInterval range;
        std::optional<format::CalendarContext> calendar;
        EventsByDay events;
        RemindersByDay reminders;
        QList<AgendaDay> days;
        // highlightedRowDay's answer for the highlight it was asked for.
        std::optional<QString> highlightAsked;
        std::optional<QDateTime> highlightDay;
    };
    const AgendaDaysMemo& agendaMemo() const;

    Services services_;
    CalendarSource calendar_;
    std::unique_ptr<CalendarStore> store_;
    std::unique_ptr<QuickEntryPort> quickEntry_;
    std::unique_ptr<EventSaveOperation> eventSave_;
    // Made last and ended first: its editor saves through the store.
    std::unique_ptr<AppEditorHost> editorHost_;

    QDateTime displayedMonth_;
    QDateTime selectedDate_;
    std::optional<QDateTime> pickedDay_;
    Route route_;
    std::optional<QString> highlightedEventID_;
    bool hasUnsavedEdits_ = false;
    int titleFocusRequest_ = 0;
    int editorFocusRequest_ = 0;
    QDateTime now_;
    int focusRequest_ = 0;
    std::optional<ScrollRequest> scrollRequest_;
    QSet<QString> handledMeetingIDs_;
    bool isPanelOpen_ = false;
    std::function<void()> dismissPanel_;
    WorkspaceOpener openInWorkspace_;
    QPointer<UndoManager> undoManager_;
    TimerToken clockToken_ = 0;
    std::optional<QDateTime> closedAt_;
    bool showsOverdueReminders_ = false;
    std::optional<PendingDeletion> pendingDeletion_;
    mutable AgendaDaysMemo agendaMemo_;
};

}  // namespace quillet
