#include "agenda/AgendaListModel.h"

#include "AgendaRowFixtures.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quillet {
namespace {

using namespace quillet::test;
using Kind = AgendaListRow::Kind;

// What a model emitted during one update.
struct Changes {
    int insertedRows = 0;
    int removedRows = 0;
    int moves = 0;
    int changedRows = 0;
    int resets = 0;
    bool operator==(const Changes&) const = default;
};

void PrintTo(const Changes& c, std::ostream* os) {
    *os << "{inserted " << c.insertedRows << ", removed " << c.removedRows << ", moves " << c.moves << ", changed "
        << c.changedRows << ", resets " << c.resets << "}";
}

Changes record(AgendaListModel& model, const std::function<void()>& action) {
    Changes changes;
    QList<QMetaObject::Connection> connections{
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { changes.insertedRows += last - first + 1; }),
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) { changes.removedRows += last - first + 1; }),
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] { ++changes.moves; }),
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& a, const QModelIndex& b) { changes.changedRows += b.row() - a.row() + 1; }),
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++changes.resets; }),
    };
    action();
    for (const auto& connection : connections) QObject::disconnect(connection);
    return changes;
}

// Today is Thursday 5 March 2026 in Berlin.
const QDateTime kToday = dayStart(2026, 3, 5);
const QDateTime kTomorrow = dayStart(2026, 3, 6);
const QDateTime kLater = dayStart(2026, 3, 7);

AgendaEvent withID(AgendaEvent event, const QString& id) {
    event.setId(id);
    return event;
}

const AgendaEvent kBreakfast = withID(timedEvent("Breakfast", wall(2026, 3, 5, 8, 0), 15), "e-breakfast");
const AgendaEvent kLunch = withID(timedEvent("Lunch", wall(2026, 3, 5, 12, 30), 60), "e-lunch");
const AgendaEvent kReview = withID(timedEvent("Review", wall(2026, 3, 6, 15, 0), 30), "e-review");
const AgendaReminder kCall = reminder("Call", wall(2026, 3, 5, 10, 0), true);

AgendaDay day(const QDateTime& date, QList<AgendaEvent> timed, QList<AgendaReminder> reminders = {}) {
    AgendaDay d;
    d.date = date;
    d.setTimed(timed);
    d.reminders = std::move(reminders);
    return d;
}

QList<AgendaDay> baseDays() {
    return {day(kToday, {kBreakfast, kLunch}, {kCall}), day(kTomorrow, {kReview})};
}

// A table row's name as a test name.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toStdString();
}

struct UpdateCase {
    const char* name;
    QList<AgendaDay> before;
    QDateTime nowBefore;
    QList<AgendaDay> after;
    QDateTime nowAfter;
    Changes expected;
};

QList<UpdateCase> updateCases() {
    const QDateTime nine = wall(2026, 3, 5, 9, 0);
    QList<UpdateCase> cases;

    cases.append({"a tick without visible change emits nothing", baseDays(), nine, baseDays(),
                  wall(2026, 3, 5, 9, 1), {}});

    // The reminder at 10:00 passes the line: the line moves once and the
    // reminder, now overdue, changes; nothing else is touched.
    cases.append({"a tick moves the now line", baseDays(), wall(2026, 3, 5, 9, 59), baseDays(),
                  wall(2026, 3, 5, 10, 1), {0, 0, 1, 1, 0}});

    {
        QList<AgendaDay> after = baseDays();
        after[1].events.append(withID(timedEvent("Dinner", wall(2026, 3, 6, 19, 0), 90), "e-dinner"));
        cases.append({"an event added", baseDays(), nine, after, nine, {1, 0, 0, 0, 0}});
    }
    {
        QList<AgendaDay> after = baseDays();
        after[0].events.removeAt(after[0].allDayCount);
        cases.append({"an event removed", baseDays(), nine, after, nine, {0, 1, 0, 0, 0}});
    }
    {
        // Lunch moves to tomorrow afternoon: one move, and its times change.
        QList<AgendaDay> after = baseDays();
        after[0].events.removeLast();
        after[1].events.append(withID(timedEvent("Lunch", wall(2026, 3, 6, 16, 0), 60), "e-lunch"));
        cases.append({"an event moved to another day", baseDays(), nine, after, nine, {0, 0, 1, 1, 0}});
    }
    {
        QList<AgendaDay> after = baseDays();
        after[1].events[after[1].allDayCount].mutableDetails().title = QStringLiteral("Design review");
        cases.append({"a title change", baseDays(), nine, after, nine, {0, 0, 0, 1, 0}});
    }
    {
        // The header and its "No events" line, in one insert of two rows.
        QList<AgendaDay> after = baseDays();
        after.append(day(kLater, {}));
        cases.append({"a day appearing", baseDays(), nine, after, nine, {2, 0, 0, 0, 0}});
    }
    {
        // Yesterday leaves the top of the list.
        QList<AgendaDay> before = baseDays();
        before.prepend(day(dayStart(2026, 3, 4), {}));
        cases.append({"a day leaving", before, nine, baseDays(), nine, {0, 2, 0, 0, 0}});
    }
    {
        // Midnight: the now line leaves the old day for the new one, and
        // both headers change their title and colour.
        cases.append({"the day turns", baseDays(), wall(2026, 3, 5, 23, 59), baseDays(), wall(2026, 3, 6, 0, 1),
                      {1, 1, 0, 2, 0}});
    }
    return cases;
}

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class AgendaListModelUpdates : public testing::TestWithParam<UpdateCase> {};

