// libFuzzer target: the typed line through the parser and the resolver, with
// and without a language-model answer, in several zones and locales and at
// many moments (daylight-saving changes among them). Traps when a result
// breaks what the parser and the resolver promise.
//
// Input: byte 0 picks the calendar, the moment and how the rest is decoded
// (UTF-8, or raw UTF-16 that may hold lone surrogates); bytes 1–4 move the
// moment by up to ±68 years of seconds; the rest is the text. A record
// separator (0x1E) starts a model answer: title, location, start time,
// date, calendar and alert minutes, separated by 0x1F.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "quickentry/DateRecognizer.h"
#include "quickentry/DateTextParser.h"
#include "quickentry/EventResolver.h"

using namespace quillet;

namespace {

// A trap ends the process at once, which libFuzzer reports as a crash with its input. Unlike
// assert, it also works when NDEBUG is defined.
[[noreturn]] void broken() { __builtin_trap(); }

void check(bool condition) {
    if (!condition) broken();
}

// The first, third and fourth vectors run in parallel: index i gives the calendar, the parser and
// the recognizer of one place. The moments are chosen independently of them.
struct Setup {
    std::vector<format::CalendarContext> calendars;
    std::vector<QDateTime> moments;
    std::vector<DateTextParser> parsers;
    std::vector<DateRecognizer> recognizers;

    Setup() {
        const std::pair<const char*, const char*> places[] = {
            {"Europe/Berlin", "en_US"}, {"Europe/Berlin", "de_DE"}, {"America/Havana", "en_GB"},
            {"Australia/Lord_Howe", "sv_SE"}, {"Asia/Kolkata", "th_TH"}, {"Pacific/Kiritimati", "ar_EG"},
            {"America/New_York", "he_IL@calendar=hebrew"}, {"UTC", "ja_JP"},
        };
        // All three are filled in the same pass, which keeps their indexes in step.
        for (const auto& [zone, locale] : places) {
            calendars.emplace_back(QString::fromLatin1(zone), QString::fromLatin1(locale));
            parsers.emplace_back(calendars.back());
            recognizers.emplace_back(calendars.back());
        }
        const QTimeZone berlin("Europe/Berlin");
        // On 25 October 2026, 00:30 UTC is the first 02:30 in Berlin, half an hour before the
        // clocks go back. On 8 March, 04:59 UTC is 23:59 in Havana, and the next minute there is
        // 01:00. From 30 December 9999, two days ahead is already a five-digit year.
        moments = {
            QDateTime(QDate(2026, 3, 4), QTime(10, 0, 40), berlin),
            QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59), berlin),   // before the spring gap
            QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC),      // inside the repeated hour
            QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30), berlin),
            QDateTime(QDate(2028, 2, 29), QTime(12, 0), berlin),
            QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC),
            QDateTime(QDate(9999, 12, 30), QTime(23, 0), Qt::UTC),
            QDateTime(QDate(2026, 3, 8), QTime(4, 59), Qt::UTC),        // Havana's missing midnight
        };
    }
};

// Built with the first input and shared by the later ones, so the parsers and recognizers must
// carry nothing over from one input to the next.
const Setup& setup() {
    static const Setup s;
    return s;
}

// In the UTF-16 form the low byte comes first: 0x41 0x00 gives "A". An odd last byte is dropped,
// and lone surrogates stay as they are. In the UTF-8 form, malformed bytes become replacement
// characters.
QString decode(const uint8_t* data, size_t size, bool utf16) {
    if (!utf16) return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text;
    text.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2) text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

// value() gives an empty string for a part that is absent, and toLongLong gives 0 for one that is
// not a number. Short or senseless answers therefore still reach the resolver, as do negative and
// very large alert minutes.
std::optional<ParsedEvent> modelAnswer(const QString& part) {
    const QStringList fields = part.split(QChar(0x1F));
    ParsedEvent p;
    p.title = fields.value(0);
    p.location = fields.value(1);
    p.startTime = fields.value(2);
    p.date = fields.value(3);
    p.calendar = fields.value(4);
    p.alertMinutesBefore = fields.value(5).toLongLong();
    // The presence of a seventh part, even an empty one, makes the answer all-day.
    p.isAllDay = fields.size() > 6;
    return p;
}

