#include "editing/NotesText.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "editing/NotesMarkup.h"
#include "platform/workspace/UrlOpener.h"

namespace quillet {
namespace {

// The letter `c` as the pattern's case-insensitive search matches it: ASCII
// letters in either case, and U+017F LATIN SMALL LETTER LONG S, which
// Unicode folds to "s".
char16_t folded(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') return char16_t(u + 32);
    if (u == 0x017F) return u's';
    return u;
}

// `word` (lower-case ASCII) at `at`, letter case ignored as the pattern
// ignores it.
bool matchesAt(QStringView text, qsizetype at, std::u16string_view word) {
    if (at < 0 || at + qsizetype(word.size()) > text.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (folded(text[at + qsizetype(k)]) != word[k]) return false;
    }
    return true;
}

// \w of the pattern, which searches without Unicode properties.
bool isPatternWordCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

constexpr std::u16string_view kOpeningTags[] = {u"br", u"p",  u"div", u"a",  u"span", u"b",    u"i",
                                                u"u",  u"ul", u"ol",  u"li", u"html", u"body"};
constexpr std::u16string_view kClosingTags[] = {u"p", u"div", u"a", u"span", u"b", u"i", u"u", u"ul", u"ol", u"li"};

// The length of the prefix to keep when `text` is cut to at most `at`
// units: the grapheme boundary at or before `at`, or at least a code point
// boundary when the cluster there is longer than the window looked at.
qsizetype cutPosition(QStringView text, qsizetype at) {
    const qsizetype from = std::max<qsizetype>(0, at - 64);
    const QStringView window = text.mid(from, std::min(text.size(), at + 16) - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), window.size());
    finder.setPosition(at - from);
    if (finder.isAtBoundary()) return at;
    const qsizetype previous = finder.toPreviousBoundary();
    if (previous > 0 || (previous == 0 && from == 0)) return from + previous;
    return at > 0 && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate() ? at - 1 : at;
}

// Moves the ends of a link that fall between the halves of a surrogate pair
// inward; false when nothing is left of it.
bool keepsWholeCharacters(QStringView text, NotesLink& link) {
    const auto splits = [&](qsizetype at) {
        return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
    };
    qsizetype start = link.start;
    qsizetype end = link.end();
    if (splits(start)) ++start;
    if (splits(end)) --end;
    link.start = start;
    link.length = end - start;
    return link.length > 0;
}

}  // namespace

bool isFormattedNotes(QStringView notes) {
    const qsizetype lastGreater = notes.lastIndexOf(u'>');
    for (qsizetype at = 0; at < notes.size(); ++at) {
        const QChar c = notes[at];
        if (c == u'&') {
            if (matchesAt(notes, at + 1, u"nbsp;") || matchesAt(notes, at + 1, u"amp;")) return true;
        } else if (c == u'<') {
            if (at + 1 < notes.size() && notes[at + 1] == u'/') {
                for (const auto name : kClosingTags) {
                    const qsizetype after = at + 2 + qsizetype(name.size());
                    if (matchesAt(notes, at + 2, name) && after < notes.size() && notes[after] == u'>') return true;
                }
                continue;
            }
            for (const auto name : kOpeningTags) {
                const qsizetype after = at + 1 + qsizetype(name.size());
                if (!matchesAt(notes, at + 1, name)) continue;
                if (after < notes.size() && isPatternWordCharacter(notes[after])) continue;
                // [^>]*> : any ">" from here on ends the match.
                if (lastGreater >= after) return true;
            }
        }
    }
    return false;
}

std::optional<QUrl> allowedLinkTarget(QStringView address) {
    const auto isEdge = [](QChar c) { return c.unicode() <= 0x20; };
    qsizetype start = 0;
    qsizetype end = address.size();
    while (start < end && isEdge(address[start])) ++start;
    while (end > start && isEdge(address[end - 1])) --end;
    QString cleaned;
    cleaned.reserve(end - start);
    for (QChar c : address.mid(start, end - start)) {
        if (c != u'\t' && c != u'\n' && c != u'\r') cleaned.append(c);
    }
    const std::optional<QUrl> url = workspace::UrlOpener::parse(cleaned);
    if (!url || !workspace::UrlOpener::isAllowedScheme(url->scheme())) return std::nullopt;
    const QString scheme = url->scheme();
    if ((scheme == u"http" || scheme == u"https") && url->host().isEmpty()) return std::nullopt;
    return url;
}

ReadableNotes readableNotes(const QString& notes) {
    QString normalised = notes;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    ReadableNotes result;
    if (isFormattedNotes(normalised)) {
        MarkupText markup = readMarkup(normalised, kReadableNotesLimit);
        result.text = std::move(markup.text);
        result.links = std::move(markup.links);
    } else {
        result.text = std::move(normalised);
    }

    const bool cut = result.text.size() > kReadableNotesLimit;
    if (cut) {
        const qsizetype keep = cutPosition(result.text, kReadableNotesLimit - 1);
        result.text.truncate(keep);
        while (!result.links.isEmpty() && result.links.back().start >= keep) result.links.removeLast();
        if (!result.links.isEmpty() && result.links.back().end() > keep)
            result.links.back().length = keep - result.links.back().start;
    }

    // Written addresses join the links the markup gave, but never where one
    // is already: an anchor's text keeps its anchor's target.
    QList<NotesLink> detected = detectLinks(result.text);
    if (cut && !detected.isEmpty() && detected.back().end() == result.text.size()) detected.removeLast();
    if (!detected.isEmpty()) {
        QList<NotesLink> merged;
        merged.reserve(result.links.size() + detected.size());
        qsizetype next = 0;  // the first kept link that may still overlap
        for (const NotesLink& link : detected) {
            while (next < result.links.size() && result.links[next].end() <= link.start) {
                merged.append(result.links[next++]);
            }
            if (next < result.links.size() && result.links[next].start < link.end()) continue;
            merged.append(link);
        }
        while (next < result.links.size()) merged.append(result.links[next++]);
        result.links = std::move(merged);
    }

    QList<NotesLink> whole;
    whole.reserve(result.links.size());
    for (NotesLink link : std::as_const(result.links)) {
        if (keepsWholeCharacters(result.text, link)) whole.append(link);
    }
    result.links = std::move(whole);
    if (cut) result.text.append(QChar(0x2026));
    return result;
}

}  // namespace quillet
