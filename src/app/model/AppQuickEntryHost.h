#pragma once

// The app model as the quick-entry field's host: hands the field the real
// quick-entry model (behind the app model's QuickEntryPort) and forwards
// its keys' reads and calls to the AppModel.
//
//   QuickEntryView {
//       host: AppQuickEntryHost { appModel: screen.appModel }
//   }
//
// Main thread only.

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "quickentry/QuickEntryHost.h"

namespace quillet {

class AppModel;

class AppQuickEntryHost : public QuickEntryHost {
    Q_OBJECT
    QML_ELEMENT
    // The AppModel (anything else counts as none).
    Q_PROPERTY(QObject* appModel READ appModelObject WRITE setAppModelObject NOTIFY appModelChanged)

public:
    explicit AppQuickEntryHost(QObject* parent = nullptr);
    ~AppQuickEntryHost() override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QObject* appModelObject() const;
    void setAppModelObject(QObject* model);

    // ---- QuickEntryHost ----
    // None when the app model's quick entry is not the real model.
    QuickEntryModel* quickEntry() const override;
    int focusRequest() const override;
    void moveHighlight(int step) override;
    bool hasPendingDeletion() const override;
    void withdrawDeletion() override;
    bool hasHighlight() const override;
    void clearHighlight() override;
    void dismissPanel() override;
    bool isOverdueGroupHighlighted() const override;
    void toggleOverdueReminders() override;
    std::optional<AgendaReminder> highlightedReminder() const override;
    bool isCompleted(const AgendaReminder& reminder) const override;
    void setCompleted(const AgendaReminder& reminder, bool completed) override;
    std::optional<AgendaEvent> highlightedEvent() const override;
    void markMeetingHandled(const AgendaEvent& event) override;
    void openMeetingLink(const MeetingLink& link) override;
    void open(const AgendaEvent& event) override;
    void reveal(const QuickEntryModel::Confirmation& confirmation) override;

signals:
    void appModelChanged();

private:
    QPointer<AppModel> model_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace quillet
