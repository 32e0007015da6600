/*
 * Stands in for the app behind an editor under test: requests that would act on the app become
 * strings in `calls`, so a test can compare both what was asked and the order. Queries are
 * answered from what the constructor was given and from the public fields, which a test may change
 * at will. The stores are borrowed, while the save operation and the fake clock belong to the
 * host. The setters at the end change a value first and then emit its signal, so a connected
 * editor reads the new value.
 */
#pragma once

// An editor host for the editors' tests: real stores, a save operation of
// its own, and a log of everything the editor asks of the app. Leaving the
// editor cancels the save, as the app's change of route does.

#include "calendar/AgendaEvent.h"
#include "calendar/CalendarStore.h"
#include "calendar/MeetingLink.h"
#include "editing/EditorHost.h"
#include "editing/EventSaveOperation.h"
#include "platform/app/FakeTime.h"

#include <QStringList>

namespace quillet::test {

class FakeEditorHost : public EditorHost {
public:
    // The store is kept by pointer and must outlive the host. In the three constructors `time`
    // copies `now` before it is moved from, because `time` is declared before `now_`; keep that
    // order.
    FakeEditorHost(ReminderStore& store, QDateTime now, format::CalendarContext calendar)
        : time(now), store_(&store), now_(std::move(now)), calendar_(std::move(calendar)) {}
    // One calendar store serves both getters, as the reminders come from within it.
    FakeEditorHost(CalendarStore& calendars, QDateTime now, format::CalendarContext calendar)
        : time(now), store_(&calendars.reminders()), calendars_(&calendars), now_(std::move(now)),
          calendar_(std::move(calendar)) {}
    // For the event screens that never reach a store.
    FakeEditorHost(QDateTime now, format::CalendarContext calendar)
        : time(now), now_(std::move(now)), calendar_(std::move(calendar)) {}

    ReminderStore& reminderStore() const override {
        // Holds after either constructor that takes a store, not after the one without.
        Q_ASSERT(store_);
        return *store_;
    }
    CalendarStore& calendarStore() const override {
        // Needs the constructor that takes a CalendarStore; a host built on reminders alone has
        // none.
        Q_ASSERT(calendars_);
        return *calendars_;
    }
    EventSaveOperation& eventSave() const override { return save_; }
    std::optional<qint64> defaultDurationMinutes() const override { return defaultMinutes; }
    QDateTime now() const override { return now_; }
    // The same value as now(), so a test sees no drift between the two.
    QDateTime clockNow() const override { return now_; }
    format::CalendarContext calendar() const override { return calendar_; }
    int titleFocusRequest() const override { return titleFocusRequest_; }
    int editorFocusRequest() const override { return editorFocusRequest_; }

    void setHighlightedID(const std::optional<QString>& id) override {
        // An empty id is logged as "highlight none", so clearing the highlight shows in the log
        // too.
        calls << QStringLiteral("highlight %1").arg(id.value_or(QStringLiteral("none")));
    }
    void backToAgenda() override {
        save_.cancel();
        calls << QStringLiteral("backToAgenda");
    }
    void closeEditor() override {
        save_.cancel();
        calls << QStringLiteral("closeEditor");
    }
    void dismissPanel() override { calls << QStringLiteral("dismissPanel"); }
    void soundAlert() override { calls << QStringLiteral("alert"); }
    bool hasCalendarApplication() const override { return hasApplication; }
    void showInReminders(const QString& id) override { calls << QStringLiteral("showInReminders %1").arg(id); }
    void showInCalendar(const AgendaEvent& event) override {
        calls << QStringLiteral("showInCalendar %1").arg(event.title());
    }
    void show(const AgendaEvent& event, bool asDetail) override {
        save_.cancel();
        calls << QStringLiteral("show %1 %2").arg(event.title(), asDetail ? "detail" : "agenda");
    }
    void openInMaps(const QString& place, std::optional<double> latitude, std::optional<double> longitude) override {
        // Coordinates are logged only as a pair; with one of them absent the entry holds the place
        // alone.
        if (latitude && longitude)
            calls << QStringLiteral("maps %1 %2 %3").arg(place).arg(*latitude).arg(*longitude);
        else
            calls << QStringLiteral("maps %1").arg(place);
    }
    Scheduler& scheduler() const override { return time; }
    void editEvent(const AgendaEvent& event, bool opensDetails) override {
        calls << QStringLiteral("edit %1 %2").arg(event.title(), opensDetails ? "fromDetails" : "fromAgenda");
    }
    void markMeetingHandled(const AgendaEvent& event) override {
        calls << QStringLiteral("markHandled %1").arg(event.id());
    }
    void openMeetingLink(const MeetingLink& link) override {
        calls << QStringLiteral("openMeeting %1").arg(link.url.toString());
    }

    // Moves only the answers of now() and clockNow(); `time`, which runs the scheduled work, stays
    // where it was.
    void setNow(const QDateTime& now) {
        now_ = now;
        emit nowChanged();
    }
    void requestTitleFocus() {
        // A request is a rising count, so two in a row are still two changes.
        ++titleFocusRequest_;
        emit titleFocusRequestChanged();
    }
    void requestEditorFocus() {
        ++editorFocusRequest_;
        emit editorFocusRequestChanged();
    }

    // Mutable, as is `save_`, because const getters hand out non-const references to them.
    mutable FakeTime time;
    bool hasApplication = true;
    std::optional<qint64> defaultMinutes;
    QStringList calls;

private:
    ReminderStore* store_ = nullptr;
    CalendarStore* calendars_ = nullptr;
    mutable EventSaveOperation save_;
    QDateTime now_;
    format::CalendarContext calendar_;
    int titleFocusRequest_ = 0;
    int editorFocusRequest_ = 0;
};

}  // namespace quillet::test
