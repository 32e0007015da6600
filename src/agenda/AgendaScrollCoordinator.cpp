#include "agenda/AgendaScrollCoordinator.h"

#include <QMetaObject>
#include <algorithm>

namespace quillet {

namespace AgendaScroll {

QList<QDateTime> visibleDays(const AgendaScrollLayout& layout) {
    QList<QDateTime> days;
    const double viewTop = layout.viewportTop;
    const double viewBottom = layout.viewportTop + layout.viewportHeight;
    for (const AgendaScrollLayout::Section& section : layout.sections) {
        if (section.height <= 0) continue;
        const double shown = std::min(viewBottom, section.top + section.height) - std::max(viewTop, section.top);
        if (shown > 0 && shown / section.height >= kVisibilityThreshold) days.append(section.day);
    }
    return days;
}

std::optional<double> leastMovement(double viewportTop, double viewportHeight, double top, double height) {
    const double bottom = top + height;
    if (top >= viewportTop && bottom <= viewportTop + viewportHeight) return std::nullopt;
    const double target = (top < viewportTop || height > viewportHeight) ? top : bottom - viewportHeight;
    if (target == viewportTop) return std::nullopt;
    return target;
}

double clampedTop(const AgendaScrollLayout& layout, double top) {
    const double maximum = layout.contentTop + std::max(0.0, layout.contentHeight - layout.viewportHeight);
    return std::clamp(top, layout.contentTop, maximum);
}

}  // namespace AgendaScroll

AgendaScrollCoordinator::AgendaScrollCoordinator(format::CalendarContext calendar, QObject* parent)
    : QObject(parent), calendar_(std::move(calendar)) {
    post_ = [this](std::function<void()> task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); };
}

void AgendaScrollCoordinator::setPost(Post post) { post_ = std::move(post); }

void AgendaScrollCoordinator::shown(const QDateTime& selectedDate, const std::optional<AgendaScrollRequest>& pending,
                                    const std::optional<QString>& highlightedID) {
    isProgrammaticScroll_ = true;
    currentScroll_ = pending;
    scrollToDay(calendar_.startOfDay(selectedDate), std::nullopt);
    post_([this, pending] { complete(pending); });
    if (highlightedID) scrollToRow(*highlightedID, std::nullopt);
}

void AgendaScrollCoordinator::scrollRequestChanged(const std::optional<AgendaScrollRequest>& request) {
    if (!request) return;
    post_([this, request = *request] { perform(request); });
}

void AgendaScrollCoordinator::highlightChanged(const std::optional<QString>& rowID) {
    if (!rowID) return;
    scrollToRow(*rowID, Motion::resolve(Motion::quick(), reduceMotion_));
}

void AgendaScrollCoordinator::phaseChanged(AgendaScrollPhase phase) {
    phase_ = phase;
    if (phase == AgendaScrollPhase::idle && endsWhenIdle_) {
        const AgendaScrollRequest request = *endsWhenIdle_;
        endsWhenIdle_.reset();
        complete(request);
    }
}

void AgendaScrollCoordinator::layoutChanged(const AgendaScrollLayout& layout) {
    layout_ = layout;
    topDay_.reset();
    for (const AgendaScrollLayout::Section& section : layout.sections) {
        if (section.top <= layout.viewportTop && layout.viewportTop < section.top + section.height) {
            topDay_ = section.day;
            break;
        }
    }
    const QList<QDateTime> days = AgendaScroll::visibleDays(layout);
    if (lastVisibleDays_ == days) return;
    lastVisibleDays_ = days;
    visibleDaysChanged(days);
}

void AgendaScrollCoordinator::visibleDaysChanged(const QList<QDateTime>& days) {
    if (isProgrammaticScroll_) return;
    if (phase_ == AgendaScrollPhase::animating) return;
    if (days.isEmpty()) return;
    emit didScroll(*std::min_element(days.begin(), days.end()));
}

void AgendaScrollCoordinator::reportPhase(int phase) {
    if (phase < int(AgendaScrollPhase::idle) || phase > int(AgendaScrollPhase::animating)) return;
    phaseChanged(AgendaScrollPhase(phase));
}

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
            const double sectionBottom = std::max(section->top + section->height, bottom);
            section->top = std::min(section->top, top);
            section->height = sectionBottom - section->top;
        }
        if (!rowID.isEmpty()) rows.append({rowID, top, bottom - top});
    }
    // Delegates come in creation order, not list order.
    std::sort(layout.sections.begin(), layout.sections.end(),
              [](const auto& a, const auto& b) { return a.top < b.top; });
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
    layout.rows = rows;
    layoutChanged(layout);
}

void AgendaScrollCoordinator::animationFinished(int ticket) {
    const auto found = animating_.constFind(ticket);
    if (found == animating_.constEnd()) return;
    const AgendaScrollRequest request = *found;
    animating_.erase(found);
    animationEnded(request);
}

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

void AgendaScrollCoordinator::animationEnded(const AgendaScrollRequest& request) {
    if (phase_ == AgendaScrollPhase::idle) {
        complete(request);
    } else {
        endsWhenIdle_ = request;
    }
}

void AgendaScrollCoordinator::perform(const AgendaScrollRequest& request) {
    isProgrammaticScroll_ = true;
    currentScroll_ = request;
    const QDateTime day = calendar_.startOfDay(request.target);
    if (request.animated) {
        const std::optional<int> ticket = scrollToDay(day, Motion::resolve(Motion::gentle(), reduceMotion_));
        if (ticket) {
            animating_.insert(*ticket, request);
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

std::optional<int> AgendaScrollCoordinator::scrollToDay(const QDateTime& day,
                                                        const std::optional<MotionAnimation>& animation) {
    topDay_ = day;
    for (const AgendaScrollLayout::Section& section : layout_.sections) {
        if (section.day == day) return issue(AgendaScroll::clampedTop(layout_, section.top), animation);
    }
    emit positionAtDay(day, 0);
    return std::nullopt;
}

void AgendaScrollCoordinator::scrollToRow(const QString& rowID, const std::optional<MotionAnimation>& animation) {
    for (const AgendaScrollLayout::Row& row : layout_.rows) {
        if (row.id != rowID) continue;
        const std::optional<double> y =
            AgendaScroll::leastMovement(layout_.viewportTop, layout_.viewportHeight, row.top, row.height);
        if (y) issue(AgendaScroll::clampedTop(layout_, *y), animation);
        return;
    }
}

void AgendaScrollCoordinator::complete(const std::optional<AgendaScrollRequest>& request) {
    if (request != currentScroll_) return;
    isProgrammaticScroll_ = false;
    if (request) emit finished(*request);
}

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
