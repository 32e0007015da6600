#pragma once

// The month grid's model: the header, the weekday row and the pages of the
// displayed month and its neighbours, built from the app model's state, and
// the actions of the grid's buttons, cells and menus. It owns the swipe that
// pages the grid (MonthSwipe) and tells it of every month change.
//
// The view binds the state properties to the host, the app model's adapter
// (it implements MonthGridHost):
//
//   MonthGrid {
//       host: monthHost
//       displayedMonth: monthHost.displayedMonth
//       selectedDate: monthHost.selectedDate
//       now: monthHost.now
//       eventsRevision: …the event feed's revision…
//       highlightsSelectedWeek: …the preference…
//       reduceMotion: Motion.reducedMotion
//       navigationRevision: …the host's count of navigations to a day…
//   }
//
// Only the displayed page has its cells at rest. Its neighbours get theirs
// while they can come into view: while the pointer is over the grid (from
// where a swipe or the paging buttons move the pages) and while the pages
// are displaced or sliding; a page that was displayed keeps its cells
// through a change of month, as it slides out.
//
// The grid keeps no calendar data of its own. Main thread only.

#include "agenda/DayMenu.h"
#include "agenda/MonthHeader.h"
#include "agenda/MonthPageModel.h"
#include "agenda/MonthSwipe.h"
#include "agenda/WeekdayRow.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace quillet {

class MonthGridHost;
class MonthPage;

