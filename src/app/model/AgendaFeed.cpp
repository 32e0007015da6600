#include "app/model/AgendaFeed.h"

#include "agenda/AgendaListModel.h"
#include "agenda/AgendaScrollCoordinator.h"
#include "app/model/AppModel.h"
#include "calendar/CalendarStore.h"
#include "calendar/ReminderStore.h"
#include "kit/MotionSingleton.h"
#include "platform/app/Clock.h"
#include "platform/app/Scheduler.h"

namespace quillet {

namespace {

std::optional<AgendaScrollRequest> listRequest(const std::optional<AppModel::ScrollRequest>& request) {
    if (!request) return std::nullopt;
    return AgendaScrollRequest{request->id, request->target, request->animated};
}

}  // namespace

AgendaFeed::AgendaFeed(QObject* parent) : QObject(parent) {}

AgendaFeed::~AgendaFeed() {
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
}

QObject* AgendaFeed::appModelObject() const { return model_.data(); }
QObject* AgendaFeed::listModelObject() const { return list_.get(); }
QObject* AgendaFeed::coordinatorObject() const { return coordinator_.get(); }

void AgendaFeed::setAppModelObject(QObject* model) { setAppModel(qobject_cast<AppModel*>(model)); }

void AgendaFeed::setAppModel(AppModel* model) {
    if (model == model_) return;
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
    model_ = model;
    coordinator_.reset();
    list_.reset();
    if (model_) attach();
    emit appModelChanged();
    if (model_ && model_->isPanelOpen()) shown();
}

void AgendaFeed::attach() {
    AppModel* model = model_.data();
    list_ = std::make_unique<AgendaListModel>(model->calendar());
    coordinator_ = std::make_unique<AgendaScrollCoordinator>(model->calendar());
    AgendaScrollCoordinator* scroller = coordinator_.get();
    // A reminder just completed lingers in the list drawn completed until
    // the store lets it go.
    const ReminderStore& reminders = model->store().reminders();
    list_->setCompletedIDs(reminders.completedIDs());
    connections_ << connect(&reminders, &ReminderStore::completedIDsChanged, this, [this] {
        if (model_ && list_) list_->setCompletedIDs(model_->store().reminders().completedIDs());
    });
    if (active_) {
        update();
    } else {
        updatePending_ = true;
    }

    auto forward = [this](auto signal, auto slot) { connections_ << connect(model_.data(), signal, this, slot); };
    forward(&AppModel::agendaChanged, [this] { scheduleUpdate(); });
    forward(&AppModel::nowChanged, [this] { scheduleUpdate(); });
    forward(&AppModel::pickedDayChanged, [this] {
        pickedDayChanged_ = true;
        scheduleUpdate();
    });
    forward(&AppModel::scrollRequestChanged, [this] {
        // The rows of a newly targeted day must exist before the scroll runs.
        flush();
        coordinator_->scrollRequestChanged(listRequest(model_->scrollRequest()));
    });
    forward(&AppModel::highlightedEventIDChanged, [this] {
        flush();
        followHighlight();
    });
    forward(&AppModel::isPanelOpenChanged, [this] {
        // After the opening has run (it may reset the panel to today).
        if (model_->isPanelOpen()) QMetaObject::invokeMethod(this, &AgendaFeed::shown, Qt::QueuedConnection);
    });

    connections_ << connect(scroller, &AgendaScrollCoordinator::didScroll, model, &AppModel::agendaDidScroll);
    connections_ << connect(scroller, &AgendaScrollCoordinator::finished, model,
                            [model](const AgendaScrollRequest& request) {
                                model->finishScroll(AppModel::ScrollRequest{request.id, request.target, request.animated});
                            });
}

void AgendaFeed::shown() {
    if (!model_) return;
    flush();
    coordinator_->shown(model_->selectedDate(), listRequest(model_->scrollRequest()), model_->highlightedRowID());
}

void AgendaFeed::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
    queueFlush();
}

void AgendaFeed::scheduleUpdate() {
    updatePending_ = true;
    queueFlush();
}

void AgendaFeed::queueFlush() {
    if (!active_ || !updatePending_ || flushQueued_) return;
    flushQueued_ = true;
    // Several inputs of the days often change in one turn (opening the
    // panel sets the time, the selection and the month): build once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            if (active_) flush();
        },
        Qt::QueuedConnection);
}

void AgendaFeed::flush() {
    if (!updatePending_) return;
    updatePending_ = false;
    update();
}

void AgendaFeed::update() {
    if (!model_ || !list_) return;
    // A reload stays on the day the list shows. The list view keeps its
    // place when rows come or go above the rows it shows, but rows that come
    // in right at its top push that day down (onto the first day loaded,
    // when the list showed only today before the store was read).
    const std::optional<AgendaScrollAnchor> anchor = coordinator_->anchor();
    const int before = anchor ? list_->indexOfDay(anchor->day) : -1;
    // Rows do not fade in and out with a newly picked day, nor with a
    // change made without animation (the reset as the panel opens), which
    // the list lays out only on a later turn.
    list_->setAnimatesChanges(!pickedDayChanged_ && !MotionSingleton::instance()->isSuspended());
    pickedDayChanged_ = false;
    // The rows follow the model's minute clock; the day titles ("Today",
    // "Tomorrow") the clock's present moment.
    list_->update(model_->agendaDays(), model_->now(), model_->scheduler().clock().now(), model_->calendar());
    if (before >= 0) {
        const int after = list_->indexOfDay(anchor->day);
        if (after >= 0 && after != before) coordinator_->keep(*anchor);
    }
    // A highlighted addition becomes a row only once the store has read it.
    if (model_->highlightedRowID() != followedHighlight_) followHighlight();
}

void AgendaFeed::followHighlight() {
    followedHighlight_ = model_->highlightedRowID();
    // An event over several days has a row in each: the list goes to the
    // one that is drawn highlighted.
    coordinator_->highlightChanged(followedHighlight_, model_->highlightedRowDay());
}

}  // namespace quillet
