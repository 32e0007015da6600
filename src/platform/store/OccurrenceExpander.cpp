#include "platform/store/OccurrenceExpander.h"

#include "platform/log/Log.h"
#include "platform/store/EventStorePrivate.h"
#include "platform/store/SimpleRecurrence.h"
#include "platform/store/StoreZones.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <unordered_set>

namespace quillet::store {

namespace {

constexpr qint64 kDayMs = 86400000;

struct Interval {
    qint64 start;
    qint64 end;  // as reported: all-day events end one second before midnight
};

// Converts the wall times of one series to instants. Consecutive instances
// mostly share the UTC offset: when an instance lies more than a day away
// from any offset change of its zone, the offset of the previous instance
// holds and libical is not asked (its zone lookups are serialised across
// threads). Near a change, and for zones whose changes are unknown, libical
// converts.
class WallClock {
public:
    WallClock(const ParsedEvent& ev, StoreZones& zones)
        : zones_(zones),
          zone_(ev.dtstart.is_date || !ev.dtstart.zone ? zones.localResolved() : ev.startZone) {}

    qint64 toMs(const icaltimetype& t) {
        icaltimetype wall = t;
        wall.zone = nullptr;
        if (wall.is_date) {
            wall.is_date = 0;
            wall.hour = wall.minute = wall.second = 0;
        }
        const qint64 wallMs = qint64(icaltime_as_timet(wall)) * 1000;
        if (known_ && zone_ && zone_->knowsTransitions) {
            const qint64 guess = wallMs - offset_;
            if (guess >= lo_ && guess <= hi_) return guess;
        }
        const qint64 exact = icalToMs(t, zones_);
        offset_ = wallMs - exact;
        known_ = true;
        if (zone_ && zone_->knowsTransitions) {
            constexpr qint64 day = 86400000;
            const auto& tr = zone_->transitions;
            const auto next = std::upper_bound(tr.begin(), tr.end(), exact);
            lo_ = next == tr.begin() ? std::numeric_limits<qint64>::min() / 2 : *(next - 1) + day;
            hi_ = next == tr.end() ? std::numeric_limits<qint64>::max() / 2 : *next - day;
        }
        return exact;
    }

