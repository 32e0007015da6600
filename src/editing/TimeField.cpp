/*
 * Turns a locale's hour-minute pattern into a row of literal parts and editable segments, and
 * turns keys on the focused segment into new times. Typed digits gather in `pending_` until the
 * segment is complete or left; `writePending` then converts them to a 24-hour time and `write`
 * emits `edited`. The shown time changes only when the owner answers through `setDate`, so code
 * that writes twice must read `date_` again in between. `pending_` belongs to the focused segment
 * and has to be written before the focus moves.
 */
#include "editing/TimeField.h"

#include "platform/format/DateFormatter.h"

#include <QVariantMap>

namespace quillet {

using Kind = TimeField::Kind;

// Scans the pattern once, each branch moving `i` past what it consumed. "a h:mm" gives day period,
// " ", hour, ":", minute, with `hourCycle` 'h' and no padding. A pattern without an hour letter
// keeps the defaults, 'H' and padded.
TimeField::Layout TimeField::Layout::fromPattern(const QString& pattern, const QString& amText,
                                                 const QString& pmText) {
    Layout layout;
    layout.amText = amText;
    layout.pmText = pmText;
    // Merges neighbouring text, so `parts` holds no empty literal and no two literals in a row.
    auto addLiteral = [&layout](const QString& text) {
        if (text.isEmpty()) return;
        if (!layout.parts.isEmpty() && layout.parts.last().kind == Kind::literal)
            layout.parts.last().literal += text;
        else
            layout.parts.append({Kind::literal, text});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            // Two quotes stand for one; otherwise a quoted literal, in which
            // two quotes stand for one too.
            if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            // Collects up to the closing quote: 'o''clock' yields o'clock. Without a closing quote
            // the rest of the pattern is literal, and `j + 1` lands beyond the end, which stops
            // the outer loop.
            QString text;
            qsizetype j = i + 1;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] != QLatin1Char('\'')) {
                    text += pattern[j];
                } else if (j + 1 < pattern.size() && pattern[j + 1] == QLatin1Char('\'')) {
                    text += QLatin1Char('\'');
                    ++j;
                } else {
                    break;
                }
            }
            addLiteral(text);
            i = j + 1;
            continue;
        }
        // Only ASCII letters are pattern fields. Letters of other scripts are shown as they stand,
        // and `toLatin1` below is exact for what remains.
        if (!c.isLetter() || c.unicode() > 0x7f) {
            addLiteral(QString(c));
            ++i;
            continue;
        }
        // A run of one letter is one field: "HH" is a single padded hour, "h" an unpadded one. The
        // minute's run length is not kept, as `segmentText` pads it in any case.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        switch (c.toLatin1()) {
        case 'h': case 'H': case 'k': case 'K':
            layout.hourCycle = c;
            layout.padsHour = run >= 2;
            layout.parts.append({Kind::hour, {}});
            break;
        case 'm':
            layout.parts.append({Kind::minute, {}});
            break;
        case 'a': case 'b': case 'B':
            layout.parts.append({Kind::dayPeriod, {}});
            break;
        default:
            break;  // no other field belongs in an hour-minute pattern
        }
        i += run;
    }
    return layout;
}

TimeField::Layout TimeField::Layout::forCalendar(const format::CalendarContext& calendar) {
    const QString pattern = format::patternForSkeleton(QStringLiteral("jm"), calendar);
    const format::DateFormatter period = format::DateFormatter::fromPattern(QStringLiteral("a"), calendar);
    // A morning time and the one twelve hours later are formatted to learn the locale's two
    // day-period texts.
    const QDateTime noonish = calendar.makeDate({2001, 1, 1}, 9).value_or(QDateTime());
    return fromPattern(pattern.isEmpty() ? QStringLiteral("HH:mm") : pattern, period.format(noonish),
                       period.format(noonish.addSecs(12 * 3600)));
}

QList<Kind> TimeField::Layout::segments() const {
    QList<Kind> kinds;
    for (const Part& part : parts)
        if (part.kind != Kind::literal) kinds << part.kind;
    return kinds;
}

// The layout is read once, so segment indexes stay valid for the field's life.
TimeField::TimeField(QObject* parent) : QObject(parent) {
    layout_ = Layout::forCalendar(calendar());
    segments_ = layout_.segments();
}

