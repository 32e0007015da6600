#pragma once

// The agenda list's data for the panel: an AgendaListModel kept in step with
// the app model's days (by identity, so a clock tick or a store change never
// resets the list), and an AgendaScrollCoordinator wired both ways between
// the model's scroll requests and highlight and the list's reports. The list
// draws the reminder store's completed reminders as completed.
//
// While the feed is not active (the panel is closed), a change of the days
// (a clock tick, a store change) only marks the list out of date; it is
// brought up to date once when the feed becomes active again, or at once
// when a scroll or a highlight needs its rows.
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
    // Whether the list is on screen; true unless told otherwise.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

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
    bool isActive() const { return active_; }
    void setActive(bool active);

    // The list came on screen (or the panel opened): it opens on the
    // selected day and brings the highlighted row into view.
    Q_INVOKABLE void shown();
    // Applies a pending change of the days now instead of in the next turn.
    Q_INVOKABLE void flush();

signals:
    void appModelChanged();
    void activeChanged();

private:
    void attach();
    void scheduleUpdate();
    // Asks for a flush in the next turn, once, while active and pending.
    void queueFlush();
    void update();
    // Brings the highlighted row into view.
    void followHighlight();

    QPointer<AppModel> model_;
    std::unique_ptr<AgendaListModel> list_;
    std::unique_ptr<AgendaScrollCoordinator> coordinator_;
    QList<QMetaObject::Connection> connections_;
    bool active_ = true;
    bool updatePending_ = false;
    bool flushQueued_ = false;
    // The app model picked a day since the last update: the list shows the
    // update's changes without animation.
    bool pickedDayChanged_ = false;
    // The highlighted row the list was last sent to.
    std::optional<QString> followedHighlight_;
};

}  // namespace quillet
