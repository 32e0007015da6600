#pragma once

// The character references of HTML that notes are read with: a fixed table of
// named entities and the rules for numeric ones. Nothing here depends on
// the platform's HTML support.

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace quillet {

// The character of a named entity, `name` without "&" and ";" ("amp",
// "eacute"; letter case counts, as in HTML): HTML 4.01's table, "apos", and
// "AMP", "LT", "GT" and "QUOT". None for any other name.
std::optional<char32_t> htmlEntity(QStringView name);

// The longest name htmlEntity() knows.
inline constexpr qsizetype kLongestEntityName = 8;

// The character a numeric reference ("&#233;", "&#xE9;") stands for:
// U+FFFD for 0, a surrogate or anything past U+10FFFF; 0x80–0x9F as
// Windows-1252 reads those bytes (&#150; is an en dash); else the value.
// Callers pass values above 0x10FFFF as any larger number, so that long
// runs of digits need not be kept.
char32_t characterReference(quint64 value);

}  // namespace quillet
