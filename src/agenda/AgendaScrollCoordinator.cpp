/*
 * Decides where the agenda list scrolls, and tells a scroll of its own from one the user makes.
 * Requests for a day or a highlighted row come in, the view reports its layout, phase and finished
 * animations, and signals carry the target positions back to the view. While
 * `isProgrammaticScroll_` or `rowScroll_` is set, visible days are not reported through
 * `didScroll`. Those states end in posted tasks, a turn after the scroll was issued, so the view's
 * landing report is still covered. Tickets tie a finished animation to the request or row that
 * started it.
 */
#include "agenda/AgendaScrollCoordinator.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace quillet {

namespace AgendaScroll {

// A day counts by the share of its own height that is in view. With a viewport from 0 to 600, a
// section at 500 of height 200 shows 100, a share of 0.5, which is then held against the
// threshold.
QList<QDateTime> visibleDays(const AgendaScrollLayout& layout) {
    QList<QDateTime> days;
    const double viewTop = layout.viewportTop;
    const double viewBottom = layout.viewportTop + layout.viewportHeight;
    for (const AgendaScrollLayout::Section& section : layout.sections) {
        // A section without height would make the division below divide by zero.
        if (section.height <= 0) continue;
        const double shown = std::min(viewBottom, section.top + section.height) - std::max(viewTop, section.top);
        if (shown > 0 && shown / section.height >= kVisibilityThreshold) days.append(section.day);
    }
    return days;
}

// Gives the new viewport top, or nothing when the span is already in view. A span below the view
// is brought in by its bottom edge: viewport 0 to 600, span at 700 of height 50, target 750 - 600
// = 150. A span above the view, or taller than it, is aligned by its top.
std::optional<double> leastMovement(double viewportTop, double viewportHeight, double top, double height) {
    const double bottom = top + height;
    if (top >= viewportTop && bottom <= viewportTop + viewportHeight) return std::nullopt;
    const double target = (top < viewportTop || height > viewportHeight) ? top : bottom - viewportHeight;
    // Reached by a span taller than the viewport that already starts at its top: it never fits,
    // yet there is nowhere better to go.
    if (target == viewportTop) return std::nullopt;
    return target;
}

// Content shorter than the viewport gives a negative difference; raising it to 0 keeps the upper
// bound from falling below the lower one, which `std::clamp` requires. With content at -20 of
// height 1000 and a viewport of 600, the range is -20 to 380.
double clampedTop(const AgendaScrollLayout& layout, double top) {
    const double maximum = layout.contentTop + std::max(0.0, layout.contentHeight - layout.viewportHeight);
    return std::clamp(top, layout.contentTop, maximum);
}

namespace {

bool whollyVisible(const AgendaScrollLayout& layout, const AgendaScrollLayout::Row& row) {
    return row.top >= layout.viewportTop && row.top + row.height <= layout.viewportTop + layout.viewportHeight;
}

}  // namespace

// An item can be listed under several days. The row on `day` wins at once; otherwise the first one
// wholly in view is taken, to avoid a needless scroll, and failing that the first one listed. A
// `day` that lacks the row therefore still finds it under another day.
std::optional<AgendaScrollLayout::Row> rowFor(const AgendaScrollLayout& layout, const QString& rowID,
                                              const std::optional<QDateTime>& day) {
    std::optional<AgendaScrollLayout::Row> first;
    std::optional<AgendaScrollLayout::Row> visible;
    for (const AgendaScrollLayout::Row& row : layout.rows) {
        if (row.id != rowID) continue;
        if (day && row.day == *day) return row;
        if (!first) first = row;
        if (!visible && whollyVisible(layout, row)) visible = row;
    }
    return visible ? visible : first;
}

std::optional<double> rowTarget(const AgendaScrollLayout& layout, const AgendaScrollLayout::Row& row) {
    double top = row.top;
    for (const AgendaScrollLayout::Section& section : layout.sections) {
        if (section.day != row.day) continue;
        const double bottom = row.top + row.height;
        // Brings the top of the day's section along when it fits in one viewport with the row.
        // With a viewport of 600 and a section at 1000, a row at 1200 of height 50 needs 250, so
        // the span starts at 1000; a row at 1700 needs 750 and is scrolled to alone.
        if (section.top <= row.top && bottom - section.top <= layout.viewportHeight) top = section.top;
        break;
    }
    const std::optional<double> y =
        leastMovement(layout.viewportTop, layout.viewportHeight, top, row.top + row.height - top);
    if (!y) return std::nullopt;
    const double clamped = clampedTop(layout, *y);
    // Near the ends of the content the clamped target can be the present position; reporting no
    // movement spares the caller a scroll that goes nowhere.
    if (clamped == layout.viewportTop) return std::nullopt;
    return clamped;
}

}  // namespace AgendaScroll

