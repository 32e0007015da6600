/*
 * Supplies the English number and ordinal words as lookup tables from word to value. The cardinal
 * table is generated from two short word lists, and both the longest-first list and the
 * single-word lookup draw on it, so a word added there reaches them as well. Each table is a
 * function-local static, built at its first use and then shared read-only by reference.
 */
#include "quickentry/NumberWords.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

// Position gives the value: index i stands for i + 1, so the order must not change. The first nine
// entries also serve as the units of the compounds.
constexpr std::array<const char*, 19> kOneToNineteen = {
    "one",    "two",     "three",     "four",     "five",    "six",     "seven",
    "eight",  "nine",    "ten",       "eleven",   "twelve",  "thirteen", "fourteen",
    "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
};

constexpr std::array<const char*, 8> kTens = {
    "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety",
};

constexpr std::array<const char*, 19> kFirstToNineteenth = {
    "first",      "second",      "third",      "fourth",     "fifth",      "sixth",       "seventh",
    "eighth",     "ninth",       "tenth",      "eleventh",   "twelfth",    "thirteenth",  "fourteenth",
    "fifteenth",  "sixteenth",   "seventeenth", "eighteenth", "nineteenth",
};

QHash<QString, int> buildTable() {
    QHash<QString, int> table;
    for (int i = 0; i < int(kOneToNineteen.size()); ++i) table.insert(QString::fromLatin1(kOneToNineteen[i]), i + 1);
    for (int t = 0; t < int(kTens.size()); ++t) {
        const QString tens = QString::fromLatin1(kTens[t]);
        // Index 0 is "twenty", hence the offset of 2: "thirty" has t = 1 and gives (1 + 2) * 10 =
        // 30.
        const int value = (t + 2) * 10;
        table.insert(tens, value);
        // Stops at "nine", since "ten" and above form no compound. For "thirty" and u = 4 the unit
        // is "five", and both spellings get 30 + 4 + 1 = 35.
        for (int u = 0; u < 9; ++u) {
            const QString unit = QString::fromLatin1(kOneToNineteen[u]);
            table.insert(tens + u'-' + unit, value + u + 1);
            table.insert(tens + u' ' + unit, value + u + 1);
        }
    }
    return table;
}

}  // namespace

const QHash<QString, int>& numberWords() {
    static const QHash<QString, int> table = buildTable();
    return table;
}

const QStringList& numberWordsLongestFirst() {
    static const QStringList words = [] {
        QStringList list = numberWords().keys();
        // Sorted by length first; equal lengths alphabetically, so that the
        // built pattern is the same in every run.
        std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
            // Regex alternation takes the first branch that fits, so "twenty-one" has to stand
            // before "twenty". The tie-break is needed because the hash hands out its keys in no
            // fixed order.
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        return list;
    }();
    return words;
}

const QHash<QString, int>& ordinalWords() {
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (int i = 0; i < int(kFirstToNineteenth.size()); ++i) t.insert(QString::fromLatin1(kFirstToNineteenth[i]), i + 1);
        t.insert(QStringLiteral("twentieth"), 20);
        t.insert(QStringLiteral("thirtieth"), 30);
        return t;
    }();
    return table;
}

// The match is exact: "Twenty" or a compound with two spaces yields none, so callers lowercase and
// tidy the word first.
std::optional<int> numberWordValue(const QString& word) {
    const auto& table = numberWords();
    const auto it = table.constFind(word);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace quillet
