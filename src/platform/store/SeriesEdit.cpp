/*
 * Edits one item of an iCalendar document in place. findItem gathers pointers to the master and
 * overrides of a UID, and SeriesEdit rewrites their lines, reading and writing times through
 * ZoneResolver so that each keeps a fitting form. To divide a series, splitOff must run before
 * endBefore: it copies the document and reads the rule as it stands, while endBefore replaces
 * COUNT by UNTIL and drops the later overrides. Methods that remove overrides from the calendar
 * also take their pointers out of item_.
 */
#include "platform/store/SeriesEdit.h"

#include <libical/ical.h>

#include <cstdlib>
#include <functional>

#include "platform/store/IcsWrite.h"

namespace quillet::store {
namespace {

// Enough for a minutely rule over years; a rule that produces more before
// the date looked for is treated as having no such instance.
constexpr int kMaxInstances = 500'000;

QString uidOf(const IcsComponent& c) { return unescapeText(c.value("UID").trimmed()); }

// Reads one value of a list line, PERIOD values by their start.
std::optional<TimeValue> readPart(ZoneResolver& zones, const ContentLine& line, const QByteArray& part) {
    // The copy keeps the line's other parameters, so a TZID still applies to the single value.
    // VALUE=PERIOD goes because only the start is passed on: 20240101T090000Z/PT1H is read as
    // 20240101T090000Z.
    ContentLine single = line;
    const auto valueType = line.param("VALUE");
    if (valueType && valueType->toUpper() == "PERIOD") single.removeParam("VALUE");
    const qsizetype slash = part.indexOf('/');
    single.value = slash < 0 ? part : part.left(slash);
    return zones.read(single);
}

// Keeps the values of every `name` line for which `keep` is true; a line
// left without values goes.
void filterTimes(IcsComponent& c, const QByteArray& name, ZoneResolver& zones,
                 const std::function<bool(const QDateTime&)>& keep) {
    c.rewrite(name, [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        QByteArrayList kept;
        const QByteArrayList parts = line.value.split(',');
        for (const QByteArray& part : parts) {
            const auto v = readPart(zones, line, part);
            // A value that cannot be read is kept: it is not ours to drop.
            if (!v || keep(v->instant)) kept.append(part);
        }
        if (kept.isEmpty()) return std::nullopt;
        if (kept.size() != parts.size()) {
            line.value = kept.join(',');
            changed = true;
        }
        return line;
    });
}

// RRULE parts as written ("FREQ=WEEKLY", "COUNT=3", ...).
QByteArray rulePart(const QByteArray& rule, const QByteArray& key) {
    // The first match counts and `key` must be in capitals: "FREQ=DAILY;count= 3" gives "3" for
    // COUNT. A missing part and an empty one both give an empty result.
    for (const QByteArray& part : rule.split(';')) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0 && part.left(eq).trimmed().toUpper() == key) return part.mid(eq + 1).trimmed();
    }
    return {};
}

// Replaces (or removes, with an empty value) the parts `keys`, putting
// `key=value` where the first of them stood, or at the end.
QByteArray withRulePart(const QByteArray& rule, std::initializer_list<QByteArray> keys, const QByteArray& key,
                        const QByteArray& value) {
    QByteArrayList out;
    bool placed = false;
    for (const QByteArray& part : rule.split(';')) {
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = eq > 0 ? part.left(eq).trimmed().toUpper() : QByteArray();
        if (std::find(keys.begin(), keys.end(), name) != keys.end()) {
            if (!placed && !value.isEmpty()) out.append(key + '=' + value);
            // Set even when nothing was written, so that further matches just fall away. With the
            // keys COUNT and UNTIL, "FREQ=DAILY;COUNT=5;INTERVAL=2" becomes
            // "FREQ=DAILY;UNTIL=...;INTERVAL=2".
            placed = true;
            continue;
        }
        out.append(part);
    }
    if (!placed && !value.isEmpty()) out.append(key + '=' + value);
    return out.join(';');
}

// Clock time as a number of seconds, with the zone dropped so that differences ignore clock
// changes: from 09:00 to 09:00 the next day is always 86,400, even when the night between was an
// hour shorter.
qint64 wallSeconds(ZoneResolver& zones, const TimeValue& v) {
    icaltimetype t = zones.toIcal(v.instant, v.form);
    t.zone = nullptr;
    t.is_date = 0;
    return qint64(icaltime_as_timet(t));
}

