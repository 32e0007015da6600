/*
 * Defines the schema that the language model answers in and converts between such answers and
 * plain structs. One set of key names serves the schema, both readers and the writer, so they
 * cannot drift apart. A finished answer goes through the strict reader, which accepts all seven
 * properties or nothing, while an answer still being produced goes through the lenient one, which
 * keeps whatever has arrived.
 */
#include "quickentry/ParsedEvent.h"

#include <QUuid>

namespace quillet {

using model::GeneratedContent;
using model::GenerationSchema;
using model::ValueType;

namespace {

const QString kTitle = QStringLiteral("title");
const QString kLocation = QStringLiteral("location");
const QString kStartTime = QStringLiteral("startTime");
const QString kDate = QStringLiteral("date");
const QString kIsAllDay = QStringLiteral("isAllDay");
const QString kCalendar = QStringLiteral("calendar");
const QString kAlertMinutesBefore = QStringLiteral("alertMinutesBefore");

}  // namespace

const GenerationSchema& ParsedEvent::generationSchema() {
    // Built once, at the first call. The descriptions ask for an empty string or 0 where the text
    // gives nothing, rather than for leaving a property out, because the strict reader rejects an
    // answer that lacks one.
    static const GenerationSchema schema{
        QStringLiteral("ParsedEvent"),
        QString(),
        {
            {kTitle, ValueType::string,
             QStringLiteral("What the event is, in a few words, keeping the user's wording and capitalisation. "
                            "Leave out the date, time, duration, place, calendar and alert.")},
            {kLocation, ValueType::string, QStringLiteral("The place, venue or address, or an empty string.")},
            {kStartTime, ValueType::string,
             QStringLiteral("Start time as 24-hour HH:mm, or an empty string when no time is given.")},
            {kDate, ValueType::string,
             QStringLiteral("Start date as yyyy-MM-dd from the date list. Today's date when no date is given.")},
            {kIsAllDay, ValueType::boolean,
             QStringLiteral("True for whole-day events such as birthdays, holidays and trips.")},
            {kCalendar, ValueType::string, QStringLiteral("An available calendar the text names, or an empty string.")},
            {kAlertMinutesBefore, ValueType::integer,
             QStringLiteral("Minutes before the start for an alert the text asks for, otherwise 0.")},
        },
    };
    return schema;
}

std::optional<ParsedEvent> ParsedEvent::fromContent(const GeneratedContent& content) {
    const auto title = content.string(kTitle);
    const auto location = content.string(kLocation);
    const auto startTime = content.string(kStartTime);
    const auto date = content.string(kDate);
    const auto isAllDay = content.boolean(kIsAllDay);
    const auto calendar = content.string(kCalendar);
    const auto alert = content.integer(kAlertMinutesBefore);
    // Tests presence, not content: an empty location, an alert of 0 and an all-day value of false
    // all pass, as each optional holds a value. A missing or mistyped property discards the whole
    // answer.
    if (!title || !location || !startTime || !date || !isAllDay || !calendar || !alert) return std::nullopt;
    // The values are matched to the fields by position, so this list must follow the declaration
    // order. Several neighbours are strings, and swapping two of them would still compile.
    return ParsedEvent{*title, *location, *startTime, *date, *isAllDay, *calendar, *alert};
}

GeneratedContent ParsedEvent::toContent() const {
    GeneratedContent content;
    content.set(kTitle, title);
    content.set(kLocation, location);
    content.set(kStartTime, startTime);
    content.set(kDate, date);
    content.set(kIsAllDay, isAllDay);
    content.set(kCalendar, calendar);
    content.set(kAlertMinutesBefore, alertMinutesBefore);
    return content;
}

ParsedEvent::PartiallyGenerated ParsedEvent::PartiallyGenerated::fromContent(const GeneratedContent& content) {
    PartiallyGenerated partial;
    // With no identifier in the content, each call makes a fresh one. Two readings of the same
    // content then compare unequal, because the identifier takes part in the comparison.
    partial.id = content.id().value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The optionals are copied as they are, so a property that has not arrived stays distinct from
    // one that arrived empty.
    partial.title = content.string(kTitle);
    partial.location = content.string(kLocation);
    partial.startTime = content.string(kStartTime);
    partial.date = content.string(kDate);
    partial.isAllDay = content.boolean(kIsAllDay);
    partial.calendar = content.string(kCalendar);
    partial.alertMinutesBefore = content.integer(kAlertMinutesBefore);
    return partial;
}

}  // namespace quillet