TimeField::TimeField(const format::CalendarContext& calendar, QObject* parent)
    : QObject(parent), calendar_(calendar) {
    layout_ = Layout::forCalendar(calendar);
    segments_ = layout_.segments();
}

format::CalendarContext TimeField::calendar() const {
    return calendar_ ? *calendar_ : format::CalendarContext::current();
}

void TimeField::setDate(const QDateTime& date) {
    // `QDateTime` equality compares instants. The zone is compared as well, because the same
    // instant in another zone can show a different hour.
    if (date_ == date && date_.timeZone() == date.timeZone()) return;
    date_ = date;
    emit dateChanged();
    emit textChanged();
}

void TimeField::setLowerBound(const std::optional<QDateTime>& bound) {
    if (lowerBound_ == bound) return;
    lowerBound_ = bound;
    emit lowerBoundChanged();
}

void TimeField::setLowerBoundValue(const QDateTime& bound) {
    setLowerBound(bound.isValid() ? std::optional<QDateTime>(bound) : std::nullopt);
}

void TimeField::setFocusedSegment(int index) {
    if (segments_.isEmpty()) return;
    index = qBound(0, index, int(segments_.size()) - 1);
    if (index == focused_) return;
    // Must run before `focused_` changes: `writePending` asks `focusedKind` whether the digits are
    // an hour or a minute.
    writePending();
    focused_ = index;
    emit focusedSegmentChanged();
}

Kind TimeField::focusedKind() const {
    return focused_ >= 0 && focused_ < segments_.size() ? segments_[focused_] : Kind::literal;
}

bool TimeField::isPM() const { return calendar().fields(date_).hour >= 12; }

// Hour 0 shows as 12 for 'h', 0 for 'K' and 24 for 'k'; hour 13 shows as 1, 1 and 13.
// `writePending` holds the reverse mapping.
int TimeField::hourValue() const {
    const int hour = calendar().fields(date_).hour;
    switch (layout_.hourCycle.toLatin1()) {
    case 'h': return hour % 12 == 0 ? 12 : hour % 12;
    case 'K': return hour % 12;
    case 'k': return hour == 0 ? 24 : hour;
    default: return hour;
    }
}

int TimeField::hourMinimum() const {
    const char cycle = layout_.hourCycle.toLatin1();
    return cycle == 'h' || cycle == 'k' ? 1 : 0;
}

int TimeField::hourMaximum() const {
    switch (layout_.hourCycle.toLatin1()) {
    case 'h': return 12;
    case 'K': return 11;
    case 'k': return 24;
    default: return 23;
    }
}

QString TimeField::segmentText(int index) const {
    if (index < 0 || index >= segments_.size()) return {};
    // Half-typed digits take precedence over the date and are shown unpadded.
    if (index == focused_ && !pending_.isEmpty()) return pending_;
    if (!date_.isValid()) return QStringLiteral("--");
    switch (segments_[index]) {
    case Kind::hour: {
        const QString hour = QString::number(hourValue());
        return layout_.padsHour ? hour.rightJustified(2, QLatin1Char('0')) : hour;
    }
    case Kind::minute:
        return QString::number(calendar().fields(date_).minute).rightJustified(2, QLatin1Char('0'));
    case Kind::dayPeriod:
        return isPM() ? layout_.pmText : layout_.amText;
    case Kind::literal:
        break;
    }
    return {};
}

QString TimeField::text() const {
    QString text;
    int segment = 0;
    // `segment` advances only on parts that are not literal, which keeps it in step with the
    // indexes of `segments_`.
    for (const Part& part : layout_.parts) text += part.kind == Kind::literal ? part.literal : segmentText(segment++);
    return text;
}

QVariantList TimeField::partList() const {
    QVariantList list;
    int segment = 0;
    for (const Part& part : layout_.parts) {
        const bool literal = part.kind == Kind::literal;
        list << QVariantMap{{QStringLiteral("text"), literal ? part.literal : segmentText(segment)},
                            {QStringLiteral("segment"), literal ? -1 : segment}};
        if (!literal) ++segment;
    }
    return list;
}

void TimeField::write(int hour24, int minute) {
    if (!date_.isValid()) return;
    const format::CalendarContext cal = calendar();
    // If the calendar finds no such time, the current date is reported instead. The bound is
    // applied last: with a bound of 10:00, 09:30 is reported as 10:00.
    QDateTime written = cal.settingTime(hour24, minute, cal.fields(date_).second, date_).value_or(date_);
    if (lowerBound_ && written < *lowerBound_) written = *lowerBound_;
    emit edited(written);
}

