#pragma once

// An editor host for the editors' tests: a real reminder store, and a log
// of everything the editor asks of the app.

#include "calendar/AgendaEvent.h"
#include "calendar/MeetingLink.h"
#include "editing/EditorHost.h"
#include "platform/app/FakeTime.h"

#include <QStringList>

namespace quillet::test {

class FakeEditorHost : public EditorHost {
public:
    FakeEditorHost(ReminderStore& store, QDateTime now, format::CalendarContext calendar)
        : time(now), store_(&store), now_(std::move(now)), calendar_(std::move(calendar)) {}
    // For the event screens, which never reach the reminder store.
    FakeEditorHost(QDateTime now, format::CalendarContext calendar)
        : time(now), now_(std::move(now)), calendar_(std::move(calendar)) {}

    ReminderStore& reminderStore() const override {
        Q_ASSERT(store_);
        return *store_;
    }
    QDateTime now() const override { return now_; }
    QDateTime clockNow() const override { return now_; }
    format::CalendarContext calendar() const override { return calendar_; }
    int titleFocusRequest() const override { return titleFocusRequest_; }
    int editorFocusRequest() const override { return editorFocusRequest_; }

    void setHighlightedID(const std::optional<QString>& id) override {
        calls << QStringLiteral("highlight %1").arg(id.value_or(QStringLiteral("none")));
    }
    void backToAgenda() override { calls << QStringLiteral("backToAgenda"); }
    void closeEditor() override { calls << QStringLiteral("closeEditor"); }
    void dismissPanel() override { calls << QStringLiteral("dismissPanel"); }
    void soundAlert() override { calls << QStringLiteral("alert"); }
    bool hasCalendarApplication() const override { return hasApplication; }
    void showInReminders(const QString& id) override { calls << QStringLiteral("showInReminders %1").arg(id); }
    Scheduler& scheduler() const override { return time; }
    void editEvent(const AgendaEvent& event, bool opensDetails) override {
        calls << QStringLiteral("edit %1 %2").arg(event.title(), opensDetails ? "fromDetails" : "fromAgenda");
    }
    void showInCalendar(const AgendaEvent& event) override {
        calls << QStringLiteral("showInCalendar %1").arg(event.title());
    }
    void markMeetingHandled(const AgendaEvent& event) override {
        calls << QStringLiteral("markHandled %1").arg(event.id);
    }
    void openMeetingLink(const MeetingLink& link) override {
        calls << QStringLiteral("openMeeting %1").arg(link.url.toString());
    }
    void openInMaps(const QString& place) override { calls << QStringLiteral("maps %1").arg(place); }

    void setNow(const QDateTime& now) {
        now_ = now;
        emit nowChanged();
    }
    void requestTitleFocus() {
        ++titleFocusRequest_;
        emit titleFocusRequestChanged();
    }
    void requestEditorFocus() {
        ++editorFocusRequest_;
        emit editorFocusRequestChanged();
    }

    bool hasApplication = true;
    QStringList calls;
    mutable FakeTime time;

private:
    ReminderStore* store_ = nullptr;
    QDateTime now_;
    format::CalendarContext calendar_;
    int titleFocusRequest_ = 0;
    int editorFocusRequest_ = 0;
};

}  // namespace quillet::test
