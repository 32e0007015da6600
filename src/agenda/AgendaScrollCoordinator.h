#pragma once

// The agenda list's side of scrolling, kept apart from the list view so that
// it can be driven by scripted events. The view reports its scroll phase, the
// geometry of its sections and rows, and the end of each scroll animation; it
// executes the `scrollTo` commands. The coordinator tells a scroll that the
// list started itself from one the user made: while its own scroll runs,
// visibility changes are not reported as the user's, and a request counts as
// done only when its scrolling is over.

#include "kit/Motion.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <functional>
#include <optional>

namespace quillet {

// A request to scroll to the section of `target`'s day; every request has a
// fresh id, so two for the same day still differ.
struct AgendaScrollRequest {
    QUuid id;
    QDateTime target;
    bool animated = false;
    bool operator==(const AgendaScrollRequest&) const = default;
};

enum class AgendaScrollPhase { idle, tracking, interacting, decelerating, animating };

// Where the list stands: the first day of which enough is visible to count
// (what the list reports as the day the user sees), and how far below its
// section's top the viewport's top edge is (negative: the section begins
// lower down).
struct AgendaScrollAnchor {
    QDateTime day;
    double offset = 0;
    bool operator==(const AgendaScrollAnchor&) const = default;
};

// Where the sections and rows lie in the list's content, and which part of it
// is visible. Only laid-out items need to be listed; an item that is missing
// cannot be scrolled to. Content positions need not start at 0: a list that
// lays out rows of unknown height around a far jump puts its first row at
// `contentTop`, which may be above or below 0.
struct AgendaScrollLayout {
    struct Section {
        QDateTime day;  // the start of the section's day
        double top = 0;
        double height = 0;
        bool operator==(const Section&) const = default;
    };
    struct Row {
        QString id;
        double top = 0;
        double height = 0;
        // The day of the section that holds the row: an event that spans
        // several days has a row with the same id in each of them.
        QDateTime day;
        bool operator==(const Row&) const = default;
    };

    double viewportTop = 0;  // the content position at the top edge
    double viewportHeight = 0;
    // Where the content begins and how tall it is. The list moves its
    // beginning when rows come or go above the ones it shows, so that those
    // stay in place: it need not be 0.
    double contentTop = 0;
    double contentHeight = 0;
    QList<Section> sections;  // in list order
    QList<Row> rows;          // in list order

    bool operator==(const AgendaScrollLayout&) const = default;
};

namespace AgendaScroll {

// The fraction of a section that must be inside the viewport for it to count
// as visible.
inline constexpr double kVisibilityThreshold = 0.2;

// The days of the sections of which at least a fifth is inside the viewport,
// in list order. A section without height never counts.
QList<QDateTime> visibleDays(const AgendaScrollLayout& layout);

// The content position that brings [top, top + height) into view with the
// least movement: none when it is wholly visible already; the row's top when
// it lies above or does not fit; else its bottom at the viewport's bottom.
std::optional<double> leastMovement(double viewportTop, double viewportHeight, double top, double height);

// The content position that puts `top` at the viewport's top, kept within the
// content's scroll range, which runs from `contentTop` to `contentHeight`
// below it less the viewport.
double clampedTop(const AgendaScrollLayout& layout, double top);

// The row with `rowID` that a highlight on `day` means: the one in `day`'s
// section; without such a row, one that is wholly visible already, else the
// first. None when no laid-out row has the id.
std::optional<AgendaScrollLayout::Row> rowFor(const AgendaScrollLayout& layout, const QString& rowID,
                                              const std::optional<QDateTime>& day);

// The content position that brings `row` into view with its day's header
// (the top of its section) when the two fit in the viewport together, else
// the row alone; both with the least movement. None when nothing moves.
std::optional<double> rowTarget(const AgendaScrollLayout& layout, const AgendaScrollLayout::Row& row);

}  // namespace AgendaScroll

class AgendaScrollCoordinator : public QObject {
    Q_OBJECT
    // Programmatic scrolls use the short ease-in-out instead of the springs.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion)

public:
    // Runs a task in a later turn of the main thread's run loop; by default a
    // queued call on this object.
    using Post = std::function<void(std::function<void()>)>;

    explicit AgendaScrollCoordinator(format::CalendarContext calendar, QObject* parent = nullptr);

    void setPost(Post post);
    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
    bool reduceMotion() const { return reduceMotion_; }

    // ---- reports from the view ----
    // The list is shown: it opens on `selectedDate`'s day without animation
    // (not on the pending request's target), finishes the pending request in
    // a later turn, and brings the highlighted row into view.
    void shown(const QDateTime& selectedDate, const std::optional<AgendaScrollRequest>& pending,
               const std::optional<QString>& highlightedID);
    // The model's scroll request changed; none does nothing. The request is
    // performed in a later turn.
    void scrollRequestChanged(const std::optional<AgendaScrollRequest>& request);
    // The model's highlighted row changed; none does nothing. `day` is the
    // day whose row carries the highlight (the selected day), which tells
    // apart the rows of an event that spans several days. The row is brought
    // into view, with its day's header when they fit together; a row that is
    // not laid out is first looked for at its day. While a requested scroll
    // is pending or running, this waits until that scroll is done. Like a
    // request, this scroll is the list's own: the days it passes are not
    // reported.
    void highlightChanged(const std::optional<QString>& rowID, const std::optional<QDateTime>& day = std::nullopt);
    void phaseChanged(AgendaScrollPhase phase);
    // The view moved or laid out again; the visible days are worked out from
    // it and reported when their set changed.
    void layoutChanged(const AgendaScrollLayout& layout);
    // The days at least a fifth visible, whenever that set changes.
    void visibleDaysChanged(const QList<QDateTime>& days);
    // The animation that `scrollTo` started with this ticket has logically
    // reached its end.
    void animationFinished(int ticket);

