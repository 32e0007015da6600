#pragma once

// Shortening user-visible titles to a number of characters as the user sees
// them: grapheme clusters, so that an emoji with its modifiers, a flag or a
// letter with combining marks is never cut in half.

#include <QString>

namespace quillet {

// The number of grapheme clusters in `text`.
qsizetype graphemeCount(const QString& text);

// The first `count` grapheme clusters of `text` (all of it when it has fewer).
QString leadingGraphemes(const QString& text, qsizetype count);

// `text` unchanged when it has at most `limit` grapheme clusters; otherwise
// its first `limit − 1` followed by "…", so the result never shows more than
// `limit` characters. `limit` must be at least 1.
QString elidedTitle(const QString& text, qsizetype limit);

}  // namespace quillet