AgendaScrollCoordinator::AgendaScrollCoordinator(format::CalendarContext calendar, QObject* parent)
    : QObject(parent), calendar_(std::move(calendar)) {
    // The queued connection runs the task in a later turn of the event loop, and Qt drops it if
    // this object is destroyed first.
    post_ = [this](std::function<void()> task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); };
}

// A replacement must also run tasks after the current call, not inside it: run at once, the task
// posted by `scrollToRow` would end the wait for a row before the view could report it.
void AgendaScrollCoordinator::setPost(Post post) { post_ = std::move(post); }

// Jumps to the selected day without animation when the list appears. `issue` moves the stored
// viewport at once, so the highlighted row is then judged from the day's position and not from the
// old one. The completion is posted even when nothing is pending, because it also clears
// `isProgrammaticScroll_`.
void AgendaScrollCoordinator::shown(const QDateTime& selectedDate, const std::optional<AgendaScrollRequest>& pending,
                                    const std::optional<QString>& highlightedID) {
    isProgrammaticScroll_ = true;
    currentScroll_ = pending;
    rowScroll_.reset();
    const QDateTime day = calendar_.startOfDay(selectedDate);
    scrollToDay(day, std::nullopt);
    post_([this, pending] { complete(pending); });
    if (highlightedID) {
        rowScroll_ = RowScroll{*highlightedID, day};
        scrollToRow(std::nullopt);
    }
}

void AgendaScrollCoordinator::scrollRequestChanged(const std::optional<AgendaScrollRequest>& request) {
    if (!request) return;
    // Counts requests that are posted but not yet performed, so that a highlight arriving in the
    // same turn knows to wait. `perform` sets `isProgrammaticScroll_` right after the count drops,
    // which leaves no gap between the two.
    ++requestsPosted_;
    post_([this, request = *request] {
        --requestsPosted_;
        perform(request);
    });
}

void AgendaScrollCoordinator::highlightChanged(const std::optional<QString>& rowID,
                                               const std::optional<QDateTime>& day) {
    if (!rowID) return;
    rowScroll_ = RowScroll{*rowID, day ? std::optional<QDateTime>(calendar_.startOfDay(*day)) : std::nullopt};
    // A requested scroll to a day (a revealed addition's) runs first; its
    // row is looked for once the day is in place.
    if (requestsPosted_ > 0 || isProgrammaticScroll_) {
        // `complete` clears this mark and starts the row scroll.
        rowScroll_->deferred = true;
        return;
    }
    scrollToRow(Motion::resolve(Motion::quick(), reduceMotion_));
}

void AgendaScrollCoordinator::reportFocusInRow(const QString& rowID, const QDateTime& day) {
    // A requested scroll or the highlight's own keeps the list.
    if (requestsPosted_ > 0 || isProgrammaticScroll_ || rowScroll_) return;
    const std::optional<AgendaScrollLayout::Row> row = AgendaScroll::rowFor(layout_, rowID, calendar_.startOfDay(day));
    if (!row) return;
    // The ticket is not kept, as nothing waits for this scroll; `animationFinished` finds no owner
    // for it and returns.
    if (const std::optional<double> y = AgendaScroll::rowTarget(layout_, *row))
        issue(*y, Motion::resolve(Motion::quick(), reduceMotion_));
}

void AgendaScrollCoordinator::phaseChanged(AgendaScrollPhase phase) {
    phase_ = phase;
    // The user took hold of the list: their scrolling is theirs to report.
    if (phase == AgendaScrollPhase::tracking || phase == AgendaScrollPhase::interacting ||
        phase == AgendaScrollPhase::decelerating)
        rowScroll_.reset();
    if (phase == AgendaScrollPhase::idle && endsWhenIdle_) {
        const AgendaScrollRequest request = *endsWhenIdle_;
        // Cleared before completing, because `complete` emits a signal whose handler may come back
        // into this object.
        endsWhenIdle_.reset();
        complete(request);
    }
}

