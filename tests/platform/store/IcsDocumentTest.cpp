/*
 * Checks reading, editing and writing of iCalendar text, and how its time values turn into
 * instants and back. Most tests parse text into a document, change a component or content line
 * through references into that document, then serialize it and compare bytes, so whatever was not
 * edited must come out unchanged. The time tests put a resolver over a document, which lets the
 * document's own zone definitions take part, with Europe/Berlin standing in wherever a value names
 * no zone. A parse result is asserted before it is dereferenced where later steps build on it.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/store/IcsDocument.h"
#include "platform/store/IcsTime.h"

namespace quillet::store {
namespace {

// A file that cannot be opened is recorded as a failure without stopping the test, and the caller
// then gets an empty array.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(QUILLET_FIXTURES_DIR "/store-write/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The reference points into doc, so edits made through it show up in doc.serialize() and it must
// not outlive doc. The document must hold at least one VEVENT, since front() needs a non-empty
// list.
IcsComponent& firstEvent(IcsDocument& doc) { return *doc.calendar().components("VEVENT").front(); }

TEST(StoreWriteIcsDocument, AnUneditedFileIsWrittenBackByteForByte) {
    // CRLF, LF, folded lines, unknown components and parameters, a missing
    // final line end: all as they were.
    const QByteArray inputs[] = {
        fixture("rich-event.ics"),
        "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:a\nSUMMARY:lf only\n\tcontinued\nEND:VEVENT\nEND:VCALENDAR",
        "\r\nBEGIN:VCALENDAR\r\nBEGIN:X-THING\r\nA;B=\"x;y:z\":v\r\nEND:X-THING\r\nEND:VCALENDAR\r\n\r\n",
        "\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nbegin:vevent\r\nUID:bom\r\nend:vevent\r\nEND:VCALENDAR\r\n",
    };
    for (const QByteArray& text : inputs) {
        const auto doc = IcsDocument::parse(text);
        ASSERT_TRUE(doc.has_value()) << text.constData();
        EXPECT_EQ(doc->serialize(), text);
    }
}

TEST(StoreWriteIcsDocument, FilesWhoseComponentsDoNotPairUpAreRefused) {
    // In order: no text at all, a VEVENT still open when the calendar ends, an END without its
    // BEGIN, a calendar never closed, text ahead of the calendar, and an outermost component that
    // is not VCALENDAR.
    const char* bad[] = {
        "",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VEVENT\r\n",
        "garbage\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
        "BEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\n",
    };
    for (const char* text : bad) EXPECT_FALSE(IcsDocument::parse(text).has_value()) << text;
}

TEST(StoreWriteIcsDocument, EditingOnePropertyLeavesEveryOtherLineAsItWas) {
    const QByteArray text = fixture("rich-event.ics");
    auto doc = IcsDocument::parse(text);
    ASSERT_TRUE(doc);
    IcsComponent& event = firstEvent(*doc);
    auto summary = event.line("SUMMARY");
    ASSERT_TRUE(summary);
    EXPECT_EQ(unescapeText(summary->value), QStringLiteral("Besprechung, wichtig"));
    summary->value = escapeText(QStringLiteral("Neu; mit Komma, und\nZeile"));
    // The edited line takes the old one's place, keeping its position and its LANGUAGE parameter.
    event.setLine(*summary);

    const QByteArray out = doc->serialize();
    // The expectation is the original bytes with one line swapped, so a change anywhere else, even
    // in folding or line ends, fails the comparison.
    QByteArray expected = text;
    expected.replace("SUMMARY;LANGUAGE=de:Besprechung\\, wichtig\r\n",
                     "SUMMARY;LANGUAGE=de:Neu\\; mit Komma\\, und\\nZeile\r\n");
    EXPECT_EQ(out, expected);
}

TEST(StoreWriteIcsDocument, ParametersKeepTheirQuotesAndUnknownParametersSurvive) {
    const auto line = ContentLine::parse(
        "ATTENDEE;CN=\"Doe, Jane\";X-NUM-GUESTS=0;FOO=\"a:b\";MEMBER=\"mailto:x@y\",\"mailto:z@y\":mailto:jane@example.com");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "ATTENDEE");
    // The count is asserted first because the checks below index into params. MEMBER's two quoted
    // values, joined by a comma, are one parameter.
    ASSERT_EQ(line->params.size(), 4u);
    // param() gives the value without its quotes, while the stored value keeps them as written.
    EXPECT_EQ(line->param("CN"), QByteArray("Doe, Jane"));
    EXPECT_EQ(line->params[2].value, "\"a:b\"");
    EXPECT_EQ(line->params[3].value, "\"mailto:x@y\",\"mailto:z@y\"");
    EXPECT_EQ(line->value, "mailto:jane@example.com");

    ContentLine edited = *line;
    // PARTSTAT is not there yet and is appended after the existing parameters. CN is replaced
    // where it stands, and its new value is quoted because a bare semicolon would end the
    // parameter. The first physical line then breaks after exactly 75 octets, inside MEMBER's
    // second value.
    edited.setParam("PARTSTAT", "DECLINED");
    edited.setParam("CN", "Roe; Rick");
    EXPECT_EQ(edited.serialize(),
              "ATTENDEE;CN=\"Roe; Rick\";X-NUM-GUESTS=0;FOO=\"a:b\";MEMBER=\"mailto:x@y\",\"mailt\r\n"
              " o:z@y\";PARTSTAT=DECLINED:mailto:jane@example.com\r\n");

    // No colon at all, an empty name, and a quote left open, which makes the colon part of the
    // quoted text so that no value begins.
    EXPECT_FALSE(ContentLine::parse("NOCOLON").has_value());
    EXPECT_FALSE(ContentLine::parse(":value").has_value());
    EXPECT_FALSE(ContentLine::parse("X;P=\"open:value").has_value());
}

TEST(StoreWriteIcsDocument, LongLinesFoldAt75OctetsAndNeverInsideACharacter) {
    // With "SUMMARY:" the line has 88 octets and must fold. The name leaves room for 67 octets,
    // which is 33 characters of two octets and one over, so a cut at exactly 75 would split the
    // 34th character.
    ContentLine line{"SUMMARY", {}, escapeText(QString(40, QChar(0x00E9)))};  // 80 octets of "é"
    const QByteArray folded = line.serialize();
    // Splitting at the line feed leaves the CR on each piece and an empty piece after the last
    // line end.
    for (const QByteArray& physical : folded.split('\n')) {
        EXPECT_LE(physical.size(), 76);  // 75 octets and the CR
        if (!physical.isEmpty()) {
            // Half of a two-octet character would decode to the replacement character. Trimming
            // takes off the CR and the space that marks a continuation.
            EXPECT_LT(QString::fromUtf8(physical.trimmed()).indexOf(QChar::ReplacementCharacter), 0);
        }
    }
    // Reading the folded text back must join the pieces without adding or losing a character.
    auto reparsed = IcsDocument::parse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n" + folded + "END:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(unescapeText(firstEvent(*reparsed).value("SUMMARY")), QString(40, QChar(0x00E9)));
}

TEST(StoreWriteIcsDocument, TextEscapingRoundTrips) {
    const QString samples[] = {QStringLiteral("plain"), QStringLiteral("a,b;c\\d"), QStringLiteral("two\nlines"),
                               QStringLiteral("crlf\r\nend"), QString()};
    for (const QString& s : samples) {
        QString expected = s;
        // Escaped text has a single form for a line break, so CRLF comes back as a plain line
        // feed.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(unescapeText(escapeText(s)), expected);
    }
    // The backslash itself has to be doubled, or a literal backslash followed by n would read back
    // as a line break.
    EXPECT_EQ(escapeText(QStringLiteral("a,b;c\\d\ne")), QByteArray("a\\,b\\;c\\\\d\\ne"));
}

TEST(StoreWriteIcsDocument, NewLinesGoAfterTheLastPropertyAndComponentsAfterTheirKind) {
    auto doc = IcsDocument::parse(fixture("rich-event.ics"));
    ASSERT_TRUE(doc);
    IcsComponent& event = firstEvent(*doc);
    event.addLine(ContentLine{"LOCATION", {}, "Room"});
    IcsComponent alarm("VALARM");
    alarm.addLine(ContentLine{"TRIGGER", {}, "-PT5M"});
    event.addComponent(alarm);
    const QByteArray out = doc->serialize();
    EXPECT_LT(out.indexOf("RRULE:"), out.indexOf("LOCATION:Room"));
    EXPECT_LT(out.indexOf("LOCATION:Room"), out.indexOf("BEGIN:VALARM"));
    // The text with VALUE=DATE-TIME belongs to a trigger already in the fixture; the new alarm has
    // to land behind it, yet ahead of the unknown component.
    EXPECT_GT(out.indexOf("TRIGGER:-PT5M"), out.indexOf("TRIGGER;VALUE=DATE-TIME"));
    EXPECT_LT(out.indexOf("TRIGGER:-PT5M"), out.indexOf("BEGIN:X-UNKNOWN-THING"));

    // Three are removed: the alarm added above and two from the fixture.
    EXPECT_EQ(event.removeComponents([](const IcsComponent& c) { return c.name() == "VALARM"; }), 3);
    event.remove("X-CUSTOM-PROP");
    const QByteArray after = doc->serialize();
    EXPECT_FALSE(after.contains("VALARM"));
    EXPECT_FALSE(after.contains("X-CUSTOM-PROP"));
    // Removal by name leaves components of other kinds whole.
    EXPECT_TRUE(after.contains("BEGIN:VLOCATION\r\nUID:loc1\r\nNAME:Room 4\r\nEND:VLOCATION\r\n"));
}

// ---- times -------------------------------------------------------------------

TEST(StoreWriteIcsTime, ReadsEveryFormOfTimeValue) {
    auto doc = IcsDocument::parse(fixture("rich-event.ics"));
    ASSERT_TRUE(doc);
    // Berlin is the zone for dates and floating times, which carry none of their own.
    ZoneResolver zones(*doc, QTimeZone("Europe/Berlin"));
    struct Case {
        const char* line;
        TimeForm form;
        QDateTime instant;
    };
    const QTimeZone berlin("Europe/Berlin");
    // Eight digits alone make a date, with or without VALUE=DATE. The form keeps the TZID exactly
    // as written, prefix included, even where the instant comes from the plain zone: 10:00 in
    // Tokyo is 01:00 UTC. New York in July is four hours behind UTC, so 10:00 there is 14:00 UTC.
    const Case cases[] = {
        {"DTSTART;VALUE=DATE:20240305", TimeForm::date(), QDateTime(QDate(2024, 3, 5), QTime(0, 0), berlin)},
        {"DTSTART:20240305", TimeForm::date(), QDateTime(QDate(2024, 3, 5), QTime(0, 0), berlin)},
        {"DTSTART:20240305T100000Z", TimeForm::utc(), QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC)},
        {"DTSTART:20240305T100000", TimeForm::floating(), QDateTime(QDate(2024, 3, 5), QTime(10, 0), berlin)},
        {"DTSTART;TZID=America/New_York:20240705T100000", TimeForm::zoned("America/New_York"),
         QDateTime(QDate(2024, 7, 5), QTime(14, 0), Qt::UTC)},
        {"DTSTART;TZID=/freeassociation.sourceforge.net/Asia/Tokyo:20240305T100000",
         TimeForm::zoned("/freeassociation.sourceforge.net/Asia/Tokyo"), QDateTime(QDate(2024, 3, 5), QTime(1, 0), Qt::UTC)},
        // Only the file knows this one: its VTIMEZONE says +03:00.
        {"DTSTART;TZID=Custom/Zone:20240305T100000", TimeForm::zoned("Custom/Zone"),
         QDateTime(QDate(2024, 3, 5), QTime(7, 0), Qt::UTC)},
        {"DTSTART;VALUE=DATE-TIME;TZID=Europe/Berlin:20250701T120000", TimeForm::zoned("Europe/Berlin"),
         QDateTime(QDate(2025, 7, 1), QTime(10, 0), Qt::UTC)},
    };
    for (const Case& c : cases) {
        const auto line = ContentLine::parse(c.line);
        ASSERT_TRUE(line);
        const auto v = zones.read(*line);
        ASSERT_TRUE(v) << c.line;
        EXPECT_EQ(v->form, c.form) << c.line;
        EXPECT_EQ(v->instant.toUTC(), c.instant.toUTC()) << c.line;
    }
    // Unreadable text, an empty value and a period give no value rather than a guessed instant.
    for (const char* bad : {"DTSTART:garbage", "DTSTART:", "RDATE;VALUE=PERIOD:20240305T100000Z/PT1H"}) {
        EXPECT_FALSE(zones.read(*ContentLine::parse(bad)).has_value()) << bad;
    }
    // The one TZID applies to both values in the list. Berlin is still an hour ahead of UTC on 12
    // March, so 10:00 is 09:00 UTC.
    const auto exdates = zones.readAll(*ContentLine::parse("EXDATE;TZID=Europe/Berlin:20240305T100000,20240312T100000"));
    ASSERT_EQ(exdates.size(), 2u);
    EXPECT_EQ(exdates[1].instant.toUTC(), QDateTime(QDate(2024, 3, 12), QTime(9, 0), Qt::UTC));
}

TEST(StoreWriteIcsTime, WritesAnInstantInTheFormOfAnotherValue) {
    auto doc = IcsDocument::parse(fixture("rich-event.ics"));
    ASSERT_TRUE(doc);
    ZoneResolver zones(*doc, QTimeZone("Europe/Berlin"));
    // Late enough in the evening that the local date depends on the zone: in Berlin it is 00:30 on
    // the 2nd, in New York 18:30 on the 1st. The date form must therefore give the 2nd, not the
    // UTC date.
    const QDateTime instant(QDate(2024, 7, 1), QTime(22, 30), Qt::UTC);
    EXPECT_EQ(zones.format(instant, TimeForm::utc()), "20240701T223000Z");
    EXPECT_EQ(zones.format(instant, TimeForm::floating()), "20240702T003000");
    EXPECT_EQ(zones.format(instant, TimeForm::date()), "20240702");
    EXPECT_EQ(zones.format(instant, TimeForm::zoned("America/New_York")), "20240701T183000");
    EXPECT_EQ(zones.format(instant, TimeForm::zoned("Custom/Zone")), "20240702T013000");

    // Assigning replaces the value together with the parameters that describe its form: VALUE=DATE
    // goes when a zone is set, TZID goes when a date is set, and X-KEEP stays through both.
    ContentLine line = *ContentLine::parse("RECURRENCE-ID;X-KEEP=1;VALUE=DATE:20240305");
    zones.assign(line, instant, TimeForm::zoned("Asia/Tokyo"));
    EXPECT_EQ(line.serialize(), "RECURRENCE-ID;X-KEEP=1;TZID=Asia/Tokyo:20240702T073000\r\n");
    zones.assign(line, instant, TimeForm::date());
    EXPECT_EQ(line.serialize(), "RECURRENCE-ID;X-KEEP=1;VALUE=DATE:20240702\r\n");
}

TEST(StoreWriteIcsTime, ZonesAreWrittenUnderTheirPlainNameWithTheirVtimezone) {
    auto doc = IcsDocument::create("-//test//EN");
    ZoneResolver zones(doc, QTimeZone("Europe/Berlin"));
    IcsComponent& cal = doc.calendar();
    // The event is there before any zone is asked for, so the order check below shows that the
    // VTIMEZONE is put ahead of it.
    cal.addComponent(IcsComponent("VEVENT"));

    // Asking for a zone's form also adds its VTIMEZONE to the calendar. The second, identical call
    // must find that one instead of adding another.
    EXPECT_EQ(zones.formFor(QTimeZone("America/New_York"), cal), TimeForm::zoned("America/New_York"));
    EXPECT_EQ(zones.formFor(QTimeZone("America/New_York"), cal), TimeForm::zoned("America/New_York"));
    // UTC and floating times need no zone definition, so the count below stays at one.
    EXPECT_EQ(zones.formFor(QTimeZone::utc(), cal), TimeForm::utc());
    EXPECT_EQ(zones.formFor(std::nullopt, cal), TimeForm::floating());

    const QByteArray out = doc.serialize();
    EXPECT_EQ(out.count("BEGIN:VTIMEZONE"), 1);
    EXPECT_TRUE(out.contains("TZID:America/New_York\r\n"));
    EXPECT_FALSE(out.contains("freeassociation"));
    EXPECT_LT(out.indexOf("BEGIN:VTIMEZONE"), out.indexOf("BEGIN:VEVENT"));

    // The written zone reads back through the file's own VTIMEZONE too.
    auto reread = IcsDocument::parse(out);
    ASSERT_TRUE(reread);
    ZoneResolver again(*reread, QTimeZone("Europe/Berlin"));
    const auto v = again.read(*ContentLine::parse("DTSTART;TZID=America/New_York:20240101T120000"));
    ASSERT_TRUE(v);
    // New York is five hours behind UTC in January, so noon there is 17:00 UTC.
    EXPECT_EQ(v->instant.toUTC(), QDateTime(QDate(2024, 1, 1), QTime(17, 0), Qt::UTC));
}

}  // namespace
}  // namespace quillet::store
