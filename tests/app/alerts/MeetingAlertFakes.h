#pragma once

// Stand-ins for what the meeting alert controller works with: the app
// model, the feedback sounds and the alert window.

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/alerts/MeetingAlertController.h"
#include "app/model/AgendaEventFixture.h"

namespace quillet::test {

// 10:00 UTC, on a whole minute.
inline QDateTime tenOClock() { return QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone::utc()); }

inline AgendaEvent meetingAt(const QString& title, const QTime& start, int minutes = 30) {
    const QDateTime begin(QDate(2026, 3, 5), start, QTimeZone::utc());
    AgendaEvent event = makeEvent(title, begin, begin.addSecs(minutes * 60), true);
    event.mutableDetails().color = QColor(QStringLiteral("#0a84ff"));
    return event;
}

// The app model as far as the alert reads it: a minute clock, the panel's
// state, the store's meetings with a link and the handled ones. Every
// change tells the controller, as the model's observation does.
class FakeModel final : public MeetingAlertModel {
public:
    QDateTime now() const override { return now_; }
    bool isPanelOpen() const override { return panelOpen_; }
    QList<AgendaEvent> joinableMeetings(const QDateTime& now) const override {
        // As the store lists them: not ended, starting within 10 minutes,
        // with a link, nearest start first.
        QList<AgendaEvent> found;
        for (const AgendaEvent& e : events_) {
            const bool listed = e.meetingLink() || listsLinklessEvents;
            if (listed && e.end > now && now.secsTo(e.start) <= 600) found.append(e);
        }
        std::stable_sort(found.begin(), found.end(), [&](const AgendaEvent& a, const AgendaEvent& b) {
            return std::abs(now.msecsTo(a.start)) < std::abs(now.msecsTo(b.start));
        });
        ++joinableReads;
        return found;
    }
    QSet<QString> handledMeetingIDs() const override { return handled_; }
    void markMeetingHandled(const AgendaEvent& event) override {
        actions.append(QStringLiteral("mark ") + event.title());
        handled_.insert(event.id());
        changed();
    }
    void dismissPanel() override {
        actions.append(QStringLiteral("dismiss panel"));
        setPanelOpen(false);
    }
    void openMeetingLink(const MeetingLink& link) override {
        actions.append(QStringLiteral("open ") + link.url.toString());
    }

    void setNow(const QDateTime& now) {
        now_ = now;
        changed();
    }
    void setPanelOpen(bool open) {
        if (panelOpen_ == open) return;
        panelOpen_ = open;
        changed();
    }
    void setEvents(const QList<AgendaEvent>& events) {
        events_ = events;
        changed();
    }

    MeetingAlertController* controller = nullptr;
    // Lists events without a link too, for views that must cope with one.
    bool listsLinklessEvents = false;
    QStringList actions;
    mutable int joinableReads = 0;

private:
    void changed() {
        if (controller) controller->invalidate();
    }

    QDateTime now_;
    bool panelOpen_ = false;
    QList<AgendaEvent> events_;
    QSet<QString> handled_;
};

class RecordingFeedback final : public AlertFeedback {
public:
    void play(FeedbackEvent event) override { played.append(event); }
    QList<FeedbackEvent> played;
};

class FakePanel final : public MeetingAlertPanel {
public:
    bool isVisible() const override { return visible; }
    std::optional<Qt::Alignment> place() override {
        ++placed;
        return alignment;
    }
    void orderFront() override {
        ++orderedFront;
        visible = true;
    }
    void orderOut() override {
        ++orderedOut;
        visible = false;
    }

    bool visible = false;
    int placed = 0;
    int orderedFront = 0;
    int orderedOut = 0;
    std::optional<Qt::Alignment> alignment = Qt::AlignTop | Qt::AlignHCenter;
};

// A window factory that makes fake windows and keeps the last one in `made`.
inline MeetingAlertPanelFactory fakePanels(FakePanel*& made, std::optional<Qt::Alignment> alignment =
                                                                  Qt::AlignTop | Qt::AlignHCenter,
                                           int* count = nullptr) {
    return [&made, alignment, count](MeetingAlertController&) {
        auto panel = std::make_unique<FakePanel>();
        panel->alignment = alignment;
        made = panel.get();
        if (count) ++*count;
        return panel;
    };
}

}  // namespace quillet::test