// The order matters: the day is put in place before a waiting row is looked for, and the visible
// days are compared last, when both have had the chance to set or clear the states that silence
// the report.
void AgendaScrollCoordinator::layoutChanged(const AgendaScrollLayout& layout) {
    layout_ = layout;
    reaimDayScroll();
    if (rowScroll_ && rowScroll_->waitingForRow) {
        // Cleared before the retry, which sets it again if the day is still not laid out.
        rowScroll_->waitingForRow = false;
        scrollToRow(std::nullopt);
    }
    topDay_.reset();
    for (const AgendaScrollLayout::Section& section : layout.sections) {
        // The lower edge is excluded, so a shared edge belongs to one day: with sections 0 to 100
        // and 100 to 300, a viewport top of 100 gives the second.
        if (section.top <= layout.viewportTop && layout.viewportTop < section.top + section.height) {
            topDay_ = section.day;
            break;
        }
    }
    const QList<QDateTime> days = AgendaScroll::visibleDays(layout);
    if (lastVisibleDays_ == days) return;
    // Stored even when the report below is silenced, so the days a programmatic scroll lands on
    // are not taken for the user's choice at the next unchanged layout.
    lastVisibleDays_ = days;
    visibleDaysChanged(days);
}

void AgendaScrollCoordinator::visibleDaysChanged(const QList<QDateTime>& days) {
    if (isProgrammaticScroll_ || rowScroll_) return;
    // Covers animated scrolls that set neither state above, such as the one for keyboard focus.
    if (phase_ == AgendaScrollPhase::animating) return;
    if (days.isEmpty()) return;
    emit didScroll(*std::min_element(days.begin(), days.end()));
}

void AgendaScrollCoordinator::reportPhase(int phase) {
    // The test takes `idle` as the lowest and `animating` as the highest phase; other numbers from
    // the view are ignored.
    if (phase < int(AgendaScrollPhase::idle) || phase > int(AgendaScrollPhase::animating)) return;
    phaseChanged(AgendaScrollPhase(phase));
}

// Rebuilds sections from the items the view has laid out: each section spans its reported items,
// from the highest top to the lowest bottom. Items of one day at 100 of height 40 and at 140 of
// height 60 give a section at 100 of height 100. Items without a row identifier, such as headers,
// widen the section but add no row.
void AgendaScrollCoordinator::reportItems(double viewportTop, double viewportHeight, double contentTop,
                                          double contentHeight, const QVariantList& items) {
    AgendaScrollLayout layout;
    layout.viewportTop = viewportTop;
    layout.viewportHeight = viewportHeight;
    layout.contentTop = contentTop;
    layout.contentHeight = contentHeight;
    QList<AgendaScrollLayout::Row> rows;
    for (const QVariant& value : items) {
        const QVariantMap item = value.toMap();
        const QDateTime day = item.value(QStringLiteral("day")).toDateTime();
        const QString rowID = item.value(QStringLiteral("rowID")).toString();
        const double top = item.value(QStringLiteral("top")).toDouble();
        const double bottom = top + item.value(QStringLiteral("height")).toDouble();
        auto section = std::find_if(layout.sections.begin(), layout.sections.end(),
                                    [&](const AgendaScrollLayout::Section& s) { return s.day == day; });
        if (section == layout.sections.end()) {
            layout.sections.append({day, top, bottom - top});
        } else {
            // Taken before `top` moves, since the old height is measured from the old top.
            const double sectionBottom = std::max(section->top + section->height, bottom);
            section->top = std::min(section->top, top);
            section->height = sectionBottom - section->top;
        }
        if (!rowID.isEmpty()) rows.append({rowID, top, bottom - top, day});
    }
    // Delegates come in creation order, not list order.
    std::sort(layout.sections.begin(), layout.sections.end(),
              [](const auto& a, const auto& b) { return a.top < b.top; });
    // `rowFor` falls back on the first match, which this order makes the topmost one.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
    layout.rows = rows;
    layoutChanged(layout);
}

void AgendaScrollCoordinator::animationFinished(int ticket) {
    if (rowScroll_ && rowScroll_->ticket == ticket) {
        rowScrollLanded(ticket);
        return;
    }
    // Without its ticket the day scroll is known to have landed, and a later correction becomes a
    // plain jump.
    if (dayScroll_ && dayScroll_->ticket == ticket) dayScroll_->ticket.reset();
    const auto found = animating_.constFind(ticket);
    // A ticket that was replaced by a newer animation, or that nobody waits for, ends here.
    if (found == animating_.constEnd()) return;
    const AgendaScrollRequest request = *found;
    animating_.erase(found);
    animationEnded(request);
}