// `v` moved by the wall-clock distance from `from` to `to`, in form `target`.
QDateTime shifted(ZoneResolver& zones, const TimeValue& v, const TimeValue& from, const TimeValue& to,
                  const TimeForm& target) {
    // For a start moved from Monday 09:00 to Tuesday 10:30 the distance is 25.5 hours, so a value
    // at 09:00 on the 15th becomes 10:30 on the 16th.
    const qint64 wall = wallSeconds(zones, v) + (wallSeconds(zones, to) - wallSeconds(zones, from));
    icaltimetype t = icaltime_from_timet_with_zone(time_t(wall), target.isDate() ? 1 : 0, nullptr);
    return zones.fromIcal(t, target);
}

// Calls `f` with every instance of `rule` from `start` on (the start itself
// first, as it always counts), until `f` returns false.
void forEachInstance(ZoneResolver& zones, const QByteArray& rule, const TimeValue& start,
                     const std::function<bool(const QDateTime& instant, int index)>& f) {
    // The start has index 0 whether or not the rule itself would produce it. A rule that cannot be
    // parsed therefore still gives this one instance.
    if (!f(start.instant, 0)) return;
    icalerror_clear_errno();
    icalrecurrencetype rec = icalrecurrencetype_from_string(rule.constData());
    if (rec.freq == ICAL_NO_RECURRENCE) {
        icalerror_clear_errno();
        return;
    }
    icaltimetype dtstart = zones.toIcal(start.instant, start.form);
    icalrecur_iterator* it = icalrecur_iterator_new(rec, dtstart);
    if (!it) {
        if (rec.rscale) std::free(rec.rscale);
        icalerror_clear_errno();
        return;
    }
    int index = 1;
    for (int n = 0; n < kMaxInstances; ++n) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t)) break;
        const QDateTime instant = zones.fromIcal(t, start.form);
        // The iterator normally gives DTSTART as well. Skipping it here keeps the start from being
        // reported twice and the indexes without gaps.
        if (instant == start.instant) continue;
        if (!f(instant, index++)) break;
    }
    icalrecur_iterator_free(it);
    // The iterator refers to the rule's calendar name while it lives.
    if (rec.rscale) std::free(rec.rscale);
}

QByteArray utcText(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); }

// An UNTIL value read as a time value.
std::optional<TimeValue> readUntil(ZoneResolver& zones, const QByteArray& until) {
    // The line has no parameters, so the form follows from the text of the value alone.
    return zones.read(ContentLine{"UNTIL", {}, until});
}

}  // namespace

ItemComponents findItem(IcsDocument& doc, const QByteArray& kind, const QString& uid) {
    ItemComponents item;
    for (IcsComponent* cal : doc.calendars()) {
        for (IcsComponent* c : cal->components(kind)) {
            if (uidOf(*c) != uid) continue;
            if (c->has("RECURRENCE-ID")) {
                item.overrides.push_back(c);
                if (!item.calendar) item.calendar = cal;
            } else if (!item.master) {
                item.master = c;
                // Replaces a calendar taken from an override met earlier: overrideFor adds new
                // components to the calendar that holds the master. Without a master, the calendar
                // of the first override remains.
                item.calendar = cal;
            }
        }
    }
    return item;
}

bool holdsOtherItems(IcsDocument& doc, const QString& uid) {
    for (IcsComponent* cal : doc.calendars()) {
        for (IcsComponent* c : cal->components()) {
            // Zone definitions carry no UID and only serve the items, so they do not count as
            // another item.
            if (c->name() != "VTIMEZONE" && uidOf(*c) != uid) return true;
        }
    }
    return false;
}

void removeItem(IcsDocument& doc, const QString& uid) {
    for (IcsComponent* cal : doc.calendars()) {
        // Zone definitions stay, as other items may refer to them. The kind is not compared, so
        // any other component directly in the calendar goes when it has this UID.
        cal->removeComponents([&](const IcsComponent& c) { return c.name() != "VTIMEZONE" && uidOf(c) == uid; });
    }
}

SeriesEdit::SeriesEdit(ItemComponents item, ZoneResolver& zones) : item_(std::move(item)), zones_(zones) {}