TEST_P(AgendaListModelUpdates, ChangeByIdentityWithoutReset) {
    const UpdateCase& c = GetParam();
    AgendaListModel model(rowCalendar());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.update(c.before, c.nowBefore, c.nowBefore);
    const Changes changes = record(model, [&] { model.update(c.after, c.nowAfter, c.nowAfter); });
    EXPECT_EQ(changes, c.expected);
    EXPECT_EQ(model.rows(), agendaListRows(c.after, c.nowAfter, c.nowAfter, rowCalendar()));
}

INSTANTIATE_TEST_SUITE_P(Table, AgendaListModelUpdates, testing::ValuesIn(updateCases()),
                         caseName<UpdateCase>);

// The rows a data change named, one by one.
QList<int> changedRowsOf(AgendaListModel& model, const std::function<void()>& action) {
    QList<int> rows;
    const auto connection = QObject::connect(&model, &QAbstractItemModel::dataChanged,
                                             [&](const QModelIndex& a, const QModelIndex& b) {
                                                 for (int r = a.row(); r <= b.row(); ++r) rows.append(r);
                                             });
    action();
    QObject::disconnect(connection);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Thirty days around today (5 March 2026), each with a morning, a lunch and
// an evening event, so that most days are passed over whole.
QList<AgendaDay> month() {
    QList<AgendaDay> days;
    for (int d = 0; d < 30; ++d) {
        const QDate date = QDate(2026, 2, 20).addDays(d);
        const auto at = [&](int hour, int minute) {
            return wall(date.year(), date.month(), date.day(), hour, minute);
        };
        days.append(day(dayStart(date.year(), date.month(), date.day()),
                        {timedEvent("Morning", at(9, 30), 30), timedEvent("Lunch", at(12, 30), 60),
                         timedEvent("Evening", at(19, 0), 120)}));
    }
    return days;
}

qsizetype indexOfDate(const QList<AgendaDay>& days, const QDateTime& date) {
    for (qsizetype i = 0; i < days.size(); ++i)
        if (days[i].date == date) return i;
    return -1;
}

struct RedrawCase {
    const char* name;
    QList<AgendaDay> before;
    QDateTime nowBefore;
    QList<AgendaDay> after;
    QDateTime nowAfter;
    // The rows that must be drawn again, when they are known by number;
    // else the rows listed before whose values differ.
    std::optional<QList<int>> rows = std::nullopt;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

QList<RedrawCase> redrawCases() {
    QList<RedrawCase> cases;
    cases.append({"a tick inside a countdown", month(), wall(2026, 3, 5, 9, 0), month(), wall(2026, 3, 5, 9, 1)});
    cases.append({"a tick with nothing near", month(), wall(2026, 3, 5, 15, 0), month(), wall(2026, 3, 5, 15, 1)});
    cases.append({"an hour passes", month(), wall(2026, 3, 5, 9, 0), month(), wall(2026, 3, 5, 10, 0)});
    {
        // From yesterday evening to this morning: listed on both days, and
        // both rows end at 9:05.
        QList<AgendaDay> days = month();
        const AgendaEvent night = timedEvent("Night shift", wall(2026, 3, 4, 21, 0), wall(2026, 3, 5, 9, 5));
        days[indexOfDate(days, kToday) - 1].events.append(night);
        days[indexOfDate(days, kToday)].events.insert(days[indexOfDate(days, kToday)].allDayCount, night);
        cases.append({"an event over midnight ends on both days", days, wall(2026, 3, 5, 9, 4), days,
                      wall(2026, 3, 5, 9, 6)});
    }
    {
        QList<AgendaDay> days = month();
        days[indexOfDate(days, kToday)].reminders.append(reminder("Call", wall(2026, 3, 5, 16, 0), true));
        cases.append({"a reminder turns overdue", days, wall(2026, 3, 5, 15, 59), days, wall(2026, 3, 5, 16, 1)});
    }
    {
        QList<AgendaDay> after = month();
        after.last().events[after.last().allDayCount + 1].mutableDetails().title = QStringLiteral("Team lunch");
        cases.append({"a title changes on a far day", month(), wall(2026, 3, 5, 15, 0), after,
                      wall(2026, 3, 5, 15, 0)});
    }
    cases.append({"the day turns", month(), wall(2026, 3, 5, 23, 59), month(), wall(2026, 3, 6, 0, 1)});
    {
        // Over New Year every header of the other year gains or loses it.
        QList<AgendaDay> days;
        for (int d = 27; d <= 31; ++d) days.append(day(dayStart(2026, 12, d), {}));
        for (int d = 1; d <= 4; ++d) days.append(day(dayStart(2027, 1, d), {}));
        cases.append({"the year turns", days, wall(2026, 12, 31, 23, 59), days, wall(2027, 1, 1, 0, 1),
                      QList<int>{0, 2, 4, 6, 8, 10, 12, 14, 16}});
    }
    return cases;
}

class AgendaListModelRedraws : public testing::TestWithParam<RedrawCase> {};

// Rows read before an update are kept with their texts: the update draws
// again exactly the rows whose values differ, and afterwards every row reads
// as a fresh flattening of the new days.
TEST_P(AgendaListModelRedraws, RedrawsExactlyTheRowsThatDiffer) {
    const RedrawCase& c = GetParam();
    AgendaListModel model(rowCalendar());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.update(c.before, c.nowBefore, c.nowBefore);
    const QList<AgendaListRow> shown = model.rows();
    ASSERT_EQ(shown, agendaListRows(c.before, c.nowBefore, c.nowBefore, rowCalendar()));

    const QList<int> redrawn = changedRowsOf(model, [&] { model.update(c.after, c.nowAfter, c.nowAfter); });
    const QList<AgendaListRow> expected = agendaListRows(c.after, c.nowAfter, c.nowAfter, rowCalendar());
    EXPECT_EQ(model.rows(), expected);
    // The rows that were there before (by key) and show something else.
    QHash<QString, AgendaListRow> before;
    for (const AgendaListRow& row : shown) before.insert(row.key, row);
    QList<int> differing;
    for (int i = 0; i < int(expected.size()); ++i) {
        const auto found = before.constFind(expected[i].key);
        if (found != before.constEnd() && *found != expected[i]) differing.append(i);
    }
    EXPECT_EQ(redrawn, c.rows.value_or(differing));
}

INSTANTIATE_TEST_SUITE_P(Table, AgendaListModelRedraws, testing::ValuesIn(redrawCases()),
                         caseName<RedrawCase>);

// Another calendar (here a 24-hour locale) draws every row again, and the
// time column is measured anew.
TEST(AgendaListModel, ANewCalendarRedrawsEveryRow) {
    const QDateTime nine = wall(2026, 3, 5, 9, 0);
    AgendaListModel model(rowCalendar());
    model.update(month(), nine, nine);
    const QList<AgendaListRow> shown = model.rows();
    EXPECT_EQ(shown[model.indexOfRowID(month()[13].timed()[1].id())].timeText,
              QStringView(u"12:30\u202FPM").toString());
    QSignalSpy widths(&model, &AgendaListModel::timeColumnWidthChanged);

    const format::CalendarContext german(QStringLiteral("Europe/Berlin"), QStringLiteral("de_DE"));
    const QList<int> redrawn = changedRowsOf(model, [&] { model.update(month(), nine, nine, german); });
    QList<int> every;
    for (int i = 0; i < model.count(); ++i) every.append(i);
    EXPECT_EQ(redrawn, every);
    EXPECT_EQ(widths.count(), 1);
    EXPECT_EQ(model.rows(), agendaListRows(month(), nine, nine, german));
    EXPECT_EQ(model.row(model.indexOfRowID(month()[13].timed()[1].id())).timeText, QStringLiteral("12:30"));
}

// Rows are laid out and given texts only when asked for: a row far down a
// long range reads right without the rows before it, and the model holds
// each day's rows without building them.
TEST(AgendaListModel, BuildsTheRowsAskedFor) {
    const QDateTime nine = wall(2026, 3, 5, 9, 0);
    AgendaListModel model(rowCalendar());
    model.update(month(), nine, nine);
    const QList<AgendaListRow> all = agendaListRows(month(), nine, nine, rowCalendar());
    ASSERT_EQ(model.count(), all.size());
    for (int i : {int(all.size()) - 1, 0, int(all.size()) / 2, 57}) EXPECT_EQ(model.row(i), all[i]) << i;
    EXPECT_EQ(model.row(int(all.size())), AgendaListRow{});
}

// Every row's index held across an update, with the key it had.
struct HeldRows {
    QList<QPersistentModelIndex> indexes;
    QList<AgendaListRow> rows;

    explicit HeldRows(AgendaListModel& model) : rows(model.rows()) {
        for (int i = 0; i < model.count(); ++i) indexes.append(QPersistentModelIndex(model.index(i)));
    }
    // The rows of the days `keep` selects still stand for the same rows.
    void expectKept(const std::function<bool(const QDateTime&)>& keep) const {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!keep(rows[i].day)) continue;
            ASSERT_TRUE(indexes[i].isValid()) << rows[i].key.toStdString();
            EXPECT_EQ(indexes[i].data(AgendaListModel::keyRole).toString(), rows[i].key);
        }
    }
};