// Records the first visible day and how far the viewport lies below its top, for `keep` to restore
// after the content changes. A viewport at 250 over a section at 200 gives an offset of 50. While
// the list moves there is no anchor, so a running scroll is not pulled back.
std::optional<AgendaScrollAnchor> AgendaScrollCoordinator::anchor() const {
    if (phase_ != AgendaScrollPhase::idle) return std::nullopt;
    const QList<QDateTime> days = AgendaScroll::visibleDays(layout_);
    if (days.isEmpty()) return std::nullopt;
    for (const AgendaScrollLayout::Section& section : layout_.sections) {
        if (section.day == days.first()) return AgendaScrollAnchor{section.day, layout_.viewportTop - section.top};
    }
    return std::nullopt;
}

void AgendaScrollCoordinator::keep(const AgendaScrollAnchor& anchor) { emit positionAtDay(anchor.day, anchor.offset); }

// The animation may end before the view reports `idle`; the request is then held for
// `phaseChanged`.
void AgendaScrollCoordinator::animationEnded(const AgendaScrollRequest& request) {
    if (phase_ == AgendaScrollPhase::idle) {
        complete(request);
    } else {
        endsWhenIdle_ = request;
    }
}

void AgendaScrollCoordinator::perform(const AgendaScrollRequest& request) {
    isProgrammaticScroll_ = true;
    // Replaces the earlier request, whose completion may still be due; `complete` compares against
    // this and ignores the old one.
    currentScroll_ = request;
    // A row scroll that runs gives way; one that waits for this request
    // keeps waiting.
    if (rowScroll_ && !rowScroll_->deferred) rowScroll_.reset();
    const QDateTime day = calendar_.startOfDay(request.target);
    if (request.animated) {
        const std::optional<int> ticket = scrollToDay(day, Motion::resolve(Motion::gentle(), reduceMotion_));
        // A laid-out day yields a ticket with or without an animation. The request stays in
        // `animating_` until `animationFinished` names that ticket.
        if (ticket) {
            animating_.insert(*ticket, request);
            dayScroll_->ticket = ticket;
        } else {
            // A jump, not an animation (the day is not laid out yet). Like
            // any jump it ends in a later turn, once the view has reported
            // where it landed, so that report is not taken for the user's.
            post_([this, request] { animationEnded(request); });
        }
    } else {
        scrollToDay(day, std::nullopt);
        post_([this, request] { complete(request); });
    }
}

// Returns the ticket of the scroll, or nothing when the day is not laid out and the view has to
// find it. In that case `y` stays empty, which tells `reaimDayScroll` that the landing place is
// still unknown.
std::optional<int> AgendaScrollCoordinator::scrollToDay(const QDateTime& day,
                                                        const std::optional<MotionAnimation>& animation) {
    topDay_ = day;
    dayScroll_ = DayScroll{day, std::nullopt, animation, std::nullopt};
    for (const AgendaScrollLayout::Section& section : layout_.sections) {
        if (section.day != day) continue;
        const double y = AgendaScroll::clampedTop(layout_, section.top);
        dayScroll_->y = y;
        return issue(y, animation);
    }
    // The view finds the day and jumps there; aiming again starts from the
    // report of where it landed, without animation.
    dayScroll_->animation.reset();
    emit positionAtDay(day, 0);
    return std::nullopt;
}

