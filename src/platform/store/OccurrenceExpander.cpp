#include "platform/store/OccurrenceExpander.h"

#include "platform/log/Log.h"
#include "platform/store/EventStorePrivate.h"
#include "platform/store/OccurrenceLimit.h"
#include "platform/store/SimpleRecurrence.h"
#include "platform/store/StepRecurrence.h"
#include "platform/store/StoreZones.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <mutex>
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

    // The wall time of the instant `ms` in the zone and value type of
    // `like` (a floating time in the user's zone), to the second.
    icaltimetype wallAt(qint64 ms, const icaltimetype& like) {
        const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        icaltimetype wall;
        if (known_ && zone_ && zone_->knowsTransitions && ms >= lo_ && ms <= hi_) {
            // A day or more from any change: the offset of the last instance.
            const qint64 offsetSeconds = offset_ >= 0 ? offset_ / 1000 : -((-offset_ + 999) / 1000);
            wall = icaltime_from_timet_with_zone(time_t(seconds + offsetSeconds), 0, nullptr);
        } else {
            icaltimezone* zone = like.zone ? const_cast<icaltimezone*>(like.zone) : zones_.localZone();
            wall = icaltime_from_timet_with_zone(time_t(seconds), 0, zone);
        }
        wall.zone = like.zone;
        wall.is_date = like.is_date;
        if (like.is_date) wall.hour = wall.minute = wall.second = 0;
        return wall;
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

// Whether this is the first cut of the series `key` in this process: a
// series is read again at every change and every new window, and its cut
// is told once.
bool firstCutOf(const QString& key) {
    static std::mutex mutex;
    static QSet<QString> told;
    std::lock_guard lock(mutex);
    if (told.contains(key)) return false;
    told.insert(key);
    return true;
}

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
    const ResolvedZone* local = zones.localResolved();
    OccurrenceLimit limit(master.startMs, local ? local->qt : QTimeZone::systemTimeZone());
    std::unordered_set<qint64> seen;
    enum class Taken { kept, left, sameMinute, dayFull };
    // `fromRule`: an instance of the rule being walked (the minute limit
    // applies to rules only: DTSTART and RDATEs are listed one by one).
    auto consider = [&](const Interval& s, bool fromRule) {
        if (!seen.insert(s.start).second) return Taken::left;
        if (fromRule && !limit.takesMinute(s.start)) return Taken::sameMinute;
        if (excluded.count(s.start)) return Taken::left;
        if (!excludedDates.isEmpty() &&
            excludedDates.contains(QDateTime::fromMSecsSinceEpoch(s.start, Qt::UTC).toLocalTime().date()))
            return Taken::left;
        if (!limit.takesDay(s.start)) return Taken::dayFull;
        if (overlaps(s, ws, we)) out.push_back({s.start, s.start, makeEvent(master, s, s.start)});
        return Taken::kept;
    };

    // DTSTART is always the first instance, whether or not the rule
    // produces it.
    consider(spanOf(master, master.dtstart, -1, clock), false);

    const qint64 longest = master.body->allDay ? qint64(master.days) * kDayMs : master.durationMs;
    const qint64 lowerMs = ws - longest - kDayMs;
    for (const QByteArray& text : master.rrules) {
        struct icalrecurrencetype rule = icalrecurrencetype_from_string(text.constData());
        icalerror_clear_errno();
        if (rule.freq == ICAL_NO_RECURRENCE) continue;
        std::optional<StepRecurrence> stepped;
        std::optional<SimpleRecurrence> simple;
        if (rules == RuleExpansion::Fast) {
            stepped = StepRecurrence::of(rule, master.dtstart, master.startMs, zones);
            if (!stepped) simple = SimpleRecurrence::of(rule, master.dtstart);
        }
        icalrecur_iterator* it = stepped || simple ? nullptr : icalrecur_iterator_new(rule, master.dtstart);
        if (rule.rscale) free(rule.rscale);
        if (!stepped && !simple && !it) {
            icalerror_clear_errno();
            continue;
        }
        limit.startRule();
        if (stepped) {
            // Jump close to the window, to the start of a day (where the
            // count of a day's occurrences begins), and past what the limit
            // leaves out rather than through it.
            if (lowerMs > master.startMs) stepped->skipTo(limit.dayStart(lowerMs));
            for (std::optional<qint64> ms = stepped->next(); ms && *ms < we; ms = stepped->next()) {
                if (consider({*ms, *ms + master.durationMs}, true) == Taken::dayFull)
                    stepped->skipTo(limit.nextDay(*ms));
                else if (stepped->stepMs() < OccurrenceLimit::kMinuteMs && stepped->skipTo(limit.nextMinute(*ms)) > 0)
                    limit.noteCut();
            }
            continue;
        }
        if (rule.count == 0 && lowerMs > master.startMs) {
            // Jump close to the window instead of walking from DTSTART.
            const icaltimetype from = clock.wallAt(limit.dayStart(lowerMs), master.dtstart);
            if (simple)
                simple->skipTo(from);
            else
                icalrecur_iterator_set_start(it, from);
        }
        auto next = [&] { return simple ? simple->next() : icalrecur_iterator_next(it); };
        int walked = 0;
        for (icaltimetype t = next(); !icaltime_is_null_time(t); t = next()) {
            t.zone = master.dtstart.zone;
            t.is_date = master.dtstart.is_date;
            if (simple) t = clock.outOfGap(t);
            const Interval s = spanOf(master, t, -1, clock);
            if (s.start >= we) break;
            consider(s, true);
            // The rules SimpleRecurrence takes give one instance a day at
            // most; libical's may give any number.
            if (it && ++walked >= maxPerSeries) {
                EventStorePrivate::logger().notice("Stopped expanding a repetition of %s after %d instances",
                                                   fileName, walked);
                break;
            }
        }
        if (it) icalrecur_iterator_free(it);
        icalerror_clear_errno();
    }
    for (const ParsedEvent::RDate& r : master.rdates) {
        icaltimetype t = r.start;
        if (master.dtstart.is_date) t.is_date = 1;
        consider(spanOf(master, t, r.durationMs, clock), false);
    }

    if (limit.isCut()) {
        const ItemLocation& where = master.body->location;
        if (firstCutOf(where.collectionId + QLatin1Char('/') + fileName + QLatin1Char('/') + where.uid)) {
            EventStorePrivate::logger().notice(
                "The repetition of %s is read with at most one occurrence a minute and %d a day", fileName,
                OccurrenceLimit::kMostPerDay);
        }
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