class MonthGrid : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // ---- inputs ----
    // The app model (or any object implementing MonthGridHost).
    Q_PROPERTY(QObject* host READ hostObject WRITE setHostObject NOTIFY hostChanged)
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth WRITE setDisplayedMonth NOTIFY displayedMonthChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    // Any change re-reads the days' events (bind to the event feed's revision).
    Q_PROPERTY(qint64 eventsRevision READ eventsRevision WRITE setEventsRevision NOTIFY eventsRevisionChanged)
    Q_PROPERTY(bool highlightsSelectedWeek READ highlightsSelectedWeek WRITE setHighlightsSelectedWeek NOTIFY
                   highlightsSelectedWeekChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Any change tells the swipe that the model went to a day (bind to the
    // host's count of navigations, where it has one).
    Q_PROPERTY(int navigationRevision READ navigationRevision WRITE setNavigationRevision NOTIFY
                   navigationRevisionChanged)

    // ---- what the view shows ----
    Q_PROPERTY(QString monthName READ monthName NOTIFY headerChanged)
    Q_PROPERTY(QString year READ year NOTIFY headerChanged)
    Q_PROPERTY(QString previousMonthHelp READ previousMonthHelp CONSTANT)
    Q_PROPERTY(QString nextMonthHelp READ nextMonthHelp CONSTANT)
    Q_PROPERTY(QString todayTitle READ todayTitle CONSTANT)
    Q_PROPERTY(QString todayTooltip READ todayTooltip CONSTANT)
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY weekdaysChanged)
    // The weekday column shown in red, -1 unless the displayed month is the
    // current one.
    Q_PROPERTY(int todayColumn READ todayColumn NOTIFY weekdaysChanged)
    Q_PROPERTY(quillet::MonthPageModel* pages READ pages CONSTANT)
    // The position of the displayed month among `pages`; the page stack is
    // shifted left by this many pages (plus the swipe's offset).
    Q_PROPERTY(int displayedPageIndex READ displayedPageIndex NOTIFY displayedPageIndexChanged)
    // Exists once a host is set.
    Q_PROPERTY(quillet::MonthSwipe* swipe READ swipe NOTIFY swipeChanged)

public:
    // Space between two pages, which also shows beyond each side of the
    // grid while pages slide.
    static constexpr double kPageSpacing = 12;

    explicit MonthGrid(QObject* parent = nullptr);
    ~MonthGrid() override;

    QObject* hostObject() const { return hostObject_; }
    MonthGridHost* host() const;
    // `host` must implement MonthGridHost (anything else counts as none).
    void setHostObject(QObject* host);
    // A host that is a QObject is followed until it is destroyed; any other
    // must outlive the grid or be replaced first.
    void setHost(MonthGridHost* host);

    QDateTime displayedMonth() const { return displayedMonth_; }
    void setDisplayedMonth(const QDateTime& month);
    QDateTime selectedDate() const { return selectedDate_; }
    void setSelectedDate(const QDateTime& date);
    QDateTime now() const { return now_; }
    void setNow(const QDateTime& now);
    qint64 eventsRevision() const { return eventsRevision_; }
    void setEventsRevision(qint64 revision);
    bool highlightsSelectedWeek() const { return highlightsSelectedWeek_; }
    void setHighlightsSelectedWeek(bool highlights);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    int navigationRevision() const { return navigationRevision_; }
    void setNavigationRevision(int revision);

    QString monthName() const { return header_.monthName; }
    QString year() const { return header_.year; }
    QString previousMonthHelp() const { return MonthHeader::previousMonthHelp(); }
    QString nextMonthHelp() const { return MonthHeader::nextMonthHelp(); }
    QString todayTitle() const { return MonthHeader::todayTitle(); }
    QString todayTooltip() const { return MonthHeader::todayTooltip(); }
    QStringList weekdaySymbols() const { return weekdays_.symbols; }
    int todayColumn() const { return weekdays_.todayColumn; }
    const WeekdayRow& weekdayRow() const { return weekdays_; }
    MonthPageModel* pages() const { return pages_; }
    int displayedPageIndex() const { return displayedPageIndex_; }
    MonthPage* displayedPage() const;
    MonthSwipe* swipe() const { return swipe_; }
    // The neighbours of the displayed page have their cells.
    bool showsNeighbours() const { return showsNeighbours_; }

    // The calendar the grid draws with (the host's, else the user's).
    format::CalendarContext calendar() const;

    // ---- actions ----
    Q_INVOKABLE void showPreviousMonth();
    Q_INVOKABLE void showNextMonth();
    Q_INVOKABLE void goToToday();
    // A click on a day: select it, show its month and scroll the agenda there.
    void select(const QDateTime& day);
    QList<DayMenuItem> menuItems(const QDateTime& day) const;
    void newItem(const QDateTime& day, bool isReminder);

    // ---- hooks of the view ----
    // The grid came on screen in `window`: the swipe starts watching it.
    Q_INVOKABLE void appear(QWindow* window);
    // The grid left the screen.
    Q_INVOKABLE void disappear();
    // The pointer entered or left the grid (header and weekday row included).
    Q_INVOKABLE void setHovering(bool inside);
    // The width of the page area (one page).
    Q_INVOKABLE void setPageAreaWidth(double width);

signals:
    void hostChanged();
    void displayedMonthChanged();
    void selectedDateChanged();
    void nowChanged();
    void eventsRevisionChanged();
    void highlightsSelectedWeekChanged();
    void reduceMotionChanged();
    void navigationRevisionChanged();
    void headerChanged();
    void weekdaysChanged();
    void displayedPageIndexChanged();
    void swipeChanged();

private:
    void adoptHost(QObject* object, MonthGridHost* host);
    void ensureSwipe();
    void rebuild();
    void refreshPages();
    // The neighbours can come into view now.
    bool neighboursWanted() const;
    // Gives the neighbours their cells, or takes them, as they are wanted.
    void followNeighbours();

    QPointer<QObject> hostObject_;
    MonthGridHost* host_ = nullptr;
    bool hostIsObject_ = false;
    QDateTime displayedMonth_;
    QDateTime selectedDate_;
    QDateTime now_;
    qint64 eventsRevision_ = 0;
    bool highlightsSelectedWeek_ = true;
    bool reduceMotion_ = false;
    int navigationRevision_ = 0;

    MonthHeader header_;
    WeekdayRow weekdays_;
    MonthPageModel* pages_;
    int displayedPageIndex_ = -1;
    MonthSwipe* swipe_ = nullptr;
    bool isOnScreen_ = false;
    QPointer<QWindow> window_;
    // The pointer is over the grid (given to the swipe once it exists).
    bool isHovering_ = false;
    double pageAreaWidth_ = 0;
    bool showsNeighbours_ = false;  // as wanted at the last refresh of the pages
    // Within a change of the displayed month: pages with cells keep them.
    bool isChangingMonth_ = false;
};

}  // namespace quillet
