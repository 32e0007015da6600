#pragma once

// Writes a synthetic calendar store for benchmarks: `items` item files in
// `collections` collections (some under a synced account folder), a fifth
// of them repeating weekly or daily, one in fifty repeating with changed
// occurrences, in three time zones whose VTIMEZONEs the files carry as
// clients write them, spread around `today`. Deterministic for a seed.

#include <QDate>
#include <QString>

namespace quillet::bench {

struct TreeShape {
    int items = 10000;
    int repeating = 2000;
    int withOverrides = 200;
    int collections = 10;
    unsigned seed = 20250615;
};

// Returns the number of files written; -1 when the folder cannot be written.
int generateStoreTree(const QString& root, const QDate& today, const TreeShape& shape = {});

}  // namespace quillet::bench