    // ---- keeping the list's place over a change of its rows ----
    // Where the list stands while it rests (none while it moves, or when no
    // section is visible enough to count).
    std::optional<AgendaScrollAnchor> anchor() const;
    // Rows came or went above the anchor's day: the list shows the day where
    // it stood again. (The list keeps its place by itself when rows change
    // above those it shows, but not when they come in right at its top.)
    void keep(const AgendaScrollAnchor& anchor);

    // ---- the same reports in the forms that QML hands over ----
    // `phase` is an AgendaScrollPhase as an integer.
    Q_INVOKABLE void reportPhase(int phase);
    // The laid-out delegates, each a map of "day" (date), "rowID" (string,
    // empty for a day header), "top" and "height" in content coordinates. A
    // section spans from its header to the bottom of its day's last row.
    Q_INVOKABLE void reportItems(double viewportTop, double viewportHeight, double contentTop, double contentHeight,
                                 const QVariantList& items);
    Q_INVOKABLE void reportAnimationFinished(int ticket) { animationFinished(ticket); }
    // The keyboard focus went to a control inside the row `rowID` of `day`
    // (a Join button, the overdue group's header): the row comes into view
    // as the highlighted row does, but this is the user's own moving about,
    // and the day that ends at the top is reported as after their scrolling.
    Q_INVOKABLE void reportFocusInRow(const QString& rowID, const QDateTime& day);

    // ---- state, for the view and for tests ----
    bool isProgrammaticScroll() const { return isProgrammaticScroll_; }
    AgendaScrollPhase phase() const { return phase_; }
    const std::optional<AgendaScrollRequest>& currentScroll() const { return currentScroll_; }
    const std::optional<AgendaScrollRequest>& endsWhenIdle() const { return endsWhenIdle_; }
    const std::optional<QDateTime>& topDay() const { return topDay_; }
    const AgendaScrollLayout& layout() const { return layout_; }
    // A scroll to the highlighted row is pending or running.
    bool isScrollingToRow() const { return rowScroll_.has_value(); }

signals:
    // Move the content to `y`: at once when `animation` is none, else with
    // it, then call `animationFinished(ticket)` (also when nothing moved).
    void scrollTo(double y, const std::optional<quillet::MotionAnimation>& animation, int ticket);
    // The same command for QML: `animated` false means a jump (then
    // `animation` is meaningless).
    void scrollCommand(double y, bool animated, const quillet::MotionAnimation& animation, int ticket);
    // Jump so that the viewport's top is `offset` below the top of `day`'s
    // section (0: the section at the top), as far as the content allows: its
    // place is not known here (the view finds it in its model; a day that has
    // no section moves nothing).
    void positionAtDay(const QDateTime& day, double offset);
    // The user scrolled: this day's section is the earliest one visible.
    void didScroll(const QDateTime& day);
    // The list performed this request; the model clears it if it still
    // holds it.
    void finished(const quillet::AgendaScrollRequest& request);

private:
    void perform(const AgendaScrollRequest& request);
    // Returns the ticket of the scroll started, or none when no section of
    // the day is laid out (then the view is asked to jump there).
    std::optional<int> scrollToDay(const QDateTime& day, const std::optional<MotionAnimation>& animation);
    // Starts the scroll to `rowScroll_`'s row, or ends it when nothing moves.
    void scrollToRow(const std::optional<MotionAnimation>& animation);
    // The row scroll with this ticket (none: a jump) has landed; it stops
    // being the list's own in a later turn, after the view's report of
    // where it landed.
    void rowScrollLanded(std::optional<int> ticket);
    // A layout report arrived while the list scrolls to a day: when the
    // day's section has moved (rows came or went above it, or the list laid
    // out rows of unknown height), the scroll is aimed again.
    void reaimDayScroll();
    // An animated request's scrolling reached its end: complete it now, or
    // when the user has let go of the list.
    void animationEnded(const AgendaScrollRequest& request);
    void complete(const std::optional<AgendaScrollRequest>& request);
    int issue(double y, const std::optional<MotionAnimation>& animation);

    format::CalendarContext calendar_;
    Post post_;
    bool reduceMotion_ = false;

    bool isProgrammaticScroll_ = false;
    AgendaScrollPhase phase_ = AgendaScrollPhase::idle;
    std::optional<AgendaScrollRequest> endsWhenIdle_;
    std::optional<AgendaScrollRequest> currentScroll_;
    std::optional<QDateTime> topDay_;

    AgendaScrollLayout layout_;
    std::optional<QList<QDateTime>> lastVisibleDays_;
    int nextTicket_ = 1;
    // Animated requests waiting for their animation, by ticket.
    QHash<int, AgendaScrollRequest> animating_;
    // Requests handed to `post_` and not performed yet.
    int requestsPosted_ = 0;

    // The scroll to a day that runs while `isProgrammaticScroll_` holds.
    struct DayScroll {
        QDateTime day;
        std::optional<double> y;                  // where it was sent; none before the view has found the day
        std::optional<MotionAnimation> animation;
        std::optional<int> ticket;                // its animation's, while one runs
    };
    std::optional<DayScroll> dayScroll_;

    // The scroll to the highlighted row.
    struct RowScroll {
        QString id;
        std::optional<QDateTime> day;
        bool deferred = false;       // waits for a requested scroll to end
        bool waitingForRow = false;  // the view was sent to the day; the row comes with its next report
        std::optional<int> ticket;   // its animation's, while one runs
    };
    std::optional<RowScroll> rowScroll_;
};

}  // namespace quillet