bool SeriesEdit::repeats() const { return item_.master && (item_.master->has("RRULE") || item_.master->has("RDATE")); }

std::optional<TimeValue> SeriesEdit::start() const {
    if (!item_.master) return std::nullopt;
    const auto line = item_.master->line("DTSTART");
    return line ? zones_.read(*line) : std::nullopt;
}

bool SeriesEdit::isFirstOccurrence(const QDateTime& occurrenceDate) const {
    const auto s = start();
    // Compares instants, so the same moment expressed in another zone also matches.
    return s && s->instant == occurrenceDate;
}

IcsComponent* SeriesEdit::overrideAt(const QDateTime& occurrenceDate) const {
    for (IcsComponent* c : item_.overrides) {
        const auto line = c->line("RECURRENCE-ID");
        if (!line) continue;
        // Matches the date the override replaces, not its own start: an occurrence moved from the
        // 10th to the 12th is still found under the 10th.
        if (const auto v = zones_.read(*line); v && v->instant == occurrenceDate) return c;
    }
    return nullptr;
}

std::optional<SeriesEdit::Duration> SeriesEdit::duration() const {
    const auto s = start();
    if (!s) return std::nullopt;
    if (const auto endLine = item_.master->line("DTEND")) {
        const auto e = zones_.read(*endLine);
        if (!e) return std::nullopt;
        // DTEND is exclusive for dates: from the 10th to the 12th is 2 days. An end on or before
        // the start still gives one day, and for timed items below such an end gives zero seconds.
        if (s->form.isDate()) return Duration{true, std::max<qint64>(1, s->date.daysTo(e->date)), false};
        return Duration{false, std::max<qint64>(0, s->instant.secsTo(e->instant)), false};
    }
    // Without DTEND the default is one day for a date and zero seconds for a time. The last field
    // tells setTimesAt that a DURATION line carries the length.
    return Duration{s->form.isDate(), s->form.isDate() ? 1 : 0, item_.master->has("DURATION")};
}

void SeriesEdit::setTimesAt(IcsComponent& component, const QDateTime& occurrenceDate) const {
    // Both are read before DTSTART changes: `component` may be the master.
    const auto s = start();
    const auto d = duration();
    if (!s) return;
    // `component` must have a DTSTART of its own; it is the master or a copy of it.
    ContentLine startLine = *component.line("DTSTART");
    zones_.assign(startLine, occurrenceDate, s->form);
    component.setLine(startLine);
    // A DURATION is relative to the start, so it stays correct when only DTSTART moves.
    if (!d || d->fromDuration || !component.has("DTEND")) return;
    ContentLine endLine = *component.line("DTEND");
    if (d->days) {
        // Counted in calendar days, not seconds, so a clock change in between cannot shift the
        // end: an occurrence on 10 March lasting 2 days gets the end 12 March.
        zones_.assignDate(endLine, occurrenceDate.toTimeZone(zones_.localZone()).date().addDays(d->amount));
    } else {
        // The end keeps its own form, since it may be written in a different zone from the start.
        const auto e = zones_.read(endLine);
        zones_.assign(endLine, occurrenceDate.addSecs(d->amount), e ? e->form : s->form);
    }
    component.setLine(endLine);
}

IcsComponent& SeriesEdit::overrideFor(const QDateTime& occurrenceDate) {
    // An existing override is returned as it stands, with whatever was changed in it before. Past
    // this point a master with a readable DTSTART is required, as the new override is built from
    // it.
    if (IcsComponent* existing = overrideAt(occurrenceDate)) return *existing;
    IcsComponent copy = *item_.master;
    // An override stands for a single occurrence; with these lines copied it would describe a
    // series of its own.
    for (const QByteArray name : {"RRULE", "RDATE", "EXDATE", "EXRULE"}) copy.remove(name);
    ContentLine rid{"RECURRENCE-ID", {}, {}};
    zones_.assign(rid, occurrenceDate, start()->form);
    copy.setLine(rid);
    setTimesAt(copy, occurrenceDate);
    // Right after the item's last component, so that the file keeps its
    // series together.
    const IcsComponent* last = item_.master;
    for (IcsComponent* c : item_.calendar->components()) {
        if (c == item_.master || std::find(item_.overrides.begin(), item_.overrides.end(), c) != item_.overrides.end()) {
            last = c;
        }
    }
    IcsComponent& added = item_.calendar->addComponentAfter(last, std::move(copy));
    // Recorded so that a second call for the same date finds this override instead of adding
    // another.
    item_.overrides.push_back(&added);
    return added;
}

