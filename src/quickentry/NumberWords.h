#pragma once

// English number words from "one" to "ninety-nine", as typed in quick-entry
// lines ("in twenty-five minutes", "in three days"), and the ordinal words of
// the days of a month ("the first of May").

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillet {

// The table of lowercase words and their values, built once per process on
// first use (thread-safe). 171 entries: "one" … "nineteen", the eight tens
// "twenty" … "ninety", and for every tens word T and unit word U both
// "T-U" and "T U". No word for zero or above 99.
const QHash<QString, int>& numberWords();

// The words of the table sorted by length, longest first.
const QStringList& numberWordsLongestFirst();

// The value of a lowercase word of the table ("twenty one" with one space).
std::optional<int> numberWordValue(const QString& word);

// The one-word ordinals of the days of a month, lowercase, and their values
// (21 entries): "first" … "nineteenth", "twentieth", "thirtieth". The others
// are a tens word and one of these: "twenty-first", "thirty first".
const QHash<QString, int>& ordinalWords();

}  // namespace quillet