// A change on one day (an event added, another retitled) touches that day's
// rows alone: one insert and one redraw, and every other row keeps its
// identity, so the view keeps their delegates.
TEST(AgendaListModel, AChangeOnOneDayLeavesTheOtherRowsAlone) {
    const QDateTime nine = wall(2026, 3, 5, 9, 0);
    AgendaListModel model(rowCalendar());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<AgendaDay> before = month();
    model.update(before, nine, nine);
    const HeldRows held(model);

    QList<AgendaDay> after = before;
    const QDate date = QDate(2026, 2, 20).addDays(20);
    AgendaDay& changed = after[20];
    changed.events.insert(changed.allDayCount + 1, timedEvent("Dentist", wall(date.year(), date.month(), date.day(), 11, 0), 45));
    changed.events[changed.allDayCount + 2].mutableDetails().title = QStringLiteral("Team lunch");
    const Changes changes = record(model, [&] { model.update(after, nine, nine); });

    EXPECT_EQ(changes, (Changes{1, 0, 0, 1, 0}));
    EXPECT_EQ(model.rows(), agendaListRows(after, nine, nine, rowCalendar()));
    held.expectKept([&](const QDateTime& day) { return day != changed.date; });
    EXPECT_EQ(model.row(model.indexOfRowID(changed.timed()[1].id())).title, QStringLiteral("Dentist"));
}

