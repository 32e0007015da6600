#pragma once

// The steps that turn one list of rows into another, for a list model that
// must change by identity (inserts, removes and moves, never a reset).
//
// The lists are given as units: a unit is one row, or a run of rows that
// stays together (a day whose rows did not change). The caller matches the
// units of the two lists (by whatever identity it keeps) and hands over
// where each old unit stands in the new list; the plan then removes the old
// units that are gone (from the end, one step per run of neighbours), moves
// the fewest rows it can (the units on a heaviest run that is already in
// order stay, every other one goes to just after the unit before it in the
// new list), and inserts the new units (one step per run).
//
// The plan costs O(u log u) in the units, plus a scan of the units per move;
// when moves would cost more than a bound, the units out of order are
// removed and inserted instead, which ends in the same list.

#include <QList>

namespace quillet {

struct RowDiff {
    struct Step {
        enum class Kind { remove, move, insert };
        Kind kind = Kind::remove;
        // remove: the first unit and row taken out, and how many.
        // move: the unit taken (one) and its first row and rows.
        // insert: where the new units go, in units and rows, and how many.
        qsizetype unit = 0;
        qsizetype units = 0;
        qsizetype row = 0;
        qsizetype rows = 0;
        // move: the unit's index once moved (as QList::move names it), and
        // the row before which its rows go, counted before the move (as
        // QAbstractItemModel::beginMoveRows names it).
        // insert: the first of the new units, as an index of the new list.
        qsizetype to = 0;
        qsizetype toRow = 0;

        bool operator==(const Step&) const = default;
    };

    // `match[i]`: the index in the new list of old unit i, or -1 when it is
    // gone; no new index twice. `oldRows[i]`, `newRows[j]`: the rows of each
    // unit (equal for matched units). The steps apply in their order, each to
    // the list the previous ones left.
    static QList<Step> plan(const QList<qsizetype>& match, const QList<qsizetype>& oldRows,
                            const QList<qsizetype>& newRows);

    // How much scanning the moves may cost (units scanned, summed over the
    // moves) before the units out of order are removed and inserted instead.
    static constexpr qsizetype kMoveScanBudget = 4'000'000;
};

}  // namespace quillet