    // A zoned wall time inside a gap of its zone (02:30 on the day clocks go
    // forward), moved past the gap by the gap's length, as libical's
    // iterator moves its instances there; other times as they are.
    icaltimetype outOfGap(icaltimetype t) {
        if (!t.zone || t.is_date) return t;
        if (known_ && zone_ && zone_->knowsTransitions) {
            icaltimetype wall = t;
            wall.zone = nullptr;
            const qint64 guess = qint64(icaltime_as_timet(wall)) * 1000 - offset_;
            if (guess >= lo_ && guess <= hi_) return t;  // a day or more from any change
        }
        const qint64 ms = toMs(t);
        icaltimetype back = icaltime_from_timet_with_zone(time_t(ms / 1000), 0, const_cast<icaltimezone*>(t.zone));
        back.zone = nullptr;
        icaltimetype wall = t;
        wall.zone = nullptr;
        const qint64 skipped = qint64(icaltime_as_timet(wall)) - qint64(icaltime_as_timet(back));
        if (skipped > 0 && skipped < 86400) icaltime_adjust(&t, 0, 0, 0, int(skipped));
        return t;
    }

private:
    StoreZones& zones_;
    const ResolvedZone* zone_;
    bool known_ = false;
    qint64 offset_ = 0;
    qint64 lo_ = 0;
    qint64 hi_ = -1;
};

// Start and reported end of an occurrence that begins at `t` (in the
// series' zone and value type).
Interval spanOf(const ParsedEvent& ev, const icaltimetype& t, qint64 durationMs, WallClock& clock) {
    const qint64 start = clock.toMs(t);
    if (ev.body->allDay) {
        icaltimetype last = t;
        icaltime_adjust(&last, ev.days, 0, 0, 0);
        return {start, clock.toMs(last) - 1000};
    }
    return {start, start + (durationMs >= 0 ? durationMs : ev.durationMs)};
}

Interval spanOf(const ParsedEvent& ev, const icaltimetype& t, StoreZones& zones) {
    WallClock clock(ev, zones);
    return spanOf(ev, t, -1, clock);
}

bool overlaps(const Interval& s, qint64 ws, qint64 we) {
    if (s.start >= we) return false;
    if (s.end > ws) return true;
    return s.end <= s.start && s.start >= ws;
}

StoreEvent makeEvent(const ParsedEvent& ev, const Interval& s, qint64 occurrenceMs) {
    return StoreEvent(ev.body, StoreEvent::Occurrence{QDateTime::fromMSecsSinceEpoch(s.start, Qt::UTC),
                                                      QDateTime::fromMSecsSinceEpoch(s.end, Qt::UTC),
                                                      QDateTime::fromMSecsSinceEpoch(occurrenceMs, Qt::UTC)});
}

struct Produced {
    qint64 start;
    qint64 occurrence;
    StoreEvent event;
};

void expandSeries(const ParsedEvent& master, const std::vector<const ParsedEvent*>& overrides, qint64 ws,
                  qint64 we, StoreZones& zones, std::vector<Produced>& out, int maxPerSeries,
                  const QString& fileName, RuleExpansion rules) {
    std::unordered_set<qint64> excluded;
    QSet<QDate> excludedDates;  // DATE exceptions of a timed series
    for (const icaltimetype& x : master.exdates) {
        if (x.is_date && !master.dtstart.is_date)
            excludedDates.insert(QDate(x.year, x.month, x.day));
        else
            excluded.insert(icalToMs(x, zones));
    }
    for (const ParsedEvent* o : overrides) excluded.insert(o->recurrenceIdMs);

    WallClock clock(master, zones);
    std::unordered_set<qint64> seen;
    auto consider = [&](const icaltimetype& t, qint64 durationMs) {
        const Interval s = spanOf(master, t, durationMs, clock);
        if (!seen.insert(s.start).second) return;
        if (excluded.count(s.start)) return;
        if (!excludedDates.isEmpty() &&
            excludedDates.contains(QDateTime::fromMSecsSinceEpoch(s.start, Qt::UTC).toLocalTime().date()))
            return;
        if (overlaps(s, ws, we)) out.push_back({s.start, s.start, makeEvent(master, s, s.start)});
    };

    // DTSTART is always the first instance, whether or not the rule
    // produces it.
    consider(master.dtstart, -1);

    const qint64 longest = master.body->allDay ? qint64(master.days) * kDayMs : master.durationMs;
    const qint64 lowerMs = ws - longest - kDayMs;
    for (const QByteArray& text : master.rrules) {
        struct icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
        icalerror_clear_errno();
        if (rule.freq == ICAL_NO_RECURRENCE) continue;
        std::optional<SimpleRecurrence> simple;
        if (rules == RuleExpansion::Fast) simple = SimpleRecurrence::of(rule, master.dtstart);
        icalrecur_iterator* it = simple ? nullptr : icalrecur_iterator_new(rule, master.dtstart);
        if (rule.rscale) free(rule.rscale);
        if (!simple && !it) {
            icalerror_clear_errno();
            continue;
        }
        if (rule.count == 0 && lowerMs > master.startMs) {
            // Jump close to the window instead of walking from DTSTART.
            icaltimezone* zone = master.dtstart.zone ? const_cast<icaltimezone*>(master.dtstart.zone)
                                                     : zones.localZone();
            icaltimetype from = icaltime_from_timet_with_zone(time_t(lowerMs / 1000), master.dtstart.is_date, zone);
            if (!master.dtstart.zone) from.zone = nullptr;
            if (simple)
                simple->skipTo(from);
            else
                icalrecur_iterator_set_start(it, from);
        }
        auto next = [&] { return simple ? simple->next() : icalrecur_iterator_next(it); };
        int produced = 0;
        for (icaltimetype t = next(); !icaltime_is_null_time(t); t = next()) {
            t.zone = master.dtstart.zone;
            t.is_date = master.dtstart.is_date;
            if (simple) t = clock.outOfGap(t);
            if (clock.toMs(t) >= we) break;
            consider(t, -1);
            if (++produced >= maxPerSeries) {
                EventStorePrivate::logger().notice("Stopped expanding a repetition of %s after %d instances",
                                                   fileName, produced);
                break;
            }
        }
        if (it) icalrecur_iterator_free(it);
        icalerror_clear_errno();
    }
    for (const ParsedEvent::RDate& r : master.rdates) {
        icaltimetype t = r.start;
        if (master.dtstart.is_date) t.is_date = 1;
        consider(t, r.durationMs);
    }
}

}  // namespace

void expandOccurrences(const ParsedFile& file, qint64 ws, qint64 we, StoreZones& zones, std::vector<StoreEvent>& out,
                       int maxPerSeries, RuleExpansion rules) {
    if (file.status != ParsedFile::Status::Ok || file.events.empty()) return;
    std::vector<Produced> produced;
    for (const ParsedEvent& ev : file.events) {
        if (ev.isOverride) {
            const Interval s = spanOf(ev, ev.dtstart, zones);
            if (overlaps(s, ws, we)) produced.push_back({s.start, ev.recurrenceIdMs, makeEvent(ev, s, ev.recurrenceIdMs)});
            continue;
        }
        std::vector<const ParsedEvent*> overrides;
        for (const ParsedEvent& o : file.events)
            if (o.isOverride && o.body->location.uid == ev.body->location.uid) overrides.push_back(&o);
        if (ev.rrules.empty() && ev.rdates.empty() && ev.exdates.empty()) {
            const Interval s = spanOf(ev, ev.dtstart, zones);
            bool replaced = false;
            for (const ParsedEvent* o : overrides) replaced |= o->recurrenceIdMs == s.start;
            if (!replaced && overlaps(s, ws, we)) produced.push_back({s.start, s.start, makeEvent(ev, s, s.start)});
            continue;
        }
        expandSeries(ev, overrides, ws, we, zones, produced, maxPerSeries, file.fileName, rules);
    }
    std::stable_sort(produced.begin(), produced.end(), [](const Produced& a, const Produced& b) {
        return a.start != b.start ? a.start < b.start : a.occurrence < b.occurrence;
    });
    out.reserve(out.size() + produced.size());
    for (Produced& p : produced) out.push_back(std::move(p.event));
}

std::optional<StoreEvent> firstOccurrence(const ParsedFile& file, const QString& uid, StoreZones& zones) {
    // All-day ends and floating times are computed in the user's zone.
    const ParsedEvent* earliestOverride = nullptr;
    for (const ParsedEvent& ev : file.events) {
        if (ev.body->location.uid != uid) continue;
        if (!ev.isOverride) {
            const Interval s = spanOf(ev, ev.dtstart, zones);
            return makeEvent(ev, s, s.start);
        }
        if (!earliestOverride || ev.startMs < earliestOverride->startMs) earliestOverride = &ev;
    }
    if (!earliestOverride) return std::nullopt;
    const Interval s = spanOf(*earliestOverride, earliestOverride->dtstart, zones);
    return makeEvent(*earliestOverride, s, earliestOverride->recurrenceIdMs);
}

}  // namespace quillet::store