// Random days of a few items that come, go and change day and time around
// today's now line: the model always ends as a fresh flattening of the new
// days, without a reset, and the rows of every day that did not change keep
// their identity.
TEST(AgendaListModel, ReachesAnyNewDays) {
    QRandomGenerator random(1234);
    const QDateTime now = wall(2026, 3, 5, 13, 0);
    const auto daysOf = [](const QMap<int, std::pair<int, int>>& placed) {
        QList<AgendaDay> days;
        for (int d = 0; d < 5; ++d) {
            const QDate date = QDate(2026, 3, 3).addDays(d);
            QList<AgendaEvent> timed;
            for (auto item = placed.begin(); item != placed.end(); ++item) {
                if (item->first != d) continue;
                const QDateTime start = wall(date.year(), date.month(), date.day(), item->second, 0);
                timed.append(withID(timedEvent(QStringLiteral("Item %1").arg(item.key()), start, 30),
                                    QStringLiteral("item-%1").arg(item.key())));
            }
            std::stable_sort(timed.begin(), timed.end(),
                             [](const AgendaEvent& a, const AgendaEvent& b) { return a.start < b.start; });
            days.append(day(dayStart(date.year(), date.month(), date.day()), timed));
        }
        return days;
    };
    const auto somewhere = [&] { return std::pair<int, int>(random.bounded(5), 8 + random.bounded(12)); };
    for (int round = 0; round < 200; ++round) {
        QMap<int, std::pair<int, int>> before;
        for (int k = 0; k < 12; ++k)
            if (random.bounded(3) != 0) before.insert(k, somewhere());
        QMap<int, std::pair<int, int>> after;
        for (auto item = before.begin(); item != before.end(); ++item) {
            if (random.bounded(4) == 0) continue;
            after.insert(item.key(), random.bounded(2) == 0 ? somewhere() : *item);
        }
        for (int k = 12; k < 16; ++k)
            if (random.bounded(2) == 0) after.insert(k, somewhere());

        const QList<AgendaDay> oldDays = daysOf(before);
        const QList<AgendaDay> newDays = daysOf(after);
        AgendaListModel model(rowCalendar());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.update(oldDays, now, now);
        const HeldRows held(model);
        const Changes changes = record(model, [&] { model.update(newDays, now, now); });
        ASSERT_EQ(model.rows(), agendaListRows(newDays, now, now, rowCalendar())) << "round " << round;
        EXPECT_EQ(changes.resets, 0);
        held.expectKept([&](const QDateTime& date) {
            for (qsizetype d = 0; d < oldDays.size(); ++d)
                if (oldDays[d].date == date) return oldDays[d] == newDays[d];
            return false;
        });
    }
}

