/*
 * Pins down the shape a model's answer must have and how it turns into a ParsedEvent and back. The
 * schema says which properties to send, GeneratedContent holds the parsed JSON, and fromContent
 * accepts it as a whole or not at all. PartiallyGenerated is the lenient counterpart, where a
 * missing or mistyped property is just absent. The order of the properties is checked both in the
 * schema and in the converted content, so a change to it has to be made in both.
 */
#include "quickentry/ParsedEvent.h"

#include <gtest/gtest.h>

#include "quickentry/QuickEntryTestSupport.h"

namespace quillet {
namespace {

using model::GeneratedContent;
using model::ValueType;

// The descriptions are part of the contract with the resolver, which takes today's date as
// possibly no date, and 0 or an empty string as nothing given. Changing such a wording can change
// what an answer means.
TEST(ParsedEvent, SchemaNamesTypesAndDescriptions) {
    const model::GenerationSchema& schema = ParsedEvent::generationSchema();
    EXPECT_EQ(schema.name, "ParsedEvent");
    EXPECT_TRUE(schema.description.isEmpty());
    // The comparison covers the order as well as the contents.
    const std::vector<model::SchemaProperty> expected = {
        {"title", ValueType::string,
         "What the event is, in a few words, keeping the user's wording and capitalisation. Leave out the date, time, "
         "duration, place, calendar and alert."},
        {"location", ValueType::string, "The place, venue or address, or an empty string."},
        {"startTime", ValueType::string, "Start time as 24-hour HH:mm, or an empty string when no time is given."},
        {"date", ValueType::string, "Start date as yyyy-MM-dd from the date list. Today's date when no date is given."},
        {"isAllDay", ValueType::boolean, "True for whole-day events such as birthdays, holidays and trips."},
        {"calendar", ValueType::string, "An available calendar the text names, or an empty string."},
        {"alertMinutesBefore", ValueType::integer,
         "Minutes before the start for an alert the text asks for, otherwise 0."},
    };
    EXPECT_EQ(schema.properties, expected);
    // The JSON must keep the schema's order: with sorted keys, "alertMinutesBefore" would come
    // first and the check of the start would fail.
    const QByteArray json = schema.toJsonSchema();
    EXPECT_TRUE(json.startsWith(R"({"type":"object","properties":{"title":{"type":"string","description":"What the event is)"));
    EXPECT_TRUE(json.endsWith(
        R"("required":["title","location","startTime","date","isAllDay","calendar","alertMinutesBefore"],"additionalProperties":false})"));
    EXPECT_TRUE(json.contains(R"("isAllDay":{"type":"boolean",)"));
    EXPECT_TRUE(json.contains(R"("alertMinutesBefore":{"type":"integer",)"));
}

TEST(ParsedEvent, ConvertsStrictly) {
    const QByteArray full =
        R"({"title":"Coffee with Ilvane","location":"Blue Bottle","startTime":"09:30","date":"2026-12-16",)"
        R"("isAllDay":false,"calendar":"","alertMinutesBefore":15})";
    const auto content = GeneratedContent::fromJson(full);
    // The content is dereferenced below, so the test has to stop here if the JSON did not parse.
    ASSERT_TRUE(content);
    const ParsedEvent expected{"Coffee with Ilvane", "Blue Bottle", "09:30", "2026-12-16", false, "", 15};
    EXPECT_EQ(ParsedEvent::fromContent(*content), expected);

    struct Row {
        const char* name;
        const char* json;
    };
    // Each row is a full answer with a single property wrong, so a refusal can be traced to it.
    // Nothing is coerced: "15" is not taken as 15, 15.5 is not rounded, and neither 0 nor "false"
    // passes for a boolean.
    const Row broken[] = {
        {"alertMinutesBefore missing",
         R"({"title":"a","location":"","startTime":"","date":"2026-12-16","isAllDay":false,"calendar":""})"},
        {"text where a number belongs",
         R"({"title":"a","location":"","startTime":"","date":"2026-12-16","isAllDay":false,"calendar":"","alertMinutesBefore":"15"})"},
        {"a fraction where a whole number belongs",
         R"({"title":"a","location":"","startTime":"","date":"2026-12-16","isAllDay":false,"calendar":"","alertMinutesBefore":15.5})"},
        {"a string where a boolean belongs",
         R"({"title":"a","location":"","startTime":"","date":"2026-12-16","isAllDay":"false","calendar":"","alertMinutesBefore":0})"},
        {"a number where a boolean belongs",
         R"({"title":"a","location":"","startTime":"","date":"2026-12-16","isAllDay":0,"calendar":"","alertMinutesBefore":0})"},
        {"null where a string belongs",
         R"({"title":null,"location":"","startTime":"","date":"2026-12-16","isAllDay":false,"calendar":"","alertMinutesBefore":0})"},
        {"a number where a string belongs",
         R"({"title":"a","location":"","startTime":930,"date":"2026-12-16","isAllDay":false,"calendar":"","alertMinutesBefore":0})"},
    };
    for (const Row& row : broken) {
        SCOPED_TRACE(row.name);
        const auto c = GeneratedContent::fromJson(row.json);
        // The rows are well-formed JSON, so the refusal has to come from the conversion, not from
        // reading the text.
        ASSERT_TRUE(c);
        EXPECT_FALSE(ParsedEvent::fromContent(*c));
    }
    // Properties in any order, and extra ones, are fine.
    const auto shuffled = GeneratedContent::fromJson(
        R"({"alertMinutesBefore":0,"extra":[1],"calendar":"Work","isAllDay":true,"date":"2026-12-16","startTime":"","location":"","title":"Trip"})");
    ASSERT_TRUE(shuffled);
    EXPECT_EQ(ParsedEvent::fromContent(*shuffled), (ParsedEvent{"Trip", "", "", "2026-12-16", true, "Work", 0}));
    // The root must be an object: an array is refused just like text that breaks off.
    EXPECT_FALSE(GeneratedContent::fromJson("[1,2]"));
    EXPECT_FALSE(GeneratedContent::fromJson("{"));
}

TEST(ParsedEvent, ConvertsBackInOrder) {
    // The quotes in the location check that escaping survives the way into JSON text and back.
    const ParsedEvent event{"Dentist", "Main St \"3\"", "15:00", "2026-12-16", false, "Health", 30};
    const GeneratedContent content = event.toContent();
    QStringList names;
    for (const auto& [name, value] : content.properties()) names << name;
    EXPECT_EQ(names, (QStringList{"title", "location", "startTime", "date", "isAllDay", "calendar", "alertMinutesBefore"}));
    EXPECT_EQ(content.toJson(),
              R"({"title":"Dentist","location":"Main St \"3\"","startTime":"15:00","date":"2026-12-16","isAllDay":false,)"
              R"("calendar":"Health","alertMinutesBefore":30})");
    // Converted back once directly and once by way of the text, so a loss in the text form can be
    // told from one in the conversion.
    EXPECT_EQ(ParsedEvent::fromContent(content), event);
    EXPECT_EQ(ParsedEvent::fromContent(*GeneratedContent::fromJson(content.toJson())), event);
}

TEST(ParsedEvent, PartiallyGenerated) {
    // Four of the seven properties are missing and isAllDay has the wrong type. The strict
    // conversion would refuse this; here the two usable values still come through.
    auto content = GeneratedContent::fromJson(R"({"title":"Lun","isAllDay":"no","alertMinutesBefore":5})");
    ASSERT_TRUE(content);
    const auto partial = ParsedEvent::PartiallyGenerated::fromContent(*content);
    EXPECT_FALSE(partial.id.isEmpty());
    EXPECT_EQ(partial.title, "Lun");
    EXPECT_FALSE(partial.location);
    EXPECT_FALSE(partial.isAllDay);  // mistyped: not there yet
    EXPECT_EQ(partial.alertMinutesBefore, 5);
    // Content without an id of its own gets a new one at each conversion, so two readings of it
    // cannot be matched by id. Once setId has been called, that id is passed on.
    EXPECT_NE(ParsedEvent::PartiallyGenerated::fromContent(*content).id, partial.id);
    content->setId(QStringLiteral("gen-1"));
    EXPECT_EQ(ParsedEvent::PartiallyGenerated::fromContent(*content).id, "gen-1");
}

}  // namespace
}  // namespace quillet
