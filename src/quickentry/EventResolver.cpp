#include "quickentry/EventResolver.h"

#include <QLocale>
#include <QRegularExpression>
#include <climits>
#include <cmath>

namespace quillet {

using format::Unit;

namespace {

constexpr int kMaxMinutes = 10080;

const QRegularExpression& pastWords() {
    static const QRegularExpression re(QStringLiteral(R"((?i)\b(?:yesterday|last|ago)\b)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& alertWords() {
    static const QRegularExpression re(QStringLiteral(R"((?i)\b(?:remind|alert|notify|notification|alarm))"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// A whole decimal number: ASCII digits with an optional "+", within 64 bits.
std::optional<qint64> readWholeNumber(QStringView piece) {
    if (piece.startsWith(u'+')) piece = piece.mid(1);
    if (piece.isEmpty()) return std::nullopt;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9') return std::nullopt;
    }
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::vector<qint64> wholeNumbers(const QString& text, char16_t separator) {
    std::vector<qint64> numbers;
    for (const QStringView piece : QStringView(text).split(separator, Qt::SkipEmptyParts)) {
        if (const auto n = readWholeNumber(piece)) numbers.push_back(*n);
    }
    return numbers;
}

// The start of the next whole hour of the wall clock: the start of the hour
// that holds `now`, found by elapsed time so that a repeated hour is not
// taken twice, plus one hour (hours are added as elapsed time).
QDateTime nextWholeHour(const QDateTime& now, const format::CalendarContext& calendar) {
    const format::DateTimeFields f = calendar.fields(now);
    const qint64 intoHour = qint64(f.minute) * 60000 + qint64(f.second) * 1000 + now.toMSecsSinceEpoch() % 1000;
    return now.addMSecs(3600 * 1000 - intoHour);
}

QLocale localeOf(const format::CalendarContext& calendar) {
    QString id = calendar.localeId();
    if (const qsizetype at = id.indexOf(u'@'); at >= 0) id.truncate(at);
    return QLocale(id);
}

}  // namespace

std::optional<QDateTime> EventResolver::parseDay(const QString& text, const format::CalendarContext& calendar) {
    const std::vector<qint64> numbers = wholeNumbers(text, u'-');
    if (numbers.size() != 3) return std::nullopt;
    for (const qint64 n : numbers) {
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
    }
    // The model is given its dates in Gregorian figures, whatever calendar
    // system the user has: read them back the same way, in the user's zone.
    return calendar.gregorian().startOfDay(format::CivilDate{int(numbers[0]), int(numbers[1]), int(numbers[2])});
}

std::optional<EventResolver::HourMinute> EventResolver::parseTime(const QString& text) {
    const std::vector<qint64> numbers = wholeNumbers(text, u':');
    if (numbers.size() != 2) return std::nullopt;
    if (numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 || numbers[1] > 59) return std::nullopt;
    return HourMinute{int(numbers[0]), int(numbers[1])};
}

std::optional<QString> EventResolver::matchOption(const std::optional<QString>& name, const QString& text,
                                                  const std::vector<CalendarOption>& options) const {
    if (!name) return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QLocale locale = localeOf(calendar);
    // An empty needle is never contained.
    const auto contains = [](const QString& haystack, const QString& needle) {
        return !needle.isEmpty() && haystack.contains(needle);
    };
    const QString typed = locale.toLower(text);
    std::vector<const CalendarOption*> candidates;
    std::vector<QString> titles;
    for (const CalendarOption& option : options) {
        const QString title = locale.toLower(option.title);
        if (!contains(typed, title)) continue;  // a calendar the text does not mention
        candidates.push_back(&option);
        titles.push_back(title);
    }
    for (const CalendarOption* option : candidates) {
        if (option->title.compare(trimmed, Qt::CaseInsensitive) == 0) return option->id;
    }
    const QString wanted = locale.toLower(name.value());
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (contains(titles[i], wanted) || contains(wanted, titles[i])) return candidates[i]->id;
    }
    return std::nullopt;
}

std::optional<EventDraft> EventResolver::resolve(const QString& text, const DateTextParser::Result& parsed,
                                                 const std::optional<ParsedEvent>& model,
                                                 const QDateTime& now) const {
    // 1. Title.
    QString title = model ? model->title.trimmed() : QString();
    if (title.isEmpty()) title = parsed.title;
    if (title.isEmpty()) return std::nullopt;

    // Calendar arithmetic is the costly part of a resolution (it runs at
    // every keystroke): days are compared as calendar dates, and instants are
    // formed only where a rule needs them.
    const format::CivilDate todayDate = calendar.date(now);
    std::optional<QDateTime> todayStart;
    const auto today = [&]() -> const QDateTime& {
        if (!todayStart) todayStart = calendar.startOfDay(now);
        return *todayStart;
    };
    // 2. The day hint.
    std::optional<QDateTime> dayHint;
    if (defaultDay && defaultDay->isValid()) dayHint = calendar.startOfDay(*defaultDay);
    // 3. The model's date and time.
    const std::optional<QDateTime> modelDate = model ? parseDay(model->date, calendar) : std::nullopt;
    const std::optional<HourMinute> modelTime = model ? parseTime(model->startTime) : std::nullopt;
    const bool modelDateIsToday = modelDate && calendar.date(*modelDate) == todayDate;

    // 4. The parser's date, unless it lies on a past day that the text does
    // not ask for.
    std::optional<QDateTime> parserDate;
    if (parsed.start && parsed.start->isValid()) {
        if (calendar.date(*parsed.start) >= todayDate || parsed.namesExplicitDate || pastWords().match(text).hasMatch()) {
            parserDate = parsed.start;
        }
    }
    const bool parserDateDropped = parsed.start && !parserDate;

    // 5. The span in days.
    const int span = parserDate ? parsed.rangeDays.value_or(0) : 0;

    // 6. The day and the time to use (the day is formed when a rule needs it).
    bool useTime = modelTime.has_value() && !(parserDate && span > 0);
    const HourMinute time = modelTime.value_or(HourMinute{});
    const auto theDay = [&]() -> QDateTime {
        if (parserDate) return calendar.startOfDay(*parserDate);
        if (dayHint && modelDateIsToday) return *dayHint;  // the model says today when no day was typed
        return modelDate ? *modelDate : dayHint ? *dayHint : today();
    };

    // 7. Whether a day is named.
    const bool dayNamed = (parserDate && !parsed.isTimeOnly) || (modelDate && !modelDateIsToday) ||
                          (dayHint && !parserDate);

    // 8. The start.
    EventDraft draft;
    bool endSet = false;
    if (parsed.startsIn) {
        const double at = double(now.toMSecsSinceEpoch()) + *parsed.startsIn * 1000.0;
        draft.start = QDateTime::fromMSecsSinceEpoch(qint64(std::round(at / 60000.0)) * 60000, Qt::UTC);
    } else if (parserDate && parsed.hasTime && !parsed.isTimeOnly) {
        draft.start = *parserDate;
    } else if (parserDate && parsed.hasTime && parsed.isTimeOnly) {
        if (dayHint) {
            const format::DateTimeFields f = calendar.fields(*parserDate);
            draft.start = calendar.settingTime(f.hour, f.minute, 0, *dayHint).value_or(*parserDate);
        } else {
            draft.start = *parserDate;
            if (draft.start < now) draft.start = calendar.adding(Unit::Day, 1, draft.start).value_or(draft.start);
        }
    } else {
        const QDateTime day = theDay();
        const std::optional<QDateTime> timed =
            useTime ? calendar.settingTime(time.hour, time.minute, 0, day) : std::nullopt;
        if (timed) {
            draft.start = *timed;
            if (!dayNamed && draft.start < now) {
                draft.start = calendar.adding(Unit::Day, 1, draft.start).value_or(draft.start);
            }
        } else if (dayNamed || (model && model->isAllDay)) {
            draft.isAllDay = true;
            draft.start = day;
            draft.end = span > 0 ? calendar.adding(Unit::Day, span, day).value_or(day) : day;
            endSet = true;
        } else {
            draft.start = nextWholeHour(now, calendar);
            draft.isUndated = true;
        }
    }

    // 9. The end of a timed item.
    if (!endSet) {
        int minutes = parserDateDropped && parsed.durationIsFromDate
                          ? defaultDurationMinutes
                          : parsed.durationMinutes.value_or(defaultDurationMinutes);
        minutes = std::min(minutes, kMaxMinutes);
        draft.end = draft.start.addSecs(qint64(minutes) * 60);  // elapsed time, as the calendar adds minutes
    }

    // 10. Location, alert and calendar name from the model.
    std::optional<int> alert;
    std::optional<QString> calendarName;
    if (model) {
        const QString location = model->location.trimmed();
        if (!location.isEmpty()) draft.location = location;
        // The minutes become seconds before the start in the store: a value
        // beyond any sensible alert is not passed on.
        if (model->alertMinutesBefore > 0 && model->alertMinutesBefore <= INT_MAX &&
            alertWords().match(text).hasMatch()) {
            alert = int(model->alertMinutesBefore);
        }
        calendarName = model->calendar;
    }

    // 11. The draft.
    draft.title = title;
    draft.kind = parsed.isReminder ? EventDraft::Kind::reminder : EventDraft::Kind::event;
    if (draft.kind == EventDraft::Kind::event) draft.alertMinutesBefore = alert;
    draft.calendarID =
        matchOption(calendarName, text, draft.kind == EventDraft::Kind::reminder ? reminderLists : calendars);
    draft.source = model ? EventDraft::Source::appleIntelligence : EventDraft::Source::detector;
    return draft;
}

}  // namespace quillet
