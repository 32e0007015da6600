// Writing repeating events with spans: overrides, exclusions, splitting a
// series, ending it, moving its start, dropping its repetition; and what a
// failure or a crash at any step of a two-file write leaves.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "platform/files/AtomicFile.h"
#include "platform/store/support/WriteFixture.h"

namespace quillet::test {
namespace {

using namespace quillet::store;
using namespace quillet::files;

// The zone definition that TZID=Europe/Berlin refers to: UTC+1, and UTC+2 from the last Sunday in
// March to the last Sunday in October. In 2024 summer time starts on 31 March, in the middle of
// the series below. Because of the two yearly rules in here, tests look for FREQ=WEEKLY and not
// for RRULE alone.
const QByteArray kBerlin =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// Weekly on Tuesdays at 10:00 Berlin time, ten times from 5 March 2024; 16
// April excluded; 12 March renamed; 23 April moved to 12:00.
QByteArray weeklySeries() {
    // COUNT=10 runs from 5 March to 7 May and counts the excluded 16 April, which leaves nine
    // occurrences. Early keeps the time of its slot while Moved does not, so tests can tell the
    // slot in RECURRENCE-ID from an override's own start. X-KEEP and the alarm are on the master
    // alone.
    return calendarText(kBerlin +
                        "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTAMP:20240101T000000Z\r\n"
                        "DTSTART;TZID=Europe/Berlin:20240305T100000\r\nDTEND;TZID=Europe/Berlin:20240305T110000\r\n"
                        "SUMMARY:Standup\r\nX-KEEP:1\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\n"
                        "EXDATE;TZID=Europe/Berlin:20240416T100000\r\n"
                        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Standup\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                        "END:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTAMP:20240101T000000Z\r\n"
                        "RECURRENCE-ID;TZID=Europe/Berlin:20240312T100000\r\n"
                        "DTSTART;TZID=Europe/Berlin:20240312T100000\r\nDTEND;TZID=Europe/Berlin:20240312T110000\r\n"
                        "SUMMARY:Early\r\nEND:VEVENT\r\n"
                        "BEGIN:VEVENT\r\nUID:weekly-1\r\nDTSTAMP:20240101T000000Z\r\n"
                        "RECURRENCE-ID;TZID=Europe/Berlin:20240423T100000\r\n"
                        "DTSTART;TZID=Europe/Berlin:20240423T120000\r\nDTEND;TZID=Europe/Berlin:20240423T130000\r\n"
                        "SUMMARY:Moved\r\nEND:VEVENT\r\n");
}

// The occurrence dates of the weekly series, as days.
const QDate kSlots[] = {{2024, 3, 5},  {2024, 3, 12}, {2024, 3, 19}, {2024, 3, 26}, {2024, 4, 2},
                        {2024, 4, 9},  {2024, 4, 23}, {2024, 4, 30}, {2024, 5, 7}};

// Keeps the series in a file with a fixed name and gives two views of a result: byDay shows what
// the store reads back, componentLines what the text on disk says. A split or a shift can look
// right in one and be wrong in the other.
class StoreWriteSeries : public StoreWriteFixture {
protected:
    QString seriesPath() const { return file("Calendar", QStringLiteral("weekly.ics")); }

    void writeSeries() {
        writeStoreFile(seriesPath(), weeklySeries());
        store->reset();
    }

    // Local start day → "HH:mm title" of every occurrence between March and June.
    std::map<QDate, QStringList> byDay() {
        // Each day has a list, so a duplicate shows up as a second entry instead of replacing the
        // first. Times are local and the tests compare them with Berlin wall times, so the local
        // zone has to agree with Berlin.
        std::map<QDate, QStringList> out;
        for (const StoreEvent& e : events(QDate(2024, 3, 1), QDate(2024, 6, 1))) {
            out[e.start().toLocalTime().date()] << e.start().toLocalTime().toString(QStringLiteral("HH:mm ")) + e.title();
        }
        return out;
    }

