/*
 * Lets a test drive the quick-entry field and read back what the field asked of its host. A test
 * sets the public state, such as the highlighted row or a pending deletion; the queries answer
 * from it, while withdrawDeletion, clearHighlight and setCompleted change it, so later queries
 * agree. These three, like the other actions, first append their name and arguments to the call
 * log, which keeps the order of calls. Queries are not logged.
 */
#pragma once

// A quick-entry host for the field's tests: it hands out a given model,
// keeps a small agenda state (a delete question, the highlighted row, the
// ticked reminders) and writes every call it receives into `calls`.

#include <QSet>
#include <QStringList>
#include <optional>

#include "quickentry/QuickEntryHost.h"

namespace quillet::test {

class FakeQuickEntryHost : public QuickEntryHost {
    Q_OBJECT
public:
    // A meeting is an event that also carries a meeting link; highlightedEvent answers for both
    // rows.
    enum class Row { none, overdueGroup, reminder, event, meeting };

    // The model is borrowed: the host keeps a plain pointer and does not delete it, so whoever
    // made the model must keep it alive while it is set here.
    explicit FakeQuickEntryHost(QuickEntryModel* model = nullptr) : model_(model) {}

    QuickEntryModel* quickEntry() const override { return model_; }
    void setQuickEntry(QuickEntryModel* model) {
        model_ = model;
        emit quickEntryChanged();
    }
    int focusRequest() const override { return focusRequest_; }
    // Counting up makes a second request a change of value too, which a flag that is already set
    // could not show.
    void requestFocus() {
        ++focusRequest_;
        emit focusRequestChanged();
    }

    void moveHighlight(int step) override { calls << QStringLiteral("moveHighlight(%1)").arg(step); }
    bool hasPendingDeletion() const override { return pendingDeletion; }
    void withdrawDeletion() override {
        calls << QStringLiteral("withdrawDeletion");
        pendingDeletion = false;
    }
    bool hasHighlight() const override { return row != Row::none; }
    void clearHighlight() override {
        calls << QStringLiteral("clearHighlight");
        row = Row::none;
    }
    void dismissPanel() override { calls << QStringLiteral("dismissPanel"); }

    bool isOverdueGroupHighlighted() const override { return row == Row::overdueGroup; }
    void toggleOverdueReminders() override { calls << QStringLiteral("toggleOverdueReminders"); }
    std::optional<AgendaReminder> highlightedReminder() const override {
        if (row != Row::reminder) return std::nullopt;
        AgendaReminder reminder;
        reminder.id = QStringLiteral("r1");
        reminder.title = QStringLiteral("Call Mum");
        return reminder;
    }
    // Looked up by the reminder's id and apart from the highlight, so a ticked reminder stays
    // ticked after the row changes.
    bool isCompleted(const AgendaReminder& reminder) const override { return completed.contains(reminder.id); }
    void setCompleted(const AgendaReminder& reminder, bool done) override {
        calls << QStringLiteral("setCompleted(%1,%2)").arg(reminder.id, done ? "true" : "false");
        if (done) completed.insert(reminder.id);
        else completed.remove(reminder.id);
    }
    std::optional<AgendaEvent> highlightedEvent() const override {
        if (row != Row::event && row != Row::meeting) return std::nullopt;
        AgendaEvent event;
        event.setId(QStringLiteral("e1"));
        event.mutableDetails().title = QStringLiteral("Standup");
        if (row == Row::meeting) {
            event.mutableDetails().meetingLink =
                MeetingLink{MeetingLink::Service::zoom, QUrl(QStringLiteral("https://zoom.us/j/123456"))};
        }
        return event;
    }
    void markMeetingHandled(const AgendaEvent& event) override {
        calls << QStringLiteral("markMeetingHandled(%1)").arg(event.id());
    }
    void openMeetingLink(const MeetingLink& link) override {
        calls << QStringLiteral("openMeetingLink(%1)").arg(link.url.toString());
    }
    void open(const AgendaEvent& event) override { calls << QStringLiteral("open(%1)").arg(event.id()); }
    // The log holds only the title; the whole confirmation is kept in `revealed` for closer
    // checks.
    void reveal(const QuickEntryModel::Confirmation& confirmation) override {
        calls << QStringLiteral("reveal(%1)").arg(confirmation.title);
        revealed = confirmation;
    }

    QStringList calls;
    bool pendingDeletion = false;
    Row row = Row::none;
    QSet<QString> completed;
    std::optional<QuickEntryModel::Confirmation> revealed;

private:
    QuickEntryModel* model_ = nullptr;
    int focusRequest_ = 0;
};

}  // namespace quillet::test