// Most lines read as "if set, then": !a || b fails only when a holds and b does not. The limit of
// 10080 minutes is seven days. startsIn is in seconds, hence the factor of 60, and may not be 0,
// while a duration may.
void checkResult(const DateTextParser::Result& r) {
    check(r.title == r.title.trimmed());
    check(!r.durationMinutes || (*r.durationMinutes >= 0 && *r.durationMinutes <= 10080));
    check(!r.rangeDays || (*r.rangeDays >= 0 && *r.rangeDays <= 366));
    check(!r.startsIn || (*r.startsIn > 0 && *r.startsIn <= 10080 * 60));
    check(!r.start || r.start->isValid());
    check(!r.isTimeOnly || r.hasTime);
    check(!r.durationIsFromDate || (r.hasTime && r.durationMinutes));
    // Any of these facts about a date or time is meaningless without a start, so one that is set
    // while start is empty is a failure.
    check(!(r.hasTime || r.isTimeOnly || r.namesExplicitDate || r.rangeDays || r.durationIsFromDate) || r.start);
}

void checkDraft(const std::optional<EventDraft>& d, const DateTextParser::Result& r,
                const std::optional<ParsedEvent>& model) {
    if (!d) {
        // A draft may be absent only when nobody supplied a title: neither the parser nor, if
        // there is an answer, the model.
        check(r.title.isEmpty() && (!model || model->title.trimmed().isEmpty()));
        return;
    }
    check(!d->title.isEmpty());
    check(d->start.isValid() && d->end.isValid());
    check(d->end >= d->start);
    check(!d->alertMinutesBefore || (*d->alertMinutesBefore > 0 && d->kind == EventDraft::Kind::event));
    check(!d->isUndated || !d->isAllDay);
    // The source has to say whether an answer was passed in. Without one, location, calendar and
    // alert must be empty, because the rules alone do not fill them.
    check((d->source == EventDraft::Source::appleIntelligence) == model.has_value());
    check(model || (!d->location && !d->calendarID && !d->alertMinutesBefore));
    check(!d->location || (!d->location->isEmpty() && *d->location == d->location->trimmed()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Five bytes are the least that hold the pick and the shift; the text may then be empty. The
    // upper limit keeps a single run short.
    if (size < 5 || size > 4096) return 0;
    const Setup& s = setup();
    const uint8_t pick = data[0];
    // With eight places and eight moments, bits 0–2 pick the place, bits 3–5 the moment, bit 6 the
    // resolver's extra date and bit 7 the decoding. For 0x4B, which is 75, that is place 3, moment
    // 1, an extra date and UTF-8. Another place or moment would shift these bits into the flags.
    const size_t place = pick % s.calendars.size();
    const QDateTime base = s.moments[(pick / s.calendars.size()) % s.moments.size()];
    const bool utf16 = pick & 0x80;
    int32_t shift = 0;
    // Copied because data + 1 need not be aligned for a 32-bit read.
    std::memcpy(&shift, data + 1, sizeof shift);
    // Shifts divisible by seven, 0 among them, keep the listed moment exactly. Otherwise nearly
    // every input would move away from the edges those moments were picked for.
    const QDateTime now = (shift % 7 == 0) ? base : base.addSecs(shift);
    if (!now.isValid()) return 0;

    const QString input = decode(data + 5, size - 5, utf16);
    // Only the first separator splits the input. One at the very end still yields an answer, with
    // all its parts empty.
    const qsizetype separator = input.indexOf(QChar(0x1E));
    const QString text = separator < 0 ? input : input.left(separator);
    const std::optional<ParsedEvent> model =
        separator < 0 ? std::nullopt : modelAnswer(input.mid(separator + 1));

    const DateTextParser& parser = s.parsers[place];
    const DateTextParser::Result result = parser.parse(text, now);
    checkResult(result);
    check(parser.parse(text, now) == result);  // no state between calls

    if (const auto match = s.recognizers[place].firstMatch(text, now)) {
        // Position and length count UTF-16 units of text, and the match has to lie wholly inside
        // it.
        check(match->position >= 0 && match->length > 0 && match->position + match->length <= text.size());
        check(match->date.isValid() && match->duration >= 0);
        check(s.calendars[place].fields(match->date).second == 0);
    }

    // The second calendar carries an empty string, so answers are also resolved against a calendar
    // without a name. Bit 6 adds a date three days after now.
    EventResolver resolver{s.calendars[place], 60,
                           {{QStringLiteral("w"), QStringLiteral("Work")}, {QStringLiteral("e"), QString()}},
                           {{QStringLiteral("r"), QStringLiteral("Reminders")}},
                           (pick & 0x40) ? std::optional<QDateTime>(now.addDays(3)) : std::nullopt};
    checkDraft(resolver.resolve(text, result, std::nullopt, now), result, std::nullopt);
    // The same parse result is resolved again with the answer, so both paths are checked for one
    // input.
    if (model) checkDraft(resolver.resolve(text, result, model, now), result, model);
    return 0;
}
