#pragma once

// An editor host for the editors' tests: a real reminder store, and a log
// of everything the editor asks of the app.

#include "editing/EditorHost.h"

#include <QStringList>

namespace quillet::test {

class FakeEditorHost : public EditorHost {
public:
    FakeEditorHost(ReminderStore& store, QDateTime now, format::CalendarContext calendar)
        : store_(store), now_(std::move(now)), calendar_(std::move(calendar)) {}

    ReminderStore& reminderStore() const override { return store_; }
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

private:
    ReminderStore& store_;
    QDateTime now_;
    format::CalendarContext calendar_;
    int titleFocusRequest_ = 0;
    int editorFocusRequest_ = 0;
};

}  // namespace quillet::test
