// Two connections of one process on the same tree: the parsed form of an
// unchanged file is held once, and each still reads the files as they are.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/store/EventStore.h"
#include "support/TestEnvironment.h"

using namespace quillet;
using namespace quillet::store;

namespace {

// Opens several EventStore objects on one tree of small calendar files and compares both the
// titles they list and the addresses of the bodies behind the events. Equal addresses show that
// two stores hold the same parsed object; titles show which state of a file a store last read.
// Watching is off, so the tests call reset() before they expect a store to see a change made
// outside it. The last test repeats such reads on two threads while the files are being replaced.
QString root() { return test::storeRoot(); }

// The ASSERT macros return from this helper only: after a failed open or rename the test counts as
// failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed into place, as other programs do: a reader
    // never sees half a file.
    const QString temporary = path + QStringLiteral(".part");
    QFile f(temporary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << temporary.toStdString();
    f.write(bytes);
    // Closing flushes QFile's buffer; without it the rename could publish a file whose last bytes
    // are still in memory.
    f.close();
    // The system call replaces an existing target in one step, whereas QFile::rename refuses when
    // the target exists.
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

// `extra` goes in directly before END:VEVENT, so it has to be empty or whole lines that end in
// CRLF.
QByteArray event(const QByteArray& uid, const QByteArray& start, const QByteArray& title,
                 const QByteArray& extra = {}) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\nSUMMARY:" + title + "\r\n" +
           extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

StoreOptions options() {
    StoreOptions o;
    o.root = root();
    o.watch = false;
    return o;
}

// Local midnights are enough here: the events start on the 5th, 6th or 10th, too far inside the
// month for a zone offset to move them out.
EventQuery march() {
    return {QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime),
            QDateTime(QDate(2024, 4, 1), QTime(0, 0), Qt::LocalTime), {}};
}

QStringList titles(const std::vector<StoreEvent>& events) {
    QStringList out;
    for (const StoreEvent& e : events) out << e.title();
    return out;
}

TEST(ParsedFileCache, ConnectionsHoldOneParsedFormAndEachRereadsAChangedFile) {
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "Before"));
    writeFile(root() + "/Home/b.ics", event("b", "20240306T100000Z", "Other"));
    auto first = std::make_unique<EventStore>(options());
    EventStore second(options());
    const auto one = first->events(march());
    const auto two = second.events(march());
    ASSERT_EQ(titles(one), (QStringList{"Before", "Other"}));
    ASSERT_EQ(titles(two), titles(one));
    // Addresses are compared because two separate parses of the same file would give equal text as
    // well.
    EXPECT_EQ(&two[0].body(), &one[0].body());
    EXPECT_EQ(&two[1].body(), &one[1].body());

    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "After"));
    first->reset();
    const auto changed = first->events(march());
    EXPECT_EQ(titles(changed), (QStringList{"After", "Other"}));
    // The other connection keeps what it listed until it reads again, and
    // then takes the new form its neighbour parsed.
    EXPECT_EQ(titles(second.events(march())), (QStringList{"Before", "Other"}));
    second.reset();
    const auto seen = second.events(march());
    EXPECT_EQ(titles(seen), (QStringList{"After", "Other"}));
    EXPECT_EQ(&seen[0].body(), &changed[0].body());

    // What one connection holds outlives another that goes.
    first.reset();
    // first.reset() has destroyed the store, unlike first->reset() above, which made it read
    // again.
    EventStore third(options());
    const auto later = third.events(march());
    ASSERT_EQ(titles(later), (QStringList{"After", "Other"}));
    EXPECT_EQ(&later[1].body(), &seen[1].body());
}