void SeriesEdit::exclude(const QDateTime& occurrenceDate) {
    if (item_.master) {
        // The EXDATE takes the form of DTSTART so that it names the instance in the same terms as
        // the rule. In a file that holds only overrides there is no rule to except from, and
        // removing the component is enough.
        ContentLine exdate{"EXDATE", {}, {}};
        zones_.assign(exdate, occurrenceDate, start()->form);
        item_.master->addLine(exdate);
    }
    if (IcsComponent* o = overrideAt(occurrenceDate)) {
        // Compared by address, so just this override goes. Its pointer is then erased from the
        // list, as it no longer points to a component.
        item_.calendar->removeComponents([o](const IcsComponent& c) { return &c == o; });
        std::erase(item_.overrides, o);
    }
}

void SeriesEdit::endBefore(const QDateTime& occurrenceDate) {
    const auto s = start();
    if (!s) return;
    QByteArray until;
    QDateTime untilInstant;
    if (s->form.isDate()) {
        // UNTIL is inclusive, so the last day allowed is the one before: cutting at 10 March gives
        // 9 March. For timed series one second less does the same, 09:00:00 giving 08:59:59.
        const QDate last = occurrenceDate.toTimeZone(zones_.localZone()).date().addDays(-1);
        until = zones_.formatDate(last);
        untilInstant = QDateTime(last, QTime(0, 0), zones_.localZone());
    } else {
        untilInstant = occurrenceDate.addSecs(-1);
        // iCalendar wants a floating UNTIL for a floating start and a UTC one for a start with a
        // zone.
        until = s->form.kind == TimeForm::Kind::Floating ? zones_.format(untilInstant, TimeForm::floating())
                                                          : utcText(untilInstant);
    }
    item_.master->rewrite("RRULE", [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        const QByteArray existing = rulePart(line.value, "UNTIL");
        if (!existing.isEmpty()) {
            // An earlier end stays: the series is never made longer.
            if (const auto v = readUntil(zones_, existing); v && v->instant <= untilInstant && !line.value.contains("COUNT")) {
                return line;
            }
        }
        // COUNT goes as well, since a rule may hold only one of the two. Cut at 10 March, an UNTIL
        // of 20 March is replaced, while one of 5 March was kept above.
        line.value = withRulePart(line.value, {"COUNT", "UNTIL"}, "UNTIL", until);
        changed = true;
        return line;
    });
    const auto before = [&](const QDateTime& t) { return t < occurrenceDate; };
    filterTimes(*item_.master, "RDATE", zones_, before);
    filterTimes(*item_.master, "EXDATE", zones_, before);
    // Collected before anything is removed, because reading RECURRENCE-ID needs the components
    // alive. The steps below compare addresses only. An override whose date cannot be read stays.
    std::vector<IcsComponent*> later;
    for (IcsComponent* o : item_.overrides) {
        const auto line = o->line("RECURRENCE-ID");
        const auto v = line ? zones_.read(*line) : std::nullopt;
        if (v && v->instant >= occurrenceDate) later.push_back(o);
    }
    item_.calendar->removeComponents(
        [&](const IcsComponent& c) { return std::find(later.begin(), later.end(), &c) != later.end(); });
    std::erase_if(item_.overrides,
                  [&](IcsComponent* o) { return std::find(later.begin(), later.end(), o) != later.end(); });
}

void SeriesEdit::dropRepetition() {
    if (item_.master) {
        for (const QByteArray name : {"RRULE", "RDATE", "EXDATE", "EXRULE"}) item_.master->remove(name);
    }
    // The calendar drops the components first, then the list is cleared so that no pointer to them
    // is left.
    const auto overrides = item_.overrides;
    item_.calendar->removeComponents([&](const IcsComponent& c) {
        return std::find(overrides.begin(), overrides.end(), &c) != overrides.end();
    });
    item_.overrides.clear();
}

