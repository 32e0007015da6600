/*
 * Keeps the header, weekday row and month pages in step with the bound inputs, and passes the
 * user's actions to the host. Paging does not touch the displayed month here: the host is asked to
 * step, and the new month arrives through setDisplayedMonth, which rebuilds the pages and then
 * tells the swipe how far to slide. Inputs that affect the header or weekdays go through rebuild,
 * the others straight to refreshPages. Swipe signals and hovering lead to followNeighbours, which
 * refreshes only when the neighbours' cells are not as wanted.
 */
#include "agenda/MonthGrid.h"

#include "agenda/MonthDays.h"
#include "agenda/MonthGridHost.h"
#include "agenda/MonthPage.h"
#include "kit/MotionSingleton.h"

#include <QWindow>
#include <algorithm>

namespace quillet {

MonthGrid::MonthGrid(QObject* parent) : QObject(parent), pages_(new MonthPageModel(this)) {}

MonthGrid::~MonthGrid() = default;

MonthGridHost* MonthGrid::host() const {
    // The raw host_ pointer is not cleared when its object dies, but the QPointer is, so this test
    // keeps a dangling pointer from being returned.
    if (hostIsObject_ && !hostObject_) return nullptr;  // the host object is gone
    return host_;
}

void MonthGrid::setHostObject(QObject* host) { adoptHost(host, qobject_cast<MonthGridHost*>(host)); }

// A host that is not a QObject gives a null object here, so its lifetime is not tracked.
void MonthGrid::setHost(MonthGridHost* host) { adoptHost(dynamic_cast<QObject*>(host), host); }

void MonthGrid::adoptHost(QObject* object, MonthGridHost* host) {
    // hostIsObject_ is compared too, because a destroyed object leaves hostObject_ null and would
    // otherwise look like no object at all.
    if (object == hostObject_ && host == host_ && hostIsObject_ == (object != nullptr)) return;
    hostObject_ = object;
    host_ = host;
    hostIsObject_ = object != nullptr;
    if (host_) ensureSwipe();
    rebuild();
    emit hostChanged();
}

format::CalendarContext MonthGrid::calendar() const {
    if (MonthGridHost* h = host()) return h->calendar();
    return format::CalendarContext::current();
}

MonthPage* MonthGrid::displayedPage() const { return pages_->at(displayedPageIndex_); }

void MonthGrid::setDisplayedMonth(const QDateTime& month) {
    if (displayedMonth_ == month && displayedMonth_.isValid() == month.isValid()) return;
    const QDateTime old = displayedMonth_;
    displayedMonth_ = month;
    // Set before the rebuild so that the outgoing page keeps its cells, and held while the swipe
    // is told, so that its signals cannot make followNeighbours take them away early.
    isChangingMonth_ = true;
    rebuild();
    emit displayedMonthChanged();
    // Every change after the first display, whatever caused it; one made
    // without animation (the panel going back to today) does not slide.
    if (swipe_ && old.isValid() && month.isValid()) {
        // The count is signed by direction and measured from the old month, hence the copy taken
        // above; March to May gives 2.
        swipe_->monthDidChange(MonthDays::monthsBetween(old, month, calendar()),
                               !reduceMotion_ && !MotionSingleton::instance()->isSuspended());
    }
    isChangingMonth_ = false;
    // The page that was displayed goes unless it slides out.
    followNeighbours();
}

void MonthGrid::setSelectedDate(const QDateTime& date) {
    if (selectedDate_ == date && selectedDate_.isValid() == date.isValid()) return;
    selectedDate_ = date;
    refreshPages();
    emit selectedDateChanged();
}

void MonthGrid::setNow(const QDateTime& now) {
    if (now_ == now && now_.isValid() == now.isValid()) return;
    now_ = now;
    // The weekday row depends on the current day as well as the pages, so a refresh of the pages
    // alone would leave its today column stale.
    rebuild();
    emit nowChanged();
}

void MonthGrid::setEventsRevision(qint64 revision) {
    if (eventsRevision_ == revision) return;
    eventsRevision_ = revision;
    refreshPages();
    emit eventsRevisionChanged();
}

void MonthGrid::setHighlightsSelectedWeek(bool highlights) {
    if (highlightsSelectedWeek_ == highlights) return;
    highlightsSelectedWeek_ = highlights;
    refreshPages();
    emit highlightsSelectedWeekChanged();
}

void MonthGrid::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    if (swipe_) swipe_->setFollowsFingers(!reduce);
    // The number of pages depends on this setting: with reduced motion the neighbours are dropped
    // from the model altogether.
    refreshPages();
    emit reduceMotionChanged();
}

void MonthGrid::setNavigationRevision(int revision) {
    if (navigationRevision_ == revision) return;
    navigationRevision_ = revision;
    if (swipe_) swipe_->navigated();
    emit navigationRevisionChanged();
}

// The swipe needs the host's scheduler, so it is made late, and the hover state, page width and
// window that arrived before it are handed over here. Later calls do nothing once it exists.
void MonthGrid::ensureSwipe() {
    if (swipe_ || !host_) return;
    swipe_ = new MonthSwipe(host_->scheduler(), this);
    connect(swipe_, &MonthSwipe::offsetChanged, this, &MonthGrid::followNeighbours);
    connect(swipe_, &MonthSwipe::isAnimatingChanged, this, &MonthGrid::followNeighbours);
    swipe_->setFollowsFingers(!reduceMotion_);
    swipe_->setHovering(isHovering_);
    // One step covers a page and the gap after it: a 280 wide area gives 292. The width stays 0
    // until the view has reported one.
    swipe_->setPageWidth(pageAreaWidth_ > 0 ? pageAreaWidth_ + kPageSpacing : 0);
    // An earlier appear could only remember the window, so it is repeated now that there is a
    // swipe to install.
    if (isOnScreen_) appear(window_);
    emit swipeChanged();
}