TEST(AgendaListRows, FlattenDaysWithTextsAndUniqueKeys) {
    const QDateTime nine = wall(2026, 3, 5, 9, 0);
    AgendaDay today = day(kToday, {kBreakfast, kLunch}, {kCall});
    today.overdueCount = 2;
    today.isOverdueCollapsed = true;
    today.events.insert(today.allDayCount++, allDayEvent("Trip", {2026, 3, 5}, 2));
    AgendaDay tomorrow = day(kTomorrow, {kReview});
    tomorrow.events.insert(tomorrow.allDayCount++, allDayEvent("Trip", {2026, 3, 5}, 2));
    const QList<AgendaListRow> rows = agendaListRows({today, tomorrow}, nine, nine, rowCalendar());

    QList<std::pair<Kind, QString>> shape;
    for (const AgendaListRow& row : rows) shape.append({row.kind, row.title});
    const QList<std::pair<Kind, QString>> expected{
        {Kind::dayHeader, "Today"},        {Kind::allDayEvent, "Trip"}, {Kind::overdueGroup, "2 overdue reminders"},
        {Kind::event, "Breakfast"},        {Kind::nowLine, ""},         {Kind::reminder, "Call"},
        {Kind::event, "Lunch"},            {Kind::dayHeader, "Tomorrow"}, {Kind::allDayEvent, "Trip"},
        {Kind::event, "Review"},
    };
    EXPECT_EQ(shape, expected);

    QSet<QString> keys;
    for (const AgendaListRow& row : rows) keys.insert(row.key);
    EXPECT_EQ(keys.size(), rows.size());

    EXPECT_TRUE(rows[0].isToday);
    EXPECT_EQ(rows[0].subtitle, "March 5");
    EXPECT_FALSE(rows[7].isToday);
    EXPECT_EQ(rows[1].timeText, "day 1/2");
    EXPECT_EQ(rows[8].timeText, "day 2/2");
    EXPECT_TRUE(rows[2].isCollapsed);
    EXPECT_EQ(rows[2].chevronRotation, 0);  // folded in: pointing right
    EXPECT_EQ(rows[3].timeText, QStringView(u"8:00\u202FAM").toString());  // ICU puts a narrow space before AM
    EXPECT_EQ(rows[3].opacity, 0.5);
    EXPECT_EQ(rows[5].timeText, QStringView(u"10:00\u202FAM").toString());
    EXPECT_EQ(rows[5].subtitle, "Errands");
    EXPECT_EQ(rows[6].rowID, "e-lunch");
    EXPECT_EQ(rows[6].opacity, 1.0);
}