void SeriesEdit::followStart(const TimeValue& oldStart, bool untilFollows) {
    const auto now = start();
    // Expects DTSTART to be changed already, with `oldStart` read before that. The form is
    // compared too: a start at the same instant but in another zone still needs its dependent
    // lines rewritten.
    if (!now || (now->instant == oldStart.instant && now->form == oldStart.form)) return;
    const TimeForm form = now->form;
    for (IcsComponent* o : item_.overrides) {
        auto line = o->line("RECURRENCE-ID");
        const auto v = line ? zones_.read(*line) : std::nullopt;
        if (!v) continue;
        // Only the date that ties the override to its instance moves; the override's own DTSTART
        // and DTEND stay as they were.
        zones_.assign(*line, shifted(zones_, *v, oldStart, *now, form), form);
        o->setLine(*line);
    }
    item_.master->rewrite("EXDATE", [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        QByteArrayList values;
        for (const TimeValue& v : zones_.readAll(line)) values.append(zones_.format(shifted(zones_, v, oldStart, *now, form), form));
        // Nothing on the line could be read, so it is left alone rather than emptied.
        if (values.isEmpty()) return line;
        // The old parameters described the old form. A TZID left on a line that now holds dates
        // would contradict its values, so both go and only what the new form needs is set again.
        line.removeParam("VALUE");
        line.removeParam("TZID");
        if (form.isDate()) line.setParam("VALUE", "DATE");
        if (form.kind == TimeForm::Kind::Zoned) line.setParam("TZID", form.tzid);
        line.value = values.join(',');
        changed = true;
        return line;
    });
    if (!untilFollows) return;
    item_.master->rewrite("RRULE", [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        const QByteArray until = rulePart(line.value, "UNTIL");
        const auto v = until.isEmpty() ? std::nullopt : readUntil(zones_, until);
        if (!v) return line;
        // The end moves with the start so that the last instance is not lost. If a daily 09:00
        // series ends with UNTIL at 09:00 on 10 March and moves to 11:00, the old UNTIL would shut
        // out the instance of 10 March.
        const TimeForm untilForm = form.isDate() ? TimeForm::date()
                                   : form.kind == TimeForm::Kind::Floating ? TimeForm::floating()
                                                                           : TimeForm::utc();
        const QDateTime moved = shifted(zones_, *v, oldStart, *now, untilForm);
        line.value = withRulePart(line.value, {"UNTIL"}, "UNTIL", zones_.format(moved, untilForm));
        changed = true;
        return line;
    });
}

int SeriesEdit::instancesBefore(const QByteArray& rule, const QDateTime& occurrenceDate) const {
    const auto s = start();
    if (!s) return 0;
    int count = 0;
    forEachInstance(zones_, rule, *s, [&](const QDateTime& instant, int) {
        // Instances come in ascending order, so the first one at or after the date ends the count.
        // The start is included: a weekly rule from the 1st has 2 instances before the 15th.
        // EXDATEs are not subtracted, as COUNT includes excluded instances.
        if (instant >= occurrenceDate) return false;
        ++count;
        return true;
    });
    return count;
}

IcsDocument SeriesEdit::splitOff(const IcsDocument& document, const QDateTime& occurrenceDate, const QString& newUid,
                                 const QDateTime& now) const {
    IcsDocument copy = document;
    const QString uid = uidOf(*item_.master);
    for (IcsComponent* cal : copy.calendars()) {
        // Works on a copy of the whole document, so the original is untouched. Zone definitions
        // stay for the times that refer to them.
        cal->removeComponents([&](const IcsComponent& c) { return c.name() != "VTIMEZONE" && uidOf(c) != uid; });
    }
    // Looked up again because the pointers in item_ lead into the original document, not the copy.
    // `document` must hold the master.
    ItemComponents moved = findItem(copy, item_.master->name(), uid);
    IcsComponent& master = *moved.master;

    // Counted rules keep what is left of their count.
    master.rewrite("RRULE", [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        const QByteArray count = rulePart(line.value, "COUNT");
        if (count.isEmpty()) return line;
        // With COUNT=10 and a split at the fourth instance, 3 lie before it and 7 are left. The
        // minimum of 1 keeps the rule valid when the count is already used up, as at an RDATE
        // after the last instance.
        const int left = std::max(1, count.toInt() - instancesBefore(line.value, occurrenceDate));
        line.value = withRulePart(line.value, {"COUNT"}, "COUNT", QByteArray::number(left));
        changed = true;
        return line;
    });
    const auto fromHere = [&](const QDateTime& t) { return t >= occurrenceDate; };
    filterTimes(master, "RDATE", zones_, fromHere);
    filterTimes(master, "EXDATE", zones_, fromHere);
    // A SeriesEdit on the copy reads the start and length from the copied master before moving it
    // to the split.
    SeriesEdit(moved, zones_).setTimesAt(master, occurrenceDate);

    moved.calendar->removeComponents([&](const IcsComponent& c) {
        if (!c.has("RECURRENCE-ID") || uidOf(c) != uid) return false;
        const auto v = zones_.read(*c.line("RECURRENCE-ID"));
        return v && v->instant < occurrenceDate;
    });
    const QByteArray stamp = utcText(now);
    // Searched afresh, since `moved` still lists the overrides removed just above. They are still
    // found by the old UID, which is replaced here and then on the master, so that the new series
    // stays together.
    for (IcsComponent* c : findItem(copy, master.name(), uid).overrides) {
        c->setLine(ContentLine{"UID", {}, escapeText(newUid)});
        stampModified(*c, now);
    }
    master.setLine(ContentLine{"UID", {}, escapeText(newUid)});
    master.setLine(ContentLine{"CREATED", {}, stamp});
    stampModified(master, now);
    return copy;
}