// Positions can shift as rows are laid out during a scroll, so each layout report checks the
// target again. If the scroll aimed at 800 and the day now lies at 860, a new scroll goes to 860.
// Differences under 0.5 are let pass, so rounding does not cause scroll after scroll.
void AgendaScrollCoordinator::reaimDayScroll() {
    if (!dayScroll_ || !isProgrammaticScroll_) return;
    // Not while the user holds the list.
    if (phase_ != AgendaScrollPhase::idle && phase_ != AgendaScrollPhase::animating) return;
    for (const AgendaScrollLayout::Section& section : layout_.sections) {
        if (section.day != dayScroll_->day) continue;
        const double y = AgendaScroll::clampedTop(layout_, section.top);
        if (!dayScroll_->y) {
            // The view's own jump: only its landing needs mending.
            dayScroll_->y = layout_.viewportTop;
            if (std::abs(y - layout_.viewportTop) < 0.5) return;
        } else if (std::abs(y - *dayScroll_->y) < 0.5) {
            return;
        }
        dayScroll_->y = y;
        if (dayScroll_->ticket) {
            // The animation still runs: send it to the new place, and let
            // the request wait for the new animation instead.
            const std::optional<AgendaScrollRequest> request = animating_.take(*dayScroll_->ticket);
            const int ticket = issue(y, dayScroll_->animation);
            // The old ticket is no longer in `animating_`, so the end of the replaced animation
            // completes nothing; the request now waits for this one.
            dayScroll_->ticket = ticket;
            if (request) animating_.insert(ticket, *request);
        } else {
            issue(y, std::nullopt);
        }
        return;
    }
}

// Leaves `rowScroll_` set while the row is on its way, which keeps the movement from being
// reported as the user's. It is reset at once when the row does not exist or needs no movement.
void AgendaScrollCoordinator::scrollToRow(const std::optional<MotionAnimation>& animation) {
    if (!rowScroll_) return;
    const std::optional<AgendaScrollLayout::Row> row = AgendaScroll::rowFor(layout_, rowScroll_->id, rowScroll_->day);
    if (!row) {
        const bool dayIsLaidOut =
            rowScroll_->day && std::any_of(layout_.sections.begin(), layout_.sections.end(),
                                           [&](const auto& section) { return section.day == *rowScroll_->day; });
        if (!rowScroll_->day || dayIsLaidOut) {
            rowScroll_.reset();  // no such row
            return;
        }
        // The row's day is not laid out: jump there, and bring the row in
        // once the view reports it; a day the view cannot find ends it.
        rowScroll_->waitingForRow = true;
        emit positionAtDay(*rowScroll_->day, 0);
        post_([this, id = rowScroll_->id] {
            // The identifier is compared because another highlight may have taken over since; a
            // report that brought the row has already cleared `waitingForRow`.
            if (rowScroll_ && rowScroll_->id == id && rowScroll_->waitingForRow) rowScroll_.reset();
        });
        return;
    }
    const std::optional<double> y = AgendaScroll::rowTarget(layout_, *row);
    if (!y) {
        rowScroll_.reset();
        return;
    }
    const int ticket = issue(*y, animation);
    if (animation) {
        rowScroll_->ticket = ticket;
    } else {
        rowScrollLanded(std::nullopt);
    }
}

// Ends the row scroll a turn later, after the view's report of the landing. The ticket must still
// match, so a newer row scroll is left alone. A deferred or waiting one has no ticket either and
// would match an empty `ticket`, hence the two extra tests.
void AgendaScrollCoordinator::rowScrollLanded(std::optional<int> ticket) {
    post_([this, ticket] {
        if (rowScroll_ && rowScroll_->ticket == ticket && !rowScroll_->deferred && !rowScroll_->waitingForRow)
            rowScroll_.reset();
    });
}

void AgendaScrollCoordinator::complete(const std::optional<AgendaScrollRequest>& request) {
    // Equality also holds for two empty requests, which is how `shown` ends its scroll when
    // nothing was pending.
    if (request != currentScroll_) return;
    isProgrammaticScroll_ = false;
    dayScroll_.reset();
    if (request) emit finished(*request);
    if (rowScroll_ && rowScroll_->deferred) {
        // Must be cleared first, as `rowScrollLanded` does not end a row scroll that is still
        // marked deferred.
        rowScroll_->deferred = false;
        scrollToRow(Motion::resolve(Motion::quick(), reduceMotion_));
    }
}

// Every scroll to a known position goes through here, with `y` already clamped by the callers.
// Both signals describe the same scroll under the same ticket; the second carries a flag and a
// default animation in place of the optional.
int AgendaScrollCoordinator::issue(double y, const std::optional<MotionAnimation>& animation) {
    const int ticket = nextTicket_++;
    // Later decisions in the same turn start from where this scroll ends;
    // the view's next layout report brings the real position.
    layout_.viewportTop = y;
    emit scrollTo(y, animation, ticket);
    emit scrollCommand(y, animation.has_value(), animation.value_or(MotionAnimation{}), ticket);
    return ticket;
}

}  // namespace quillet
