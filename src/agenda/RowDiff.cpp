#include "agenda/RowDiff.h"

#include <algorithm>
#include <vector>

namespace quillet {

namespace {

// The heaviest chain of a Fenwick tree's prefix: its weight and last unit.
struct Chain {
    qsizetype weight = 0;
    qsizetype last = -1;
};

// For every old unit, whether it stays: the matched units whose new indices
// rise along the old order and whose rows weigh the most together, so that a
// day of many rows is never moved in place of one row.
std::vector<bool> heaviestRisingRun(const QList<qsizetype>& match, const QList<qsizetype>& oldRows, qsizetype newCount) {
    // tree[k]: the heaviest chain ending at a new index in k's range (1-based).
    QList<Chain> tree(newCount + 1);
    QList<qsizetype> previous(match.size(), -1);
    Chain best;
    for (qsizetype i = 0; i < match.size(); ++i) {
        if (match[i] < 0) continue;
        Chain before;  // the heaviest chain over new indices below match[i]
        for (qsizetype k = match[i]; k > 0; k -= k & -k) {
            if (tree[k].weight > before.weight) before = tree[k];
        }
        const Chain chain{before.weight + oldRows[i], i};
        previous[i] = before.last;
        for (qsizetype k = match[i] + 1; k <= newCount; k += k & -k) {
            if (chain.weight > tree[k].weight) tree[k] = chain;
        }
        if (chain.weight > best.weight) best = chain;
    }
    std::vector<bool> stays(std::size_t(match.size()), false);
    for (qsizetype i = best.last; i >= 0; i = previous[i]) stays[std::size_t(i)] = true;
    return stays;
}

qsizetype rowsBefore(const QList<qsizetype>& units, qsizetype end, const QList<qsizetype>& newRows) {
    qsizetype rows = 0;
    for (qsizetype k = 0; k < end; ++k) rows += newRows[units[k]];
    return rows;
}

}  // namespace

QList<RowDiff::Step> RowDiff::plan(const QList<qsizetype>& givenMatch, const QList<qsizetype>& oldRows,
                                   const QList<qsizetype>& newRows) {
    using Kind = Step::Kind;
    QList<qsizetype> match = givenMatch;
    const qsizetype newCount = newRows.size();
    const std::vector<bool> stays = heaviestRisingRun(match, oldRows, newCount);

    qsizetype common = 0;
    qsizetype moving = 0;
    for (qsizetype i = 0; i < match.size(); ++i) {
        if (match[i] < 0) continue;
        ++common;
        if (!stays[std::size_t(i)]) ++moving;
    }
    // Each move scans the list a few times.
    if (moving > 0 && moving * common > kMoveScanBudget / 3) {
        for (qsizetype i = 0; i < match.size(); ++i)
            if (match[i] >= 0 && !stays[std::size_t(i)]) match[i] = -1;
    }

    QList<Step> steps;

    // Removals, from the end, so that the rows before each run keep their
    // numbers.
    QList<qsizetype> oldStart(match.size() + 1, 0);
    for (qsizetype i = 0; i < match.size(); ++i) oldStart[i + 1] = oldStart[i] + oldRows[i];
    for (qsizetype i = match.size() - 1; i >= 0;) {
        if (match[i] >= 0) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && match[first - 1] < 0) --first;
        steps.append({Kind::remove, first, i - first + 1, oldStart[first], oldStart[i + 1] - oldStart[first]});
        i = first - 1;
    }

    // What is left: the matched units in the old order, named by their new
    // indices.
    QList<qsizetype> current;
    std::vector<bool> present(std::size_t(newCount), false);
    std::vector<bool> staysNew(std::size_t(newCount), false);
    for (qsizetype i = 0; i < match.size(); ++i) {
        if (match[i] < 0) continue;
        current.append(match[i]);
        present[std::size_t(match[i])] = true;
        staysNew[std::size_t(match[i])] = stays[std::size_t(i)];
    }

    // Moves, in the new order: each unit out of order goes to just after the
    // unit before it.
    qsizetype previous = -1;
    for (qsizetype j = 0; j < newCount; ++j) {
        if (!present[std::size_t(j)]) continue;
        if (!staysNew[std::size_t(j)]) {
            const qsizetype from = current.indexOf(j);
            qsizetype to = previous < 0 ? 0 : current.indexOf(previous) + 1;
            if (to > from) --to;  // the position once the unit has been taken out
            if (to != from) {
                const qsizetype row = rowsBefore(current, from, newRows);
                // Qt names the destination as a row before the move.
                const qsizetype toRow = rowsBefore(current, to > from ? to + 1 : to, newRows);
                steps.append({Kind::move, from, 1, row, newRows[j], to, toRow});
                current.move(from, to);
            }
        }
        previous = j;
    }

    // Insertions, in the new order, one step per run of new units.
    qsizetype unit = 0;
    qsizetype row = 0;
    for (qsizetype j = 0; j < newCount;) {
        if (present[std::size_t(j)]) {
            ++unit;
            row += newRows[j];
            ++j;
            continue;
        }
        qsizetype end = j;
        qsizetype rows = 0;
        while (end < newCount && !present[std::size_t(end)]) rows += newRows[end++];
        steps.append({Kind::insert, unit, end - j, row, rows, j, 0});
        unit += end - j;
        row += rows;
        j = end;
    }
    return steps;
}

}  // namespace quillet
