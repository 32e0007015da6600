#pragma once

// What the Calendars tab shows and changes, over the calendar store: while
// the calendars may not be read, the row that opens the place where access
// is given back ("Open Privacy Settings"); with access, one section per
// account with a switch per calendar. A switch writes the store's hidden
// calendars ("hiddenCalendarIDs") and the store reloads, so the agenda, the
// month, the tray title and the meeting alerts follow at once.
//
// The pane keeps nothing of its own: it follows the store's signals (an
// access answer, a reload, the hidden set changed elsewhere), and a calendar
// that leaves the store loses its row, while its identifier may stay hidden
// without effect. Without a store it shows the access row and no accounts.

#include "calendar/CalendarAccess.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace quillet {

class CalendarGroupModel;
class CalendarStore;

// "notDetermined", "granted", "denied": the access states as the panes read them.
QString accessName(CalendarAccess access);

class CalendarsSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings model makes the panes' models.")
    Q_PROPERTY(QString access READ access NOTIFY accessChanged)
    Q_PROPERTY(bool showsAccessRow READ showsAccessRow NOTIFY accessChanged)
    Q_PROPERTY(quillet::CalendarGroupModel* groups READ groups CONSTANT)
public:
    using OpenFolder = std::function<void(const QString& folder)>;

    CalendarsSettings(CalendarStore* store, OpenFolder openFolder, QObject* parent = nullptr);

    QString access() const;
    // While access is not granted.
    bool showsAccessRow() const;
    CalendarGroupModel* groups() const { return groups_; }

    // Shows or hides the calendar's events: the identifier leaves or joins
    // the store's hidden set, which the store writes and reloads on every
    // call, also when nothing changed.
    Q_INVOKABLE void setShown(const QString& calendarID, bool shown);
    // "Open Privacy Settings": opens the folder that stands for the privacy
    // settings of the calendars.
    Q_INVOKABLE void openPrivacySettings() const;

signals:
    void accessChanged();

private:
    void refresh();

    QPointer<CalendarStore> store_;
    OpenFolder openFolder_;
    CalendarGroupModel* groups_;
};

}  // namespace quillet
