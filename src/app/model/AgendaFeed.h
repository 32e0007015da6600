#pragma once

// The agenda list's data for the panel: an AgendaListModel kept in step with
// the app model's days (by identity, so a clock tick or a store change never
// resets the list), and an AgendaScrollCoordinator wired both ways between
// the model's scroll requests and highlight and the list's reports. The list
// draws the reminder store's completed reminders as completed.
//
//   AgendaFeed { id: feed; appModel: root.appModel }
//   AgendaListView { listModel: feed.listModel; coordinator: feed.coordinator }

#include "app/model/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace quillet {

class AgendaListModel;
class AgendaScrollCoordinator;

class AgendaFeed : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppModel; the list and coordinator are built for it.
    Q_PROPERTY(QObject* appModel READ appModelObject WRITE setAppModelObject NOTIFY appModelChanged)
    // An AgendaListModel, null without an app model.
    Q_PROPERTY(QObject* listModel READ listModelObject NOTIFY appModelChanged)
    // An AgendaScrollCoordinator, null without an app model.
    Q_PROPERTY(QObject* coordinator READ coordinatorObject NOTIFY appModelChanged)

public:
    explicit AgendaFeed(QObject* parent = nullptr);
    ~AgendaFeed() override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QObject* appModelObject() const;
    void setAppModelObject(QObject* model);

    AgendaListModel* listModel() const { return list_.get(); }
    AgendaScrollCoordinator* coordinator() const { return coordinator_.get(); }
    QObject* listModelObject() const;
    QObject* coordinatorObject() const;

    // The list came on screen (or the panel opened): it opens on the
    // selected day and brings the highlighted row into view.
    Q_INVOKABLE void shown();
    // Applies a pending change of the days now instead of in the next turn.
    Q_INVOKABLE void flush();

signals:
    void appModelChanged();

private:
    void attach();
    void scheduleUpdate();
    void update();
    // Brings the highlighted row into view.
    void followHighlight();

    QPointer<AppModel> model_;
    std::unique_ptr<AgendaListModel> list_;
    std::unique_ptr<AgendaScrollCoordinator> coordinator_;
    QList<QMetaObject::Connection> connections_;
    bool updatePending_ = false;
    // The app model picked a day since the last update: the list shows the
    // update's changes without animation.
    bool pickedDayChanged_ = false;
    // The highlighted row the list was last sent to.
    std::optional<QString> followedHighlight_;
};

}  // namespace quillet
