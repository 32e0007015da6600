#pragma once

// The app model as the month grid's host: it forwards the grid's reads and
// calls to the AppModel and gives the view the state it binds, each with the
// model's own change signal, plus what the model holds elsewhere (the event
// feed's revision, the "highlightsSelectedWeek" preference) and a count of
// the model's scroll requests, by which the grid's swipe hears of every
// navigation to a day.
//
//   AppMonthGridHost { id: monthHost; appModel: root.appModel }
//   MonthGridView {
//       host: monthHost.host
//       eventsRevision: monthHost.eventsRevision
//       highlightsSelectedWeek: monthHost.highlightsSelectedWeek
//   }
//
// Main thread only.

#include "agenda/MonthGridHost.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class AppModel;
class Scheduler;

class AppMonthGridHost : public QObject, public MonthGridHost {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(quillet::MonthGridHost)
    // The AppModel whose state the grid shows.
    Q_PROPERTY(QObject* appModel READ appModelObject WRITE setAppModelObject NOTIFY appModelChanged)
    // This object while it has an app model, else null: what the grid takes
    // as its host.
    Q_PROPERTY(QObject* host READ hostObject NOTIFY appModelChanged)
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth NOTIFY displayedMonthChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // The event feed's revision: counts the reloads that reached the agenda.
    Q_PROPERTY(qint64 eventsRevision READ eventsRevision NOTIFY eventsRevisionChanged)
    Q_PROPERTY(bool highlightsSelectedWeek READ highlightsSelectedWeek NOTIFY highlightsSelectedWeekChanged)
    // Counts the model's new scroll requests (Today, a chosen day, a new
    // item); each comes after the model has shown the day's month.
    Q_PROPERTY(int navigationRevision READ navigationRevision NOTIFY navigationRevisionChanged)

public:
    explicit AppMonthGridHost(QObject* parent = nullptr);
    ~AppMonthGridHost() override;

    AppModel* appModel() const { return model_; }
    void setAppModel(AppModel* model);
    QObject* appModelObject() const;
    // Anything but an AppModel counts as none.
    void setAppModelObject(QObject* model);
    QObject* hostObject();

    QDateTime displayedMonth() const;
    QDateTime selectedDate() const;
    QDateTime now() const;
    qint64 eventsRevision() const;
    bool highlightsSelectedWeek() const;
    int navigationRevision() const { return navigationRevision_; }

    // ---- MonthGridHost ----
    // The model's scheduler (kept after the model is gone, since a grid's
    // swipe may still time on it). Only once a model has been set.
    Scheduler& scheduler() const override;
    format::CalendarContext calendar() const override;
    QList<AgendaEvent> events(const QDateTime& day) const override;
    CalendarAccess reminderAccess() const override;
    void setSelectedDate(const QDateTime& date) override;
    void setPickedDay(const std::optional<QDateTime>& day) override;
    void clearHighlightedEvent() override;
    void requestScroll(const QDateTime& target, bool animated) override;
    void showMonth(const QDateTime& containing) override;
    void stepMonth(int months) override;
    void goToToday(bool animated) override;
    void newItem(const QDateTime& day, bool isReminder) override;

signals:
    void appModelChanged();
    void displayedMonthChanged();
    void selectedDateChanged();
    void nowChanged();
    void eventsRevisionChanged();
    void highlightsSelectedWeekChanged();
    void navigationRevisionChanged();

private:
    void attach();
    void detach();
    void scrollRequestChanged();

    QPointer<AppModel> model_;
    QPointer<Scheduler> scheduler_;
    QList<QMetaObject::Connection> connections_;
    QUuid lastRequest_;
    int navigationRevision_ = 0;
};

}  // namespace quillet
