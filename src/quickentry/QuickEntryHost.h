#pragma once

// What the quick-entry field needs of the panel around it: the quick-entry
// model, the focus requests and the agenda state that its keys act on. The
// app implements it over its app model (AppQuickEntryHost); tests use a
// fake. Main thread only.

#include <QObject>
#include <optional>

#include "calendar/AgendaEvent.h"
#include "calendar/AgendaReminder.h"
#include "calendar/MeetingLink.h"
#include "quickentry/QuickEntryModel.h"

namespace quillet {

class QuickEntryHost : public QObject {
    Q_OBJECT
    // The QuickEntryModel, or null.
    Q_PROPERTY(QObject* quickEntry READ quickEntryObject NOTIFY quickEntryChanged)
    // Counts the requests for the field to take the keyboard focus; only
    // its changes matter.
    Q_PROPERTY(int focusRequest READ focusRequest NOTIFY focusRequestChanged)

public:
    using QObject::QObject;

    virtual QuickEntryModel* quickEntry() const = 0;
    virtual int focusRequest() const = 0;

    // ---- the agenda's keyboard state ----
    // Moves the agenda's highlight by one row (+1 next, -1 previous).
    virtual void moveHighlight(int step) = 0;
    // A delete question is waiting; withdrawing it deletes nothing.
    virtual bool hasPendingDeletion() const = 0;
    virtual void withdrawDeletion() = 0;
    virtual bool hasHighlight() const = 0;
    virtual void clearHighlight() = 0;
    virtual void dismissPanel() = 0;

    // ---- the highlighted row ----
    // The overdue reminders' group row is highlighted and has reminders.
    virtual bool isOverdueGroupHighlighted() const = 0;
    virtual void toggleOverdueReminders() = 0;
    virtual std::optional<AgendaReminder> highlightedReminder() const = 0;
    // The reminder was ticked and is still on screen.
    virtual bool isCompleted(const AgendaReminder& reminder) const = 0;
    virtual void setCompleted(const AgendaReminder& reminder, bool completed) = 0;
    virtual std::optional<AgendaEvent> highlightedEvent() const = 0;
    virtual void markMeetingHandled(const AgendaEvent& event) = 0;
    virtual void openMeetingLink(const MeetingLink& link) = 0;
    // Shows the event: its editor, or its details when it cannot be edited.
    virtual void open(const AgendaEvent& event) = 0;

    // Brings a just added item into view.
    virtual void reveal(const QuickEntryModel::Confirmation& confirmation) = 0;

signals:
    void quickEntryChanged();
    void focusRequestChanged();

private:
    QObject* quickEntryObject() const { return quickEntry(); }
};

}  // namespace quillet
