/*
 * Builds a folder of .ics files from a seeded random generator, one VCALENDAR per file. The
 * collection folders are made first, then a loop over item numbers fills them: the number decides
 * whether an item repeats and which folder it goes to, while random draws settle its zone, dates,
 * times and title. One lambda writes each VEVENT, so the changed occurrences of a repeating item
 * share its UID and zone. The draws come from a single stream, so adding, removing or reordering
 * one changes the content that follows for the same seed.
 */
#include "StoreTreeGenerator.h"

#include <QDir>
#include <QFile>
#include <random>

namespace quillet::bench {

namespace {

const char* const kBerlin =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "TZNAME:CEST\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
const char* const kNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "TZNAME:EDT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
const char* const kTokyo =
    "BEGIN:VTIMEZONE\r\nTZID:Asia/Tokyo\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\n"
    "TZNAME:JST\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// tzid must equal the TZID inside vtimezone, because events name their zone by it and the
// definition travels in the same file.
struct Zone {
    const char* tzid;
    const char* vtimezone;
};
const Zone kZones[] = {{"Europe/Berlin", kBerlin}, {"America/New_York", kNewYork}, {"Asia/Tokyo", kTokyo}};

const char* const kTitles[] = {"Standup", "Design review", "1:1", "Lunch", "Planning", "Dentist",
                               "Gym", "Call with supplier", "Retro", "Reading group", "Board meeting", "Yoga"};
const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR"};

// Local time without a zone suffix, since callers put TZID in front; 15 June 2025 at 7:05 becomes
// 20250615T070500.
QByteArray stamp(const QDate& d, int hour, int minute) {
    return d.toString(QStringLiteral("yyyyMMdd")).toLatin1() + 'T' + QByteArray::number(hour).rightJustified(2, '0') +
           QByteArray::number(minute).rightJustified(2, '0') + "00";
}

}  // namespace

// With items above zero, collections, repeating and withOverrides must be at least 1, repeating no
// larger than items and withOverrides no larger than repeating; otherwise a divisor below becomes
// zero.
int generateStoreTree(const QString& root, const QDate& today, const TreeShape& shape) {
    std::mt19937 rng(shape.seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    QStringList collections;
    for (int c = 0; c < shape.collections; ++c) {
        // Three of ten under a synced account, as vdirsyncer lays them out.
        const QString name = QStringLiteral("calendar-%1").arg(c);
        // With ten collections, numbers 0, 1 and 2 go into the account folder and 3 to 9 sit
        // directly under the root.
        collections.append(c % 10 < 3 ? QStringLiteral("owner@example.com/") + name : name);
    }
    for (const QString& c : collections) {
        if (!QDir().mkpath(root + QLatin1Char('/') + c)) return -1;
        QFile color(root + QLatin1Char('/') + c + QStringLiteral("/color"));
        if (color.open(QIODevice::WriteOnly)) color.write("#3a87ad\n");
    }
    int written = 0;
    for (int i = 0; i < shape.items; ++i) {
        // Spaced by number rather than drawn, so the count is exact: 10000 / 2000 = 5 makes items
        // 0, 5, 10 and so on repeat.
        const bool repeating = i % (shape.items / shape.repeating) == 0;
        // Counts among the repeating items: 2000 / 200 = 10 picks every tenth of them, which are
        // items 0, 50, 100 and so on.
        const bool overrides = repeating && (i / (shape.items / shape.repeating)) % (shape.repeating / shape.withOverrides) == 0;
        const Zone& zone = kZones[pick(3)];
        // A repeating item short-circuits before the draw, so it takes one number fewer from the
        // stream than a single one.
        const bool allDay = !repeating && pick(10) == 0;
        // Repeating items start up to 699 days before today, so their rules can run into the
        // present; single ones fall from 400 days before to 399 after.
        const QDate day = repeating ? today.addDays(-pick(700)) : today.addDays(pick(800) - 400);
        const int hour = 7 + pick(11);
        const int minute = pick(4) * 15;
        const int lengthMinutes = 30 * (1 + pick(4));
        // The item number keeps the UID unique within a run, which matters because it also names
        // the file.
        const QByteArray uid = "gen-" + QByteArray::number(i) + "-" + QByteArray::number(rng(), 16) + "@bench.example";

        QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet//Store benchmark//EN\r\n";
        if (!allDay) ics += zone.vtimezone;
        auto event = [&](const QDate& d, int h, int m, const QByteArray& extra, const QByteArray& title) {
            QByteArray e = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20250101T000000Z\r\n";
            if (allDay) {
                e += "DTSTART;VALUE=DATE:" + d.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
                e += "DTEND;VALUE=DATE:" + d.addDays(1 + pick(3)).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
            } else {
                // Minutes since midnight, split again for DTEND: 17:45 plus 120 minutes is 1185,
                // giving 19:45 on the same day. The division by 1440 carries an end past midnight
                // into the next day.
                const int end = h * 60 + m + lengthMinutes;
                e += QByteArray("DTSTART;TZID=") + zone.tzid + ":" + stamp(d, h, m) + "\r\n";
                e += QByteArray("DTEND;TZID=") + zone.tzid + ":" + stamp(d.addDays(end / 1440), (end / 60) % 24, end % 60) + "\r\n";
            }
            e += extra;
            // The doubled backslash puts iCalendar's escaped line break into the text; a real one
            // would end the DESCRIPTION property.
            e += "SUMMARY:" + title + "\r\nDESCRIPTION:Generated item " + QByteArray::number(i) +
                 "\\nhttps://example.com/meeting/" + QByteArray::number(i) + "\r\nLOCATION:Room " +
                 QByteArray::number(pick(40)) + "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\n"
                 "TRIGGER:-PT10M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
            return e;
        };
        const QByteArray title = kTitles[pick(12)] + QByteArray(" ") + QByteArray::number(i);
        if (repeating) {
            QByteArray rule;
            if (pick(4) == 0) {
                rule = "RRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR";
            } else {
                rule = QByteArray("RRULE:FREQ=WEEKLY;BYDAY=") + kDays[pick(5)];
                if (pick(3) == 0) rule += QByteArray(",") + kDays[pick(5)];
            }
            if (pick(4) == 0) rule += ";COUNT=" + QByteArray::number(20 + pick(200));
            ics += event(day, hour, minute, rule + "\r\n", title);
            if (overrides) {
                // Move one or two occurrences near today by an hour.
                for (int k = 0, n = 1 + pick(2); k < n; ++k) {
                    QDate d = today.addDays(pick(60) - 10);
                    // RECURRENCE-ID keeps the original hour, while the event itself starts one
                    // hour later; the shared UID ties it to the repeating event.
                    const QByteArray rid = QByteArray("RECURRENCE-ID;TZID=") + zone.tzid + ":" + stamp(d, hour, minute) + "\r\n";
                    ics += event(d, (hour + 1) % 24, minute, rid, title + " (moved)");
                }
            }
        } else {
            ics += event(day, hour, minute, {}, title);
        }
        ics += "END:VCALENDAR\r\n";
        QFile f(root + QLatin1Char('/') + collections[i % collections.size()] + QLatin1Char('/') +
                QString::fromLatin1(uid) + QStringLiteral(".ics"));
        // A short write counts as failure too. Files written before the failure stay on disk.
        if (!f.open(QIODevice::WriteOnly) || f.write(ics) != ics.size()) return -1;
        ++written;
    }
    return written;
}

}  // namespace quillet::bench