    QStringList componentLines(const QByteArray& text, const QString& startsWith) {
        // The pattern is anchored and escaped, so a line matches only if it begins with exactly
        // this text; the same word inside a value does not count.
        return icsLines(text).filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(startsWith)));
    }
};

TEST_F(StoreWriteSeries, ThisEventWritesAnOverrideInTheMastersValueTypeAndZone) {
    struct Case {
        const char* dtstart;
        const char* dtend;
        const char* recurrenceId;
    };
    // The same weekly series with its start given in a zone, in UTC, as floating time and as a
    // date. 10:00 in Berlin is 09:00 UTC on 5 and 12 March, and the date form ends on the 6th
    // because DTEND is exclusive.
    const Case cases[] = {
        {"DTSTART;TZID=Europe/Berlin:20240305T100000", "DTEND;TZID=Europe/Berlin:20240305T110000",
         "RECURRENCE-ID;TZID=Europe/Berlin:20240312T100000"},
        {"DTSTART:20240305T090000Z", "DTEND:20240305T100000Z", "RECURRENCE-ID:20240312T090000Z"},
        {"DTSTART:20240305T100000", "DTEND:20240305T110000", "RECURRENCE-ID:20240312T100000"},
        {"DTSTART;VALUE=DATE:20240305", "DTEND;VALUE=DATE:20240306", "RECURRENCE-ID;VALUE=DATE:20240312"},
    };
    for (const Case& c : cases) {
        writeStoreFile(seriesPath(), calendarText(kBerlin + "BEGIN:VEVENT\r\nUID:s\r\nDTSTAMP:20240101T000000Z\r\n" +
                                                  c.dtstart + "\r\n" + c.dtend +
                                                  "\r\nSUMMARY:Series\r\nX-KEEP:1\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                                                  "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                                                  "END:VEVENT\r\n"));
        auto second = occurrenceOn(QDate(2024, 3, 12));
        ASSERT_TRUE(second) << c.dtstart;
        second->setTitle(QStringLiteral("Just this one"));
        const auto saved = store->saveEvent(*second, Span::ThisEvent);
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        EXPECT_TRUE(saved->isDetached());
        EXPECT_EQ(saved->title(), QStringLiteral("Just this one"));

        const QByteArray text = readStoreFile(seriesPath());
        // RECURRENCE-ID has to have the form of the master's DTSTART. Otherwise a reader may fail
        // to match the override to its slot and show two events on 12 March.
        EXPECT_EQ(componentLines(text, QStringLiteral("RECURRENCE-ID")), QStringList{QLatin1String(c.recurrenceId)})
            << c.dtstart;
        // The override is a copy of the master without its repetition.
        EXPECT_EQ(text.count("\r\nRRULE:FREQ=WEEKLY"), 1);
        // One on the master and one on the override; a single one would mean that the copy lost
        // what the title change did not touch.
        EXPECT_EQ(text.count("X-KEEP:1"), 2);
        EXPECT_EQ(text.count("BEGIN:VALARM"), 2);
        const auto days = byDay();
        ASSERT_EQ(days.size(), 4u) << c.dtstart;
        for (const auto& [day, titles] : days) {
            EXPECT_EQ(titles.size(), 1);
            // An equality, so it fails both when 12 March lacks the new title and when another day
            // has it.
            EXPECT_EQ(titles.first().endsWith(QLatin1String("Just this one")), day == QDate(2024, 3, 12)) << c.dtstart;
        }
    }
}