void TimeField::writePending() {
    if (pending_.isEmpty()) return;
    const int value = pending_.toInt();
    // Cleared before `write`, so an owner that sets the date from within `edited` already sees the
    // new time here, not the typed digits.
    pending_.clear();
    const format::DateTimeFields now = calendar().fields(date_);
    if (focusedKind() == Kind::minute) {
        write(now.hour, qBound(0, value, 59));
    } else if (focusedKind() == Kind::hour) {
        // Typed values are clamped to the cycle's range, then keep the current half of the day.
        // With 'h' at 15:20, "4" gives 4 % 12 + 12 = 16, so 16:20; at 09:20, "12" gives 0, so
        // 00:20.
        const int shown = qBound(hourMinimum(), value, hourMaximum());
        int hour24 = shown;
        switch (layout_.hourCycle.toLatin1()) {
        case 'h': hour24 = shown % 12 + (now.hour >= 12 ? 12 : 0); break;
        case 'K': hour24 = shown + (now.hour >= 12 ? 12 : 0); break;
        case 'k': hour24 = shown % 24; break;
        default: break;
        }
        write(hour24, now.minute);
    }
    emit textChanged();
}

bool TimeField::step(int by) {
    if (!date_.isValid() || segments_.isEmpty()) return false;
    // Typed digits are written first and the date is read afterwards, so the step counts from the
    // typed value if the owner has taken it.
    writePending();
    const format::DateTimeFields now = calendar().fields(date_);
    switch (focusedKind()) {
    // Adding the modulus keeps negative steps in range: minute 0 stepped by -1 gives 59. The day
    // period flips in either direction.
    case Kind::hour: write(((now.hour + by) % 24 + 24) % 24, now.minute); break;
    case Kind::minute: write(now.hour, ((now.minute + by) % 60 + 60) % 60); break;
    case Kind::dayPeriod: write((now.hour + 12) % 24, now.minute); break;
    case Kind::literal: return false;
    }
    return true;
}

bool TimeField::type(const QString& text) {
    if (text.size() != 1 || !date_.isValid()) return false;
    const QChar c = text[0];
    const Kind kind = focusedKind();
    if (kind == Kind::dayPeriod) {
        if (!c.isLetter()) return false;
        const bool am = layout_.amText.startsWith(c, Qt::CaseInsensitive);
        const bool pm = layout_.pmText.startsWith(c, Qt::CaseInsensitive);
        if (!am && !pm) return false;
        const format::DateTimeFields now = calendar().fields(date_);
        // Both texts may begin alike: the letter then turns the period over.
        const bool wantsPM = am && pm ? now.hour < 12 : pm;
        // A letter for the half already shown counts as used but writes nothing.
        if (wantsPM != (now.hour >= 12)) write((now.hour + 12) % 24, now.minute);
        return true;
    }
    if (!c.isDigit() || (kind != Kind::hour && kind != Kind::minute)) return false;
    const int maximum = kind == Kind::hour ? hourMaximum() : 59;
    QString typed = pending_ + c;
    // A digit that cannot continue what was typed starts afresh.
    if (typed.toInt() > maximum) typed = QString(c);
    pending_ = typed;
    // Complete when no second digit could fit. For a maximum of 23, "2" waits (20 fits) but "3" is
    // written at once (30 does not); for minutes, "5" waits and "6" does not. On a 12-hour clock,
    // "1" then "5" makes 15, so the 5 starts afresh and completes.
    const bool complete = typed.size() >= 2 || typed.toInt() * 10 > maximum;
    if (complete) {
        writePending();
        // The digits are already written, so the focus moves directly; the last segment keeps it.
        if (focused_ + 1 < segments_.size()) {
            ++focused_;
            emit focusedSegmentChanged();
        }
    }
    emit textChanged();
    return true;
}

// Once the last digit is removed, the segment shows the date's own value again.
bool TimeField::backspace() {
    if (pending_.isEmpty()) return false;
    pending_.chop(1);
    emit textChanged();
    return true;
}

bool TimeField::moveFocus(int by) {
    const int next = focused_ + by;
    // Checked here because `setFocusedSegment` clamps, which would hide that the end was reached.
    if (next < 0 || next >= segments_.size()) return false;
    setFocusedSegment(next);
    return true;
}

void TimeField::commit() { writePending(); }

}  // namespace quillet