TEST(ParsedFileCache, AWriteThroughOneConnectionIsReadByTheOther) {
    writeFile(root() + "/Home/a.ics", event("a", "20240305T100000Z", "Before"));
    EventStore writer(options());
    EventStore reader(options());
    // The reader must list the old title before the save; otherwise the check after its reset()
    // would be a first read and prove nothing about held data.
    ASSERT_EQ(titles(reader.events(march())), QStringList{"Before"});

    std::optional<StoreEvent> edit = writer.event(QStringLiteral("Home/a"));
    ASSERT_TRUE(edit);
    edit->setTitle(QStringLiteral("Written"));
    ASSERT_TRUE(writer.saveEvent(*edit, Span::ThisEvent));

    reader.reset();
    EXPECT_EQ(titles(reader.events(march())), QStringList{"Written"});
    // The writer had no reset(): a store has to show its own save without one.
    EXPECT_EQ(titles(writer.events(march())), QStringList{"Written"});
    const std::optional<StoreEvent> looked = reader.event(QStringLiteral("Home/a"));
    ASSERT_TRUE(looked);
    EXPECT_EQ(looked->title(), QStringLiteral("Written"));
}

TEST(ParsedFileCache, ConnectionsThatReadWithOtherAddressesParseOnTheirOwn) {
    writeFile(root() + "/Home/x.ics",
              event("x", "20240305T100000Z", "X", "ATTENDEE;PARTSTAT=ACCEPTED:mailto:me@example.org\r\n"));
    StoreOptions mine = options();
    // The case differs from the file's address on purpose, so the match must ignore it.
    // isCurrentUser depends on the store's addresses, so one form shared by both stores would be
    // wrong for one of them.
    mine.ownEmailAddresses = QStringList{QStringLiteral("ME@example.org")};
    EventStore plain(options());
    EventStore own(mine);
    const std::optional<StoreEvent> a = plain.event(QStringLiteral("Home/x"));
    const std::optional<StoreEvent> b = own.event(QStringLiteral("Home/x"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->attendees().size(), 1u);
    ASSERT_EQ(b->attendees().size(), 1u);
    EXPECT_FALSE(a->attendees()[0].isCurrentUser);
    EXPECT_TRUE(b->attendees()[0].isCurrentUser);

    // Learning the addresses later reads the file again, in the new context.
    plain.setOwnEmailAddresses(mine.ownEmailAddresses);
    const std::optional<StoreEvent> again = plain.event(QStringLiteral("Home/x"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->attendees()[0].isCurrentUser);
}

TEST(ParsedFileCache, ConnectionsOnTwoThreadsReadWhileFilesChange) {
    constexpr int files = 120;
    auto name = [](int i) { return QByteArray::number(i).rightJustified(3, '0'); };
    // The hour comes from the index: file 30 gives 30 % 24 = 6, name(6) is "006", and its last two
    // digits make 20240310T060000Z.
    auto write = [&](int i, int version) {
        writeFile(root() + "/Home/" + QString::fromLatin1(name(i)) + ".ics",
                  event("u" + name(i), "20240310T" + name(i % 24).right(2) + "0000Z",
                        "v" + QByteArray::number(version)));
    };
    for (int i = 0; i < files; ++i) write(i, 0);

    std::atomic_bool writing{true};
    std::atomic_int faults{0};
    auto read = [&] {
        EventStore store(options());
        while (true) {
            // The flag is read before the files. If it is already false, all writes were done
            // before this pass began, so every title must be v3; read afterwards, it could mark a
            // pass that began amid the writes as the last.
            const bool last = !writing.load();
            store.reset();
            const auto events = store.events(march());
            if (events.size() != size_t(files)) ++faults;
            for (const StoreEvent& e : events)
                if (!e.title().startsWith(QLatin1Char('v'))) ++faults;
            if (last) {
                for (const StoreEvent& e : events)
                    if (e.title() != QStringLiteral("v3")) ++faults;
                return;
            }
        }
    };
    std::thread one(read);
    std::thread two(read);
    for (int version = 1; version <= 3; ++version)
        for (int i = 0; i < files; ++i) write(i, version);
    writing.store(false);
    one.join();
    two.join();
    EXPECT_EQ(faults.load(), 0);
}

}  // namespace
