/*
 * Passes the month grid's reads and calls through to the current AppModel and relays the model's
 * change signals as its own. Without a model, most reads give a neutral value and calls do
 * nothing. Changing the model drops the old connections, makes new ones and then announces the
 * bound state again. Scroll requests are told apart by id, so that a new request raises the
 * navigation count while the clearing of a finished one does not.
 */
#include "app/model/AppMonthGridHost.h"

#include "app/model/AppModel.h"
#include "calendar/CalendarStore.h"
#include "calendar/EventFeed.h"
#include "calendar/PreferenceDefaults.h"
#include "calendar/ReminderStore.h"
#include "platform/defaults/Defaults.h"

namespace quillet {

AppMonthGridHost::AppMonthGridHost(QObject* parent) : QObject(parent) {}

AppMonthGridHost::~AppMonthGridHost() { detach(); }

QObject* AppMonthGridHost::appModelObject() const { return model_; }

// The cast gives null for an object of another type, which then detaches the current model.
void AppMonthGridHost::setAppModelObject(QObject* model) { setAppModel(qobject_cast<AppModel*>(model)); }

void AppMonthGridHost::setAppModel(AppModel* model) {
    if (model == model_) return;
    // Must come before the new model is stored and attached: detach() empties the whole connection
    // list, and signals from the old model must not reach the grid any more.
    detach();
    model_ = model;
    attach();
    emit appModelChanged();
    // The values now come from another model, so bindings have to read them again even though that
    // model itself has not changed. The navigation count is left alone, since a change of model is
    // not a navigation.
    emit displayedMonthChanged();
    emit selectedDateChanged();
    emit nowChanged();
    emit eventsRevisionChanged();
    emit highlightsSelectedWeekChanged();
}

QObject* AppMonthGridHost::hostObject() { return model_ ? this : nullptr; }

void AppMonthGridHost::attach() {
    if (!model_) return;
    // Replaced when a model is attached but not cleared in detach(), so it can outlast the model.
    scheduler_ = &model_->scheduler();
    // A request already under way at this point is recorded as seen, so it does not count as a
    // navigation. With none, the null id differs from that of a real request.
    lastRequest_ = model_->scrollRequest() ? model_->scrollRequest()->id : QUuid();
    AppModel* m = model_;
    connections_ << connect(m, &AppModel::displayedMonthChanged, this, &AppMonthGridHost::displayedMonthChanged)
                 << connect(m, &AppModel::selectedDateChanged, this, &AppMonthGridHost::selectedDateChanged)
                 << connect(m, &AppModel::nowChanged, this, &AppMonthGridHost::nowChanged)
                 << connect(m, &AppModel::scrollRequestChanged, this, &AppMonthGridHost::scrollRequestChanged)
                 << connect(&m->store().feed(), &EventFeed::revisionChanged, this,
                            &AppMonthGridHost::eventsRevisionChanged)
                 << connect(&m->defaults(), &Defaults::changed, this,
                            [this](const QString& key) {
                                if (key == prefs::highlightsSelectedWeek) emit highlightsSelectedWeekChanged();
                            })
                 << connect(m, &QObject::destroyed, this, [this] {
                        // The preferences outlive the model: let go of them too.
                        detach();
                        // Qt clears guarded pointers before it emits destroyed(), so model_ is
                        // already null and `host` reads as null when the grid hears of this.
                        emit appModelChanged();
                    });
}

void AppMonthGridHost::detach() {
    // Disconnecting a connection whose sender is gone has no effect, so this also works after the
    // model's destruction.
    for (const QMetaObject::Connection& c : std::as_const(connections_)) disconnect(c);
    connections_.clear();
}

void AppMonthGridHost::scrollRequestChanged() {
    const std::optional<AppModel::ScrollRequest>& request = model_->scrollRequest();
    // A finished request clears itself; only new ones are navigations.
    if (!request || request->id == lastRequest_) return;
    // The id is kept when the request is cleared. From a count of 0, request A gives 1, its
    // clearing leaves 1, and request B gives 2.
    lastRequest_ = request->id;
    ++navigationRevision_;
    emit navigationRevisionChanged();
}

QDateTime AppMonthGridHost::displayedMonth() const { return model_ ? model_->displayedMonth() : QDateTime(); }

QDateTime AppMonthGridHost::selectedDate() const { return model_ ? model_->selectedDate() : QDateTime(); }

QDateTime AppMonthGridHost::now() const { return model_ ? model_->now() : QDateTime(); }

qint64 AppMonthGridHost::eventsRevision() const { return model_ ? model_->store().feed().revision() : 0; }

// True both without a model and when the preference has no stored value, so the two defaults must
// stay in step.
bool AppMonthGridHost::highlightsSelectedWeek() const {
    if (!model_) return true;
    return model_->defaults().boolValue(prefs::highlightsSelectedWeek).value_or(true);
}

Scheduler& AppMonthGridHost::scheduler() const {
    // The grid asks only while `host` is set, so a model has come by then.
    if (!scheduler_) qFatal("AppMonthGridHost: the scheduler was asked for before an app model was set");
    return *scheduler_;
}

format::CalendarContext AppMonthGridHost::calendar() const {
    return model_ ? model_->calendar() : format::CalendarContext::current();
}

QList<AgendaEvent> AppMonthGridHost::events(const QDateTime& day) const {
    return model_ ? model_->store().events(day) : QList<AgendaEvent>();
}

CalendarAccess AppMonthGridHost::reminderAccess() const {
    return model_ ? model_->store().reminders().access() : CalendarAccess::notDetermined;
}

// Showing the month and scrolling are separate calls on this interface, whereas goToToday() and
// newItem() do the whole sequence in the model.
void AppMonthGridHost::setSelectedDate(const QDateTime& date) {
    if (model_) model_->setSelectedDate(date);
}

void AppMonthGridHost::setPickedDay(const std::optional<QDateTime>& day) {
    if (model_) model_->setPickedDay(day);
}

void AppMonthGridHost::clearHighlightedEvent() {
    if (model_) model_->setHighlightedEventID(std::nullopt);
}

void AppMonthGridHost::requestScroll(const QDateTime& target, bool animated) {
    if (model_) model_->scrollTo(target, animated);
}

void AppMonthGridHost::showMonth(const QDateTime& containing) {
    if (model_) model_->showMonth(containing);
}

// A negative count goes back: -1 from March shows February. The selected day stays as it is.
void AppMonthGridHost::stepMonth(int months) {
    if (model_) model_->stepMonth(months);
}

void AppMonthGridHost::goToToday(bool animated) {
    if (model_) model_->goToToday(animated);
}

// The day is passed on with its time: the model selects the start of the day but gives the quick
// entry the full value.
void AppMonthGridHost::newItem(const QDateTime& day, bool isReminder) {
    if (model_) model_->newItem(day, isReminder);
}

}  // namespace quillet