TEST_F(StoreWriteSeries, ThisEventOnAChangedOccurrenceEditsItsOverride) {
    writeSeries();
    auto moved = occurrenceOn(QDate(2024, 4, 23));
    ASSERT_TRUE(moved);
    ASSERT_TRUE(moved->isDetached());
    // Only the start and end change. The slot that the override stands for stays 10:00 in
    // RECURRENCE-ID, while DTSTART goes from 12:00 to 14:00.
    moved->setStart(local(2024, 4, 23, 14));
    moved->setEnd(local(2024, 4, 23, 15));
    ASSERT_TRUE(store->saveEvent(*moved, Span::ThisEvent));
    const QByteArray text = readStoreFile(seriesPath());
    // Still two: the existing override was changed, and no further one was added for the same
    // slot.
    EXPECT_EQ(text.count("RECURRENCE-ID"), 2);
    EXPECT_TRUE(text.contains("RECURRENCE-ID;TZID=Europe/Berlin:20240423T100000\r\n"
                              "DTSTART;TZID=Europe/Berlin:20240423T140000\r\nDTEND;TZID=Europe/Berlin:20240423T150000\r\n"));
    EXPECT_EQ(byDay()[QDate(2024, 4, 23)], QStringList{QStringLiteral("14:00 Moved")});
}

TEST_F(StoreWriteSeries, RemovingThisEventAddsAnExdateAndDropsItsOverride) {
    writeSeries();
    auto early = occurrenceOn(QDate(2024, 3, 12));
    // Read before the first removal rewrites the file, so the second removal works from an older
    // copy and still has to succeed.
    auto plain = occurrenceOn(QDate(2024, 3, 19));
    ASSERT_TRUE(early && plain);
    // Dropping the override alone would not be enough, as the rule would then produce a plain 12
    // March again. The EXDATE is what removes the slot.
    ASSERT_TRUE(store->removeEvent(*early, Span::ThisEvent));
    ASSERT_TRUE(store->removeEvent(*plain, Span::ThisEvent));
    const QByteArray text = readStoreFile(seriesPath());
    // New exclusions go after the one already there, in the order of the removals.
    EXPECT_EQ(componentLines(text, QStringLiteral("EXDATE")),
              (QStringList{QStringLiteral("EXDATE;TZID=Europe/Berlin:20240416T100000"),
                           QStringLiteral("EXDATE;TZID=Europe/Berlin:20240312T100000"),
                           QStringLiteral("EXDATE;TZID=Europe/Berlin:20240319T100000")}));
    EXPECT_FALSE(text.contains("SUMMARY:Early"));
    const auto days = byDay();
    EXPECT_EQ(days.size(), 7u);
    EXPECT_FALSE(days.count(QDate(2024, 3, 12)));
    EXPECT_FALSE(days.count(QDate(2024, 3, 19)));
}