bool advanceRepeatingTodo(IcsComponent& vtodo, ZoneResolver& zones) {
    // The rule counts from DTSTART, or from DUE when the task has no start. All the returns of
    // false come before the first change, so a task that cannot advance is left as it was.
    const QByteArray baseName = vtodo.has("DTSTART") ? "DTSTART" : "DUE";
    const auto baseLine = vtodo.line(baseName);
    const auto ruleLine = vtodo.line("RRULE");
    if (!baseLine || !ruleLine) return false;
    const auto base = zones.read(*baseLine);
    if (!base) return false;
    std::vector<QDateTime> excluded;
    for (const ContentLine& l : vtodo.lines("EXDATE")) {
        for (const TimeValue& v : zones.readAll(l)) excluded.push_back(v.instant);
    }
    std::optional<QDateTime> next;
    int nextIndex = 0;
    forEachInstance(zones, ruleLine->value, *base, [&](const QDateTime& instant, int index) {
        // An excluded instance is passed over but still uses up an index, which matters for COUNT
        // below.
        if (instant <= base->instant || std::find(excluded.begin(), excluded.end(), instant) != excluded.end()) return true;
        next = instant;
        nextIndex = index;
        return false;
    });
    if (!next) return false;
    const TimeValue to{*next, next->toTimeZone(zones.localZone()).date(), base->form};
    for (const QByteArray name : {"DTSTART", "DUE"}) {
        auto line = vtodo.line(name);
        const auto v = line ? zones.read(*line) : std::nullopt;
        if (!v) continue;
        // Both lines move by the same clock distance, each in its own form. In a weekly task that
        // starts on 1 March at 09:00 and is due on 3 March at 17:00, they become 8 March 09:00 and
        // 10 March 17:00.
        zones.assign(*line, shifted(zones, *v, *base, to, v->form), v->form);
        vtodo.setLine(*line);
    }
    const qint64 moved = base->instant.secsTo(*next);
    for (IcsComponent* valarm : vtodo.components("VALARM")) {
        auto trigger = valarm->line("TRIGGER");
        const auto type = trigger ? trigger->param("VALUE") : std::nullopt;
        // Only alarms set to a fixed instant need moving; a trigger relative to the start or end
        // follows by itself.
        if (!type || type->toUpper() != "DATE-TIME") continue;
        if (const auto v = zones.read(*trigger)) {
            trigger->value = utcText(v->instant.addSecs(moved));
            valarm->setLine(*trigger);
        }
    }
    vtodo.rewrite("RRULE", [&](ContentLine& line, bool& changed) -> std::optional<ContentLine> {
        const QByteArray count = rulePart(line.value, "COUNT");
        if (count.isEmpty()) return line;
        // The index is the number of instances used up: COUNT=5 becomes 4 when the next instance
        // is taken, and 3 when one excluded instance was skipped on the way.
        line.value = withRulePart(line.value, {"COUNT"}, "COUNT", QByteArray::number(std::max(1, count.toInt() - nextIndex)));
        changed = true;
        return line;
    });
    return true;
}

}  // namespace quillet::store
