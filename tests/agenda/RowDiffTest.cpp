#include "agenda/RowDiff.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <random>

namespace quillet {
namespace {

using Step = RowDiff::Step;
using Kind = RowDiff::Step::Kind;

// A unit of a test list: its key and its rows.
struct Unit {
    int key = 0;
    qsizetype rows = 1;
    bool operator==(const Unit&) const = default;
};

void PrintTo(const Unit& unit, std::ostream* os) { *os << unit.key << "×" << unit.rows; }

void PrintTo(const Step& step, std::ostream* os) {
    const char* kind = step.kind == Kind::remove ? "remove" : step.kind == Kind::move ? "move" : "insert";
    *os << kind << "{unit " << step.unit << ", units " << step.units << ", row " << step.row << ", rows " << step.rows
        << ", to " << step.to << ", toRow " << step.toRow << "}";
}

struct Plan {
    QList<Step> steps;
    int moves = 0;
};

Plan planOf(const QList<Unit>& before, const QList<Unit>& after) {
    QHash<int, qsizetype> position;
    for (qsizetype j = 0; j < after.size(); ++j) position.insert(after[j].key, j);
    QList<qsizetype> match;
    QList<qsizetype> beforeRows;
    QList<qsizetype> afterRows;
    for (const Unit& unit : before) {
        match.append(position.value(unit.key, -1));
        beforeRows.append(unit.rows);
    }
    for (const Unit& unit : after) afterRows.append(unit.rows);
    Plan plan{RowDiff::plan(match, beforeRows, afterRows)};
    for (const Step& step : plan.steps) plan.moves += step.kind == Kind::move ? 1 : 0;
    return plan;
}

// Applies the steps as a list model would, checking that their unit and row
// numbers agree with the list they apply to; the rows stand for their unit.
QList<Unit> apply(QList<Unit> list, const QList<Unit>& after, const QList<Step>& steps) {
    QList<int> rows;  // the key of every row
    for (const Unit& unit : list)
        for (qsizetype r = 0; r < unit.rows; ++r) rows.append(unit.key);
    const auto firstRow = [&](qsizetype unit) {
        qsizetype row = 0;
        for (qsizetype k = 0; k < unit; ++k) row += list[k].rows;
        return row;
    };
    for (const Step& step : steps) {
        switch (step.kind) {
        case Kind::remove: {
            EXPECT_EQ(step.row, firstRow(step.unit));
            qsizetype count = 0;
            for (qsizetype k = 0; k < step.units; ++k) count += list[step.unit + k].rows;
            EXPECT_EQ(step.rows, count);
            list.remove(step.unit, step.units);
            rows.remove(step.row, step.rows);
            break;
        }
        case Kind::move: {
            EXPECT_EQ(step.row, firstRow(step.unit));
            EXPECT_EQ(step.rows, list[step.unit].rows);
            // Qt's destination: the row before which the rows go, counted
            // before the move; never inside the rows moved.
            EXPECT_TRUE(step.toRow < step.row || step.toRow > step.row + step.rows) << step.toRow;
            const QList<int> moved = rows.mid(step.row, step.rows);
            const qsizetype at = step.toRow > step.row ? step.toRow - step.rows : step.toRow;
            rows.remove(step.row, step.rows);
            for (qsizetype r = 0; r < moved.size(); ++r) rows.insert(at + r, moved[r]);
            list.move(step.unit, step.to);
            EXPECT_EQ(firstRow(step.to), at);
            break;
        }
        case Kind::insert: {
            EXPECT_EQ(step.row, firstRow(step.unit));
            qsizetype count = 0;
            for (qsizetype k = 0; k < step.units; ++k) {
                const Unit& unit = after[step.to + k];
                list.insert(step.unit + k, unit);
                for (qsizetype r = 0; r < unit.rows; ++r) rows.insert(step.row + count + r, unit.key);
                count += unit.rows;
            }
            EXPECT_EQ(step.rows, count);
            break;
        }
        }
    }
    QList<int> expected;
    for (const Unit& unit : list)
        for (qsizetype r = 0; r < unit.rows; ++r) expected.append(unit.key);
    EXPECT_EQ(rows, expected) << "the row numbers drifted from the units";
    return list;
}

QList<Unit> ones(const QList<int>& keys) {
    QList<Unit> units;
    for (int key : keys) units.append({key, 1});
    return units;
}

struct PlanCase {
    const char* name;
    QList<Unit> before;
    QList<Unit> after;
    QList<Step> steps;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

QList<PlanCase> planCases() {
    return {
        {"the same list needs no step", ones({1, 2, 3}), ones({1, 2, 3}), {}},
        {"neighbours go in one step, from the end", ones({1, 2, 3, 4, 5}), ones({1, 4}),
         {{Kind::remove, 4, 1, 4, 1}, {Kind::remove, 1, 2, 1, 2}}},
        {"neighbours come in one step", ones({1, 4}), ones({1, 2, 3, 4, 5}),
         {{Kind::insert, 1, 2, 1, 2, 1}, {Kind::insert, 4, 1, 4, 1, 4}}},
        // A day of 40 rows stays; the one row out of order moves past it.
        {"a row moves rather than a day", {{1, 1}, {2, 40}, {3, 1}}, {{2, 40}, {1, 1}, {3, 1}},
         {{Kind::move, 0, 1, 0, 1, 1, 41}}},
        {"a row moves up over a day", {{2, 40}, {1, 1}}, {{1, 1}, {2, 40}}, {{Kind::move, 1, 1, 40, 1, 0, 0}}},
        {"a block that comes between kept rows", {{1, 1}, {3, 1}}, {{1, 1}, {2, 30}, {3, 1}},
         {{Kind::insert, 1, 1, 1, 30, 1}}},
    };
}

class RowDiffPlans : public testing::TestWithParam<PlanCase> {};

TEST_P(RowDiffPlans, StepsOfKnownChanges) {
    const PlanCase& c = GetParam();
    const Plan plan = planOf(c.before, c.after);
    EXPECT_EQ(plan.steps, c.steps);
    EXPECT_EQ(apply(c.before, c.after, plan.steps), c.after);
}

INSTANTIATE_TEST_SUITE_P(Table, RowDiffPlans, testing::ValuesIn(planCases()),
                         [](const testing::TestParamInfo<PlanCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == ',') ch = '_';
                             return name;
                         });

// Random reorderings, removals and additions of units of one to three rows:
// the steps always end in the new list, with row numbers that agree with the
// units, and the moves never exceed the units that left their order.
TEST(RowDiff, ReachesAnyNewOrder) {
    QRandomGenerator random(1234);
    for (int round = 0; round < 300; ++round) {
        QList<Unit> before;
        for (int k = 0; k < 12; ++k) {
            if (random.bounded(3) != 0) before.append({k, 1 + random.bounded(3)});
        }
        QList<Unit> after = before;
        std::shuffle(after.begin(), after.end(), std::mt19937(random.generate()));
        after.erase(std::remove_if(after.begin(), after.end(), [&](const Unit&) { return random.bounded(4) == 0; }),
                    after.end());
        for (int k = 12; k < 16; ++k) {
            if (random.bounded(2) == 0) after.insert(random.bounded(after.size() + 1), {k, 1 + random.bounded(3)});
        }
        int common = 0;
        for (const Unit& unit : after) common += before.contains(unit) ? 1 : 0;
        const Plan plan = planOf(before, after);
        ASSERT_EQ(apply(before, after, plan.steps), after) << "round " << round;
        EXPECT_LE(plan.moves, std::max(0, common - 1)) << "round " << round;
    }
}

// A list turned around would need a move per unit, each scanning the list:
// past the budget the units out of order are taken out and put in again,
// which ends in the same list.
TEST(RowDiff, TooManyMovesBecomeRemovalsAndInsertions) {
    QList<int> keys;
    for (int k = 0; k < 2000; ++k) keys.append(k);
    QList<int> reversed(keys.rbegin(), keys.rend());
    const Plan plan = planOf(ones(keys), ones(reversed));
    EXPECT_EQ(plan.moves, 0);
    EXPECT_EQ(apply(ones(keys), ones(reversed), plan.steps), ones(reversed));

    // A few moves stay moves.
    QList<int> swapped = keys;
    std::swap(swapped[10], swapped[1500]);
    const Plan few = planOf(ones(keys), ones(swapped));
    EXPECT_EQ(few.moves, 2);
    EXPECT_EQ(apply(ones(keys), ones(swapped), few.steps), ones(swapped));
}

}  // namespace
}  // namespace quillet