TEST_F(StoreWriteSeries, FutureEventsFromALaterOccurrenceSplitTheSeries) {
    writeSeries();
    // The split point is the fourth of ten dates: three stay with the old series and seven go to
    // the new one.
    auto fourth = occurrenceOn(QDate(2024, 3, 26));
    ASSERT_TRUE(fourth);
    fourth->setTitle(QStringLiteral("Standup v2"));
    const auto saved = store->saveEvent(*fourth, Span::FutureEvents);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();

    const QStringList files = icsFiles(folder("Calendar"));
    ASSERT_EQ(files.size(), 2);
    // The new file is named after a new UID that may sort before or after weekly.ics, so the new
    // name is whichever of the two is not the old one.
    const QString newName = files.first() == QLatin1String("weekly.ics") ? files.last() : files.first();
    const QByteArray old = readStoreFile(seriesPath());
    const QByteArray split = readStoreFile(file("Calendar", newName));

    // The old series ends just before the split, in UTC; what lay after it
    // went with the new series.
    EXPECT_TRUE(old.contains("RRULE:FREQ=WEEKLY;UNTIL=20240326T085959Z\r\n"));
    // UNTIL takes the place of COUNT, as a rule may not have both. 10:00 in Berlin on 26 March is
    // 09:00 UTC, and one second less gives 085959Z.
    EXPECT_FALSE(old.contains("COUNT"));
    EXPECT_FALSE(old.contains("EXDATE"));
    EXPECT_FALSE(old.contains("SUMMARY:Moved"));
    EXPECT_TRUE(old.contains("SUMMARY:Early"));
    EXPECT_TRUE(old.contains("SUMMARY:Standup\r\n"));

    // Cutting the four characters of .ics from the file name gives the UID.
    const QString newUid = newName.chopped(4);
    EXPECT_EQ(saved->eventIdentifier(), QStringLiteral("Calendar/") + newUid);
    // Two components share the new UID, the master and the 23 April override that came along. One
    // left with weekly-1 would still belong to the old series.
    EXPECT_EQ(split.count(("UID:" + newUid).toUtf8()), 2);
    EXPECT_FALSE(split.contains("weekly-1"));
    EXPECT_TRUE(split.contains("DTSTART;TZID=Europe/Berlin:20240326T100000\r\n"
                               "DTEND;TZID=Europe/Berlin:20240326T110000\r\n"));
    // 10 less the three dates before the split. The excluded 16 April is among the seven and its
    // EXDATE comes along, so six of them show.
    EXPECT_TRUE(split.contains("RRULE:FREQ=WEEKLY;COUNT=7\r\n"));
    EXPECT_TRUE(split.contains("EXDATE;TZID=Europe/Berlin:20240416T100000\r\n"));
    EXPECT_TRUE(split.contains("RECURRENCE-ID;TZID=Europe/Berlin:20240423T100000\r\n"));
    EXPECT_TRUE(split.contains("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin"));
    EXPECT_TRUE(split.contains("X-KEEP:1"));
    EXPECT_FALSE(split.contains("SUMMARY:Early"));

    // Nine occurrences, as before, the same days, the later ones renamed.
    const auto days = byDay();
    ASSERT_EQ(days.size(), std::size(kSlots));
    for (const QDate& slot : kSlots) {
        ASSERT_EQ(days.count(slot), 1u) << slot.toString(Qt::ISODate).toStdString();
        // The 23 April override takes the new title but keeps its own time of 12:00.
        const QString expected = slot < QDate(2024, 3, 26) ? (slot == QDate(2024, 3, 12) ? QStringLiteral("10:00 Early")
                                                                                          : QStringLiteral("10:00 Standup"))
                                 : slot == QDate(2024, 4, 23) ? QStringLiteral("12:00 Standup v2")
                                                              : QStringLiteral("10:00 Standup v2");
        EXPECT_EQ(days.at(slot), QStringList{expected}) << slot.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(StoreWriteSeries, AnAllDaySeriesEndsWithADateUntil) {
    writeStoreFile(seriesPath(),
                   calendarText("BEGIN:VEVENT\r\nUID:days\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:20240305\r\n"
                                "DTEND;VALUE=DATE:20240306\r\nSUMMARY:Bins\r\nRRULE:FREQ=WEEKLY\r\n"
                                "EXDATE;VALUE=DATE:20240402\r\nEND:VEVENT\r\n"));
    auto third = occurrenceOn(QDate(2024, 3, 19));
    ASSERT_TRUE(third);
    // For an all-day series UNTIL is a date as well, the day before the cut: 18 March for a cut at
    // the 19th. The exclusion of 2 April lies beyond it and has nothing left to exclude.
    ASSERT_TRUE(store->removeEvent(*third, Span::FutureEvents));
    const QByteArray text = readStoreFile(seriesPath());
    EXPECT_TRUE(text.contains("RRULE:FREQ=WEEKLY;UNTIL=20240318\r\n"));
    EXPECT_FALSE(text.contains("EXDATE"));
    EXPECT_EQ(byDay().size(), 2u);

    // A split keeps the new series all-day too.
    auto second = occurrenceOn(QDate(2024, 3, 12));
    ASSERT_TRUE(second);
    second->setTitle(QStringLiteral("Bins (new)"));
    ASSERT_TRUE(store->saveEvent(*second, Span::FutureEvents));
    EXPECT_TRUE(readStoreFile(seriesPath()).contains("RRULE:FREQ=WEEKLY;UNTIL=20240311\r\n"));
    const auto days = byDay();
    // The end set by the removal still holds after the split. The new series starts on 12 March
    // and must not run past the 18th, so there are two days in total, one from each series.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days.at(QDate(2024, 3, 12)), QStringList{QStringLiteral("00:00 Bins (new)")});
}

TEST_F(StoreWriteSeries, RemovingFutureEventsEndsTheSeriesOrRemovesItFromTheFirstOccurrence) {
    writeSeries();
    auto fourth = occurrenceOn(QDate(2024, 3, 26));
    ASSERT_TRUE(fourth);
    // Leaves 5, 12 and 19 March. No new series takes over the later dates, so no second file
    // appears and the 23 April override goes.
    ASSERT_TRUE(store->removeEvent(*fourth, Span::FutureEvents));
    EXPECT_EQ(icsFiles(folder("Calendar")), QStringList{QStringLiteral("weekly.ics")});
    const auto days = byDay();
    EXPECT_EQ(days.size(), 3u);
    EXPECT_FALSE(readStoreFile(seriesPath()).contains("Moved"));

    auto first = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(first);
    // Cutting at the first occurrence would leave a series without any dates, so the file itself
    // is deleted.
    ASSERT_TRUE(store->removeEvent(*first, Span::FutureEvents));
    EXPECT_TRUE(icsFiles(folder("Calendar")).isEmpty());
}

TEST_F(StoreWriteSeries, MovingTheWholeSeriesMovesItsExclusionsAndOverridesAlong) {
    writeSeries();
    auto first = occurrenceOn(QDate(2024, 3, 5));
    ASSERT_TRUE(first);
    // FutureEvents from the first occurrence covers the whole series, so the master is changed in
    // place and nothing is split.
    first->setStart(local(2024, 3, 5, 11));
    first->setEnd(local(2024, 3, 5, 12));
    ASSERT_TRUE(store->saveEvent(*first, Span::FutureEvents));
    const QByteArray text = readStoreFile(seriesPath());
    EXPECT_TRUE(text.contains("DTSTART;TZID=Europe/Berlin:20240305T110000\r\n"));
    // Exclusions and overrides refer to a slot by its exact start. With the series at 11:00, an
    // EXDATE left at 10:00 would match nothing and 16 April would come back. The RECURRENCE-IDs
    // move by the same hour for the same reason.
    EXPECT_TRUE(text.contains("EXDATE;TZID=Europe/Berlin:20240416T110000\r\n"));
    EXPECT_TRUE(text.contains("RECURRENCE-ID;TZID=Europe/Berlin:20240312T110000\r\n"));
    EXPECT_TRUE(text.contains("RECURRENCE-ID;TZID=Europe/Berlin:20240423T110000\r\n"));
    const auto days = byDay();
    ASSERT_EQ(days.size(), std::size(kSlots));
    EXPECT_EQ(days.at(QDate(2024, 3, 19)), QStringList{QStringLiteral("11:00 Standup")});
    EXPECT_EQ(days.at(QDate(2024, 4, 9)), QStringList{QStringLiteral("11:00 Standup")});  // across the DST change
    EXPECT_EQ(days.at(QDate(2024, 3, 12)), QStringList{QStringLiteral("10:00 Early")});  // its own time
    EXPECT_EQ(days.at(QDate(2024, 4, 23)), QStringList{QStringLiteral("12:00 Moved")});
}

TEST_F(StoreWriteSeries, NoRepetitionLeavesASingleEvent) {
    writeSeries();
    // From the first occurrence both spans have the same effect: one event stays, without rule,
    // exclusions or overrides.
    for (Span span : {Span::ThisEvent, Span::FutureEvents}) {
        writeSeries();
        auto first = occurrenceOn(QDate(2024, 3, 5));
        ASSERT_TRUE(first);
        first->setRecurrenceRules({});
        ASSERT_TRUE(store->saveEvent(*first, span));
        const QByteArray text = readStoreFile(seriesPath());
        for (const char* gone : {"RRULE:FREQ=WEEKLY", "EXDATE", "RECURRENCE-ID", "Early", "Moved"}) {
            EXPECT_FALSE(text.contains(gone)) << gone;
        }
        EXPECT_EQ(byDay().size(), 1u);
    }
    // From a later occurrence the earlier ones stay and this one is left alone.
    writeSeries();
    auto fourth = occurrenceOn(QDate(2024, 3, 26));
    ASSERT_TRUE(fourth);
    fourth->setRecurrenceRules({});
    // Even with ThisEvent the later dates go, because taking the rule away ends the repetition
    // here. 5, 12 and 19 March remain, and the 26th as a single event.
    ASSERT_TRUE(store->saveEvent(*fourth, Span::ThisEvent));
    const auto days = byDay();
    EXPECT_EQ(days.size(), 4u);
    EXPECT_TRUE(days.count(QDate(2024, 3, 26)));
    EXPECT_FALSE(days.count(QDate(2024, 4, 2)));
}

TEST_F(StoreWriteSeries, ChangingTheCalendarOfAnOccurrenceMovesTheWholeSeries) {
    writeSeries();
    auto fourth = occurrenceOn(QDate(2024, 3, 26));
    ASSERT_TRUE(fourth);
    // The series is not spread over two calendars: the part before the split moves as well, so
    // Work gets both files and Calendar keeps none.
    fourth->setCalendarIdentifier(QStringLiteral("Work"));
    fourth->setTitle(QStringLiteral("Standup v2"));
    const auto saved = store->saveEvent(*fourth, Span::FutureEvents);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_TRUE(icsFiles(folder("Calendar")).isEmpty());
    EXPECT_EQ(icsFiles(folder("Work")).size(), 2);
    EXPECT_TRUE(saved->eventIdentifier().startsWith(QLatin1String("Work/")));
    const auto all = events(QDate(2024, 3, 1), QDate(2024, 6, 1));
    EXPECT_EQ(all.size(), std::size(kSlots));
    for (const StoreEvent& e : all) EXPECT_EQ(e.calendarIdentifier(), QStringLiteral("Work"));
}

// ---- failures and crashes of two-file writes -------------------------------------

// Fails (or crashes) the file system step number `at` of the next write.
struct FailAt {
    int at;
    AtomicFile::FaultAction action;
    int calls = 0;
    explicit FailAt(int step, AtomicFile::FaultAction a) : at(step), action(a) {
        AtomicFile::setFaultHook([this](AtomicFile::Step, const QString&) {
            // Steps count from 0. Only the one step is hit; later calls, such as those that undo a
            // failed write, proceed.
            return calls++ == at ? action : AtomicFile::FaultAction::Proceed;
        });
    }
    ~FailAt() { AtomicFile::setFaultHook({}); }
};

// Repeats a write once for each file system step it takes, with a fault at that step. countSteps
// finds out how many there are, runEveryStep goes through them, and expectNothingLost judges what
// a crash left.
class StoreWriteCrashes : public StoreWriteSeries {
protected:
    using Write = std::function<bool(EventStore&)>;

    // The steps the write takes when nothing fails.
    int countSteps(const Write& write) {
        writeSeries();
        int steps = 0;
        // The hook refers to the local counter, so it has to be cleared before this function
        // returns.
        AtomicFile::setFaultHook([&](AtomicFile::Step, const QString&) {
            ++steps;
            return AtomicFile::FaultAction::Proceed;
        });
        EXPECT_TRUE(write(*store));
        AtomicFile::setFaultHook({});
        QFile::remove(seriesPath());
        // The trial run really writes, to one calendar or the other. Its files go, so that the
        // first step with a fault starts from the series alone.
        for (const char* c : {"Calendar", "Work"}) {
            for (const QString& f : folderEntries(folder(c))) QFile::remove(folder(c) + QLatin1Char('/') + f);
        }
        return steps;
    }

    // Every occurrence slot of the series is still there after a restart.
    void expectNothingLost(const char* what, int step) {
        reopen();
        std::set<QDate> seen;
        for (const StoreEvent& e : events(QDate(2024, 3, 1), QDate(2024, 6, 1))) {
            // occurrenceDate is the slot and not the start, so an override counts for the day it
            // replaces. The set swallows duplicates, which are allowed after a crash.
            seen.insert(e.occurrenceDate().toLocalTime().date());
        }
        for (const QDate& slot : kSlots) {
            EXPECT_TRUE(seen.count(slot)) << what << " step " << step << ": " << slot.toString(Qt::ISODate).toStdString();
        }
        for (const char* c : {"Calendar", "Work"}) {
            for (const QString& f : folderEntries(folder(c))) {
                // The two conditions must differ: an entry is either a calendar file or
                // recognizable as temporary. A half-written file under an .ics name would pass for
                // a calendar.
                EXPECT_TRUE(f.endsWith(QLatin1String(".ics")) == !AtomicFile::isTemporaryName(f)) << f.toStdString();
            }
        }
    }

    void runEveryStep(const char* what, const Write& write) {
        const int steps = countSteps(write);
        // If the hook were never called, the loop below would run zero times and the test would
        // pass without having tried anything.
        ASSERT_GE(steps, 7) << what;
        for (int step = 0; step < steps; ++step) {
            // A failure: the write reports it and the files are as before.
            writeSeries();
            {
                // The block limits the fault to the write; the hook is gone before the files are
                // examined.
                FailAt fail(step, AtomicFile::FaultAction::Fail);
                EXPECT_FALSE(write(*store)) << what << " step " << step;
            }
            EXPECT_EQ(icsFiles(folder("Calendar")), QStringList{QStringLiteral("weekly.ics")}) << what << " step " << step;
            EXPECT_TRUE(icsFiles(folder("Work")).isEmpty()) << what << " step " << step;
            // Compared byte for byte: a failure at a late step, when one file has already been
            // written, has to be undone completely.
            EXPECT_EQ(readStoreFile(seriesPath()), weeklySeries()) << what << " step " << step;

            // A crash: at worst a duplicate, never a loss.
            {
                FailAt crash(step, AtomicFile::FaultAction::Crash);
                EXPECT_FALSE(write(*store)) << what << " step " << step;
            }
            expectNothingLost(what, step);
            for (const char* c : {"Calendar", "Work"}) {
                // writeSeries replaces only weekly.ics. A second file left by this crash would
                // make the next step's check for a single file fail.
                for (const QString& f : folderEntries(folder(c))) QFile::remove(folder(c) + QLatin1Char('/') + f);
            }
        }
    }
};

TEST_F(StoreWriteCrashes, ASplitLosesNothingWhereverItStops) {
    // A missing occurrence also returns false, which the trial run in countSteps reports as a
    // failure.
    runEveryStep("split", [this](EventStore& s) {
        auto fourth = occurrenceOn(QDate(2024, 3, 26));
        if (!fourth) return false;
        fourth->setTitle(QStringLiteral("Standup v2"));
        // The conversion is written out because both returns of the lambda must have the same
        // type, bool.
        return bool(s.saveEvent(*fourth, Span::FutureEvents));
    });
}

TEST_F(StoreWriteCrashes, AMoveLosesNothingWhereverItStops) {
    runEveryStep("move", [this](EventStore& s) {
        auto first = occurrenceOn(QDate(2024, 3, 5));
        // Two folders change in this write. A crash between writing to Work and deleting from
        // Calendar may leave the series in both, which expectNothingLost accepts.
        return first && bool(s.moveEvent(*first, QStringLiteral("Work")));
    });
}

TEST_F(StoreWriteCrashes, ASplitIntoAnotherCalendarLosesNothingWhereverItStops) {
    runEveryStep("split and move", [this](EventStore& s) {
        auto fourth = occurrenceOn(QDate(2024, 3, 26));
        if (!fourth) return false;
        // Success means two new files in Work and none in Calendar. After a failure Work has to be
        // empty again, even if one of the two was already there.
        fourth->setCalendarIdentifier(QStringLiteral("Work"));
        fourth->setTitle(QStringLiteral("Standup v2"));
        return bool(s.saveEvent(*fourth, Span::FutureEvents));
    });
}

}  // namespace
}  // namespace quillet::test