void MonthGrid::rebuild() {
    const format::CalendarContext cal = calendar();
    const MonthHeader header = MonthHeader::make(displayedMonth_, cal);
    if (!(header == header_)) {
        header_ = header;
        emit headerChanged();
    }
    const WeekdayRow weekdays = WeekdayRow::make(displayedMonth_, now_, cal);
    if (!(weekdays == weekdays_)) {
        weekdays_ = weekdays;
        emit weekdaysChanged();
    }
    refreshPages();
}

// Matches the pages to the displayed month and gives each its cells or takes them. An invalid
// month, or one the calendar cannot form, leaves no pages and a displayed index of -1.
void MonthGrid::refreshPages() {
    const format::CalendarContext cal = calendar();
    const std::optional<QDateTime> shown =
        displayedMonth_.isValid() ? MonthDays::monthStart(displayedMonth_, cal) : std::nullopt;
    const QList<QDateTime> months = shown ? MonthDays::pageMonths(*shown, cal, reduceMotion_) : QList<QDateTime>();
    pages_->sync(months, [this](const QDateTime& month) { return new MonthPage(month, *this); });

    MonthPageInputs inputs{cal, now_.isValid() ? cal.startOfDay(now_) : QDateTime(), selectedDate_,
                           highlightsSelectedWeek_, {}};
    if (MonthGridHost* h = host()) inputs.events = [h](const QDateTime& day) { return h->events(day); };
    // Recorded before the pages are updated, as followNeighbours compares against it to decide
    // whether another refresh is due.
    showsNeighbours_ = neighboursWanted();
    int displayedIndex = -1;
    for (int i = 0; i < pages_->count(); ++i) {
        MonthPage* page = pages_->at(i);
        const bool isShown = shown && page->month() == *shown;
        if (isShown) displayedIndex = i;
        page->setDisplayed(isShown);
        // The last condition only preserves cells a page already has; it does not give any to a
        // page that newly comes in as a neighbour.
        page->update(inputs, isShown || showsNeighbours_ || (isChangingMonth_ && page->hasCells()));
    }
    if (displayedIndex != displayedPageIndex_) {
        displayedPageIndex_ = displayedIndex;
        emit displayedPageIndexChanged();
    }
}

bool MonthGrid::neighboursWanted() const {
    // The target is checked besides the offset, so a slide that is about to leave 0 already
    // counts.
    if (swipe_ && (swipe_->isAnimating() || swipe_->offset() != 0 || swipe_->offsetTarget() != 0)) return true;
    return isHovering_;
}

void MonthGrid::followNeighbours() {
    if (isChangingMonth_) return;
    const bool wanted = neighboursWanted();
    // The flag alone is not enough: after a month change both it and the wish can be false while
    // the page just left still holds its cells.
    const bool outOfStep = std::any_of(pages_->pages().begin(), pages_->pages().end(), [&](MonthPage* page) {
        return !page->isDisplayed() && page->hasCells() != wanted;
    });
    if (wanted != showsNeighbours_ || outOfStep) refreshPages();
}

void MonthGrid::showPreviousMonth() {
    if (MonthGridHost* h = host()) h->stepMonth(-1);
}

void MonthGrid::showNextMonth() {
    if (MonthGridHost* h = host()) h->stepMonth(+1);
}

void MonthGrid::goToToday() {
    if (MonthGridHost* h = host()) h->goToToday(true);
}

// The day is reduced to its start by the host's calendar, since the week band finds its row by
// exact match. The scroll is requested last, once the selection and month are set.
void MonthGrid::select(const QDateTime& day) {
    MonthGridHost* h = host();
    if (!h || !day.isValid()) return;
    const QDateTime start = h->calendar().startOfDay(day);
    h->setSelectedDate(start);
    h->setPickedDay(start);
    h->showMonth(start);
    h->clearHighlightedEvent();
    h->requestScroll(start, true);
}

QList<DayMenuItem> MonthGrid::menuItems(const QDateTime& day) const {
    MonthGridHost* h = host();
    // Without a host the menu is built as if reminder access had not been asked for.
    return DayMenu::items(day, h ? h->reminderAccess() : CalendarAccess::notDetermined, calendar());
}

void MonthGrid::newItem(const QDateTime& day, bool isReminder) {
    if (MonthGridHost* h = host()) h->newItem(day, isReminder);
}

void MonthGrid::appear(QWindow* window) {
    isOnScreen_ = true;
    window_ = window;
    if (!swipe_) return;
    swipe_->setFollowsFingers(!reduceMotion_);
    // The callback may outlive the grid, so it holds a guarded pointer, and it looks the host up
    // at each call so that a replaced host gets the step.
    QPointer<MonthGrid> self(this);
    swipe_->install(
        [self](int months) {
            if (self && self->host()) self->host()->stepMonth(months);
        },
        window);
}

void MonthGrid::disappear() {
    isOnScreen_ = false;
    if (swipe_) swipe_->removeMonitor();
    // Nothing points at a grid off screen.
    isHovering_ = false;
    // With hovering cleared, the neighbours lose their cells unless the pages are still displaced
    // or sliding.
    followNeighbours();
}

void MonthGrid::setHovering(bool inside) {
    isHovering_ = inside;
    if (swipe_) swipe_->setHovering(inside);
    followNeighbours();
}

void MonthGrid::setPageAreaWidth(double width) {
    pageAreaWidth_ = width;
    if (swipe_) swipe_->setPageWidth(width + kPageSpacing);
}

}  // namespace quillet