TEST(AgendaListModel, FindsRowsAndDays) {
    const QDateTime nine = wall(2026, 3, 5, 9, 0);
    AgendaListModel model(rowCalendar());
    model.update(baseDays(), nine, nine);
    // Today, Breakfast, now, Call, Lunch, Tomorrow, Review.
    EXPECT_EQ(model.indexOfDay(kTomorrow), 5);
    EXPECT_EQ(model.indexOfDay(kLater), -1);
    EXPECT_EQ(model.indexOfRowID("e-review"), 6);
    EXPECT_EQ(model.indexOfRowID("missing"), -1);
    EXPECT_EQ(model.data(model.index(6), AgendaListModel::titleRole).toString(), "Review");
    EXPECT_EQ(model.roleNames().value(AgendaListModel::rowIDRole), "rowID");
}

// A reminder completed in the store lingers: its row is re-drawn completed
// in place (no longer overdue, the circle's and the hint's texts turned),
// and nothing else changes.
TEST(AgendaListModel, CompletionsRedrawOnlyTheirRows) {
    const QDateTime eleven = wall(2026, 3, 5, 11, 0);
    AgendaListModel model(rowCalendar());
    model.update(baseDays(), eleven, eleven);
    const int call = model.indexOfRowID(kCall.id);
    ASSERT_GE(call, 0);
    const auto value = [&](AgendaListModel::Role role) { return model.data(model.index(call), role); };
    EXPECT_TRUE(value(AgendaListModel::isOverdueRole).toBool()) << "10:00 is past";
    EXPECT_FALSE(value(AgendaListModel::isCompletedRole).toBool());
    EXPECT_EQ(value(AgendaListModel::completionHelpTextRole), "Mark as completed");
    EXPECT_EQ(value(AgendaListModel::accessibilityHintRole), "Marks as completed");

    int notified = 0;
    QObject::connect(&model, &AgendaListModel::completedIDsChanged, [&] { ++notified; });
    const Changes changes = record(model, [&] { model.setCompletedIDList({kCall.id}); });
    EXPECT_EQ(changes, (Changes{.changedRows = 1}));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(value(AgendaListModel::isCompletedRole).toBool());
    EXPECT_FALSE(value(AgendaListModel::isOverdueRole).toBool());
    EXPECT_EQ(value(AgendaListModel::statusTextRole), "Completed");
    EXPECT_EQ(value(AgendaListModel::completionHelpTextRole), "Mark as not completed");
    EXPECT_EQ(model.completedIDList(), QStringList{kCall.id});

    // The same set again: nothing; and it survives the next update.
    EXPECT_EQ(record(model, [&] { model.setCompletedIDList({kCall.id}); }), Changes{});
    EXPECT_EQ(notified, 1);
    model.update(baseDays(), eleven.addSecs(60), eleven.addSecs(60));
    EXPECT_TRUE(value(AgendaListModel::isCompletedRole).toBool());
}

TEST(AgendaListModel, EventRowsCarryTheJoinButtonsTexts) {
    AgendaEvent standup = withID(timedEvent("Standup", wall(2026, 3, 5, 9, 30), 15), "e-standup");
    standup.mutableDetails().meetingLink = zoomLink();
    const QDateTime now = wall(2026, 3, 5, 9, 35);
    AgendaListModel model(rowCalendar());
    model.update({day(kToday, {standup})}, now, now);
    const QModelIndex row = model.index(model.indexOfRowID("e-standup"));
    EXPECT_TRUE(model.data(row, AgendaListModel::isRunningRole).toBool());
    EXPECT_TRUE(model.data(row, AgendaListModel::hasJoinActionRole).toBool());
    EXPECT_EQ(model.data(row, AgendaListModel::joinHelpTextRole), "Join Zoom");
    EXPECT_EQ(AgendaListModel::joinTitle(), "Join");
}

}  // namespace
}  // namespace quillet
