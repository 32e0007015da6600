#include "editing/NotesMarkup.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "editing/HtmlEntities.h"

namespace quillet {
namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiAlnum(QChar c) { return isAsciiLetter(c) || isAsciiDigit(c); }

int hexValue(QChar c) {
    if (isAsciiDigit(c)) return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// HTML's white space, which separates words, attributes and tag names.
bool isMarkupSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'; }

// What trailing line breaks are made of; the text never ends in one.
bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// \s of the bracketed-link pattern: ASCII white space only.
bool isPatternSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

void appendCharacter(QString& out, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// The first occurrence at or after a position, for positions that only
// grow: an occurrence found is the answer until the reader passes it, and
// a search that found nothing answers every later one. So each search
// covers the text once, however often it is asked.
template <typename Find>
class ForwardSearch {
public:
    explicit ForwardSearch(Find find) : find_(std::move(find)) {}

    qsizetype next(qsizetype from) {
        if (missing_) return -1;
        if (found_ >= from) return found_;
        found_ = find_(from);
        missing_ = found_ < 0;
        return found_;
    }

private:
    Find find_;
    qsizetype found_ = -1;
    bool missing_ = false;
};

// An end tag "</name" (letter case ignored) followed by white space, "/" or
// ">".
auto endTagSearch(QStringView text, QStringView needle) {
    return [text, needle](qsizetype from) -> qsizetype {
        for (qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
            const qsizetype after = at + needle.size();
            if (after < text.size() && (isMarkupSpace(text[after]) || text[after] == u'/' || text[after] == u'>'))
                return at;
        }
        return -1;
    };
}

auto characterSearch(QStringView text, QChar c) {
    return [text, c](qsizetype from) { return text.indexOf(c, from); };
}

auto textSearch(QStringView text, QStringView needle) {
    return [text, needle](qsizetype from) { return text.indexOf(needle, from); };
}

enum class TagKind {
    Other,
    Break,
    Block,
    ListItem,
    UnorderedList,
    OrderedList,
    Cell,
    Pre,
    Anchor,
    Hidden,  // script, style, title: dropped with their contents
    Head,
};

struct NamedKind {
    std::u16string_view name;
    TagKind kind;
};

// Sorted by name for the binary search.
constexpr NamedKind kTagKinds[] = {
    {u"a", TagKind::Anchor},       {u"address", TagKind::Block},   {u"article", TagKind::Block},
    {u"aside", TagKind::Block},    {u"blockquote", TagKind::Block}, {u"br", TagKind::Break},
    {u"caption", TagKind::Block},  {u"center", TagKind::Block},    {u"dd", TagKind::Block},
    {u"details", TagKind::Block},  {u"dialog", TagKind::Block},    {u"dir", TagKind::Block},
    {u"div", TagKind::Block},      {u"dl", TagKind::Block},        {u"dt", TagKind::Block},
    {u"fieldset", TagKind::Block}, {u"figcaption", TagKind::Block}, {u"figure", TagKind::Block},
    {u"footer", TagKind::Block},   {u"form", TagKind::Block},      {u"h1", TagKind::Block},
    {u"h2", TagKind::Block},       {u"h3", TagKind::Block},        {u"h4", TagKind::Block},
    {u"h5", TagKind::Block},       {u"h6", TagKind::Block},        {u"head", TagKind::Head},
    {u"header", TagKind::Block},   {u"hgroup", TagKind::Block},    {u"hr", TagKind::Block},
    {u"legend", TagKind::Block},   {u"li", TagKind::ListItem},     {u"listing", TagKind::Pre},
    {u"main", TagKind::Block},     {u"menu", TagKind::Block},      {u"nav", TagKind::Block},
    {u"ol", TagKind::OrderedList}, {u"p", TagKind::Block},         {u"pre", TagKind::Pre},
    {u"script", TagKind::Hidden},  {u"section", TagKind::Block},   {u"style", TagKind::Hidden},
    {u"summary", TagKind::Block},  {u"table", TagKind::Block},     {u"tbody", TagKind::Block},
    {u"td", TagKind::Cell},        {u"tfoot", TagKind::Block},     {u"th", TagKind::Cell},
    {u"thead", TagKind::Block},    {u"title", TagKind::Hidden},    {u"tr", TagKind::Block},
    {u"ul", TagKind::UnorderedList},
};
static_assert(std::is_sorted(std::begin(kTagKinds), std::end(kTagKinds),
                             [](const NamedKind& a, const NamedKind& b) { return a.name < b.name; }));

// Tag names compare in ASCII lower case, as HTML compares them.
TagKind tagKind(QStringView name) {
    constexpr qsizetype kLongest = 10;
    if (name.size() > kLongest) return TagKind::Other;
    char16_t lower[kLongest];
    for (qsizetype k = 0; k < name.size(); ++k) {
        const char16_t c = name[k].unicode();
        lower[k] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    const std::u16string_view key(lower, size_t(name.size()));
    const auto* end = std::end(kTagKinds);
    const auto* found = std::lower_bound(std::begin(kTagKinds), end, key,
                                         [](const NamedKind& e, std::u16string_view k) { return e.name < k; });
    return found != end && found->name == key ? found->kind : TagKind::Other;
}

struct Tag {
    QStringView name;
    bool isEnd = false;
    std::optional<QStringView> href;  // the first href, as written
    qsizetype end = 0;                // just after its ">"
};

class MarkupReader {
public:
    MarkupReader(QStringView text, qsizetype limit)
        : s_(text),
          limit_(limit),
          doubleQuote_(characterSearch(text, u'"')),
          singleQuote_(characterSearch(text, u'\'')),
          tagEnd_(characterSearch(text, u'>')),
          commentEnd_(textSearch(text, u"-->")),
          scriptEnd_(endTagSearch(text, u"</script")),
          styleEnd_(endTagSearch(text, u"</style")),
          titleEnd_(endTagSearch(text, u"</title")),
          headEnd_(endTagSearch(text, u"</head")),
          bodyStart_(endTagSearch(text, u"<body")) {}

    MarkupText read() {
        const qsizetype n = s_.size();
        while (i_ < n && contentEnd_ <= limit_) {
            const QChar c = s_[i_];
            if (c == u'<') {
                if (!tagsOff_ && readMarkupAt()) continue;
                put(c);
                ++i_;
            } else if (c == u'&') {
                if (const auto ref = characterReferenceAt(s_, i_)) {
                    putReferenced(ref->character);
                    i_ += ref->length;
                } else {
                    put(c);
                    ++i_;
                }
            } else if (c == u'\n') {
                // A plain line break of the notes is a line break, but one
                // after a ">" is white space: markup written over several
                // lines keeps its own breaks. The ">" of a bracketed address
                // is text, so its line still breaks.
                if (pre_ > 0 || i_ == 0 || s_[i_ - 1] != u'>' || i_ - 1 == bracketEnd_)
                    lineBreak();
                else
                    space();
                ++i_;
            } else if (isMarkupSpace(c)) {
                if (pre_ > 0)
                    c == u'\r' ? lineBreak() : put(c);
                else
                    space();
                ++i_;
            } else {
                put(c);
                ++i_;
            }
        }
        closeAnchor();
        qsizetype size = out_.size();
        while (size > 0 && isLineBreak(out_[size - 1])) --size;
        out_.truncate(size);
        while (!links_.isEmpty() && links_.back().end() > size) links_.removeLast();
        return {std::move(out_), std::move(links_)};
    }

private:
    bool atLineStart() const { return out_.isEmpty() || out_.back() == u'\n'; }

    void put(QChar c) {
        if (c == QChar(0)) return;  // HTML readers drop NUL from text
        if (pendingSpace_) {
            pendingSpace_ = false;
            if (!atLineStart()) out_.append(u' ');
        }
        out_.append(c);
        if (!isLineBreak(c)) contentEnd_ = out_.size();
        if (anchorOpen_) {
            if (anchorStart_ < 0) anchorStart_ = out_.size() - 1;
            anchorEnd_ = out_.size();
        }
    }

    // A character that a reference stands for: its white space is white
    // space like any other (a referenced line feed is no line break).
    void putReferenced(char32_t c) {
        if (c < 0x80 && isMarkupSpace(QChar(char16_t(c)))) {
            if (pre_ > 0)
                (c == u'\n' || c == u'\r') ? lineBreak() : put(QChar(char16_t(c)));
            else
                space();
            return;
        }
        if (QChar::requiresSurrogates(c)) {
            put(QChar(QChar::highSurrogate(c)));
            put(QChar(QChar::lowSurrogate(c)));
        } else {
            put(QChar(char16_t(c)));
        }
    }

    void space() {
        if (!atLineStart()) pendingSpace_ = true;
    }

    void lineBreak() {
        pendingSpace_ = false;
        out_.append(u'\n');
    }

    void blockBoundary() {
        pendingSpace_ = false;
        if (!atLineStart()) out_.append(u'\n');
    }

    void closeAnchor() {
        if (anchorOpen_ && anchorStart_ >= 0) {
            if (const std::optional<QUrl> target = linkTarget(anchorHref_))
                links_.append({anchorStart_, anchorEnd_ - anchorStart_, *target});
        }
        anchorOpen_ = false;
        anchorStart_ = anchorEnd_ = -1;
    }

    // The target of an href as written, remembered for the next anchor, as
    // invitations link to the same address again and again.
    std::optional<QUrl> linkTarget(QStringView href) {
        if (href != lastHref_) {
            lastHref_ = href.toString();
            lastTarget_ = allowedLinkTarget(decodeReferences(href));
        }
        return lastTarget_;
    }

    // At a "<" with tags still read: reads the bracketed address, tag,
    // comment or declaration that starts here and returns true, or returns
    // false when the "<" is text.
    bool readMarkupAt() {
        const qsizetype n = s_.size();
        if (readBracketedAddress()) return true;
        if (i_ + 1 >= n) return false;
        const QChar next = s_[i_ + 1];
        if (isAsciiLetter(next) || (next == u'/' && i_ + 2 < n && isAsciiLetter(s_[i_ + 2]))) {
            const std::optional<Tag> tag = readTag(i_);
            if (!tag) {
                // The tag runs to the end of the notes: it is text, and so is
                // every later "<", since none of them can end before the end.
                tagsOff_ = true;
                return false;
            }
            i_ = tag->end;
            tag->isEnd ? endTag(*tag) : startTag(*tag);
            return true;
        }
        if (next == u'!' && s_.mid(i_ + 2).startsWith(u"--")) {
            const qsizetype end = commentEnd_.next(i_ + 2);
            if (end < 0) return false;
            i_ = end + 3;
            return true;
        }
        if (next == u'!' || next == u'?' || next == u'/') {
            // A declaration, a processing instruction or a malformed end
            // tag ("</>", "</ x>"): dropped up to its ">".
            const qsizetype end = tagEnd_.next(i_ + 2);
            if (end < 0) {
                tagsOff_ = true;
                return false;
            }
            i_ = end + 1;
            return true;
        }
        return false;
    }

    // "<http://…>" or "<https://…>" with neither white space nor angle
    // brackets inside: kept as written (no reference decoded), the address
    // linking to exactly itself. Inside an anchor it is the anchor's text.
    bool readBracketedAddress() {
        QStringView rest = s_.mid(i_ + 1);
        qsizetype schemeLength = 0;
        if (rest.startsWith(u"http://"))
            schemeLength = 7;
        else if (rest.startsWith(u"https://"))
            schemeLength = 8;
        else
            return false;
        qsizetype end = i_ + 1 + schemeLength;
        const qsizetype n = s_.size();
        while (end < n && !isPatternSpace(s_[end]) && s_[end] != u'<' && s_[end] != u'>') ++end;
        if (end >= n || s_[end] != u'>' || end == i_ + 1 + schemeLength) return false;
        const QStringView address = s_.mid(i_ + 1, end - i_ - 1);
        put(u'<');
        const qsizetype start = out_.size();
        for (QChar c : address) put(c);
        if (!anchorOpen_) {
            if (const auto url = allowedLinkTarget(address)) links_.append({start, address.size(), *url});
        }
        put(u'>');
        bracketEnd_ = end;
        i_ = end + 1;
        return true;
    }

    // The tag at `at` ("<name" or "</name"), read as HTML reads one: the
    // name, then attributes, each with an optional value that is quoted or
    // runs to white space or ">". A quote that is never closed is a
    // character of the value. None when the tag does not end before the end
    // of the notes.
    std::optional<Tag> readTag(qsizetype at) {
        const qsizetype n = s_.size();
        Tag tag;
        qsizetype k = at + 1;
        if (s_[k] == u'/') {
            tag.isEnd = true;
            ++k;
        }
        const qsizetype nameStart = k;
        while (k < n && !isMarkupSpace(s_[k]) && s_[k] != u'/' && s_[k] != u'>') ++k;
        tag.name = s_.mid(nameStart, k - nameStart);
        while (true) {
            while (k < n && (isMarkupSpace(s_[k]) || s_[k] == u'/')) ++k;
            if (k >= n) return std::nullopt;
            if (s_[k] == u'>') break;
            const qsizetype attrStart = k;
            ++k;  // the first character may be "="
            while (k < n && !isMarkupSpace(s_[k]) && s_[k] != u'/' && s_[k] != u'>' && s_[k] != u'=') ++k;
            const QStringView attrName = s_.mid(attrStart, k - attrStart);
            while (k < n && isMarkupSpace(s_[k])) ++k;
            if (k >= n) return std::nullopt;
            if (s_[k] != u'=') continue;
            ++k;
            while (k < n && isMarkupSpace(s_[k])) ++k;
            if (k >= n) return std::nullopt;
            if (s_[k] == u'>') break;
            QStringView value;
            const QChar quote = s_[k];
            const qsizetype close =
                quote == u'"' ? doubleQuote_.next(k + 1) : quote == u'\'' ? singleQuote_.next(k + 1) : -1;
            if (close >= 0) {
                value = s_.mid(k + 1, close - k - 1);
                k = close + 1;
            } else {
                const qsizetype valueStart = k;
                while (k < n && !isMarkupSpace(s_[k]) && s_[k] != u'>') ++k;
                value = s_.mid(valueStart, k - valueStart);
            }
            if (!tag.href && attrName.compare(u"href", Qt::CaseInsensitive) == 0) tag.href = value;
        }
        tag.end = k + 1;
        return tag;
    }

    void startTag(const Tag& tag) {
        switch (tagKind(tag.name)) {
        case TagKind::Break:
            lineBreak();
            break;
        case TagKind::Block:
            blockBoundary();
            break;
        case TagKind::ListItem:
            blockBoundary();
            if (!lists_.empty() && lists_.back() > 0) {
                for (QChar c : QString::number(lists_.back()++)) put(c);
                put(u'.');
            } else {
                put(QChar(0x2022));
            }
            pendingSpace_ = true;
            break;
        case TagKind::UnorderedList:
        case TagKind::OrderedList:
            blockBoundary();
            lists_.push_back(tagKind(tag.name) == TagKind::OrderedList ? 1 : 0);
            break;
        case TagKind::Cell:
            space();
            break;
        case TagKind::Pre:
            blockBoundary();
            ++pre_;
            if (i_ < s_.size() && s_[i_] == u'\n') ++i_;  // as in HTML, a break just after <pre> is not shown
            break;
        case TagKind::Anchor:
            closeAnchor();
            if (tag.href) {
                anchorOpen_ = true;
                anchorHref_ = *tag.href;
            }
            break;
        case TagKind::Hidden: {
            const QStringView name = tag.name;
            auto& search = name.compare(u"script", Qt::CaseInsensitive) == 0  ? scriptEnd_
                           : name.compare(u"style", Qt::CaseInsensitive) == 0 ? styleEnd_
                                                                              : titleEnd_;
            skipTo(search.next(i_));
            break;
        }
        case TagKind::Head: {
            // Up to its end tag, or where the body starts when it has none.
            const qsizetype end = headEnd_.next(i_);
            const qsizetype body = bodyStart_.next(i_);
            if (end >= 0 && (body < 0 || end < body))
                skipTo(end);
            else if (body >= 0)
                i_ = body;
            break;
        }
        case TagKind::Other:
            break;
        }
    }

    // Drops everything up to the end tag at `end` and the tag itself; with
    // no end tag (end < 0) only the start tag is dropped.
    void skipTo(qsizetype end) {
        if (end < 0) return;
        const qsizetype close = tagEnd_.next(end);
        i_ = close < 0 ? s_.size() : close + 1;
    }

    void endTag(const Tag& tag) {
        switch (tagKind(tag.name)) {
        case TagKind::Break:
            lineBreak();  // "</br>" is read as "<br>"
            break;
        case TagKind::Block:
        case TagKind::ListItem:
            blockBoundary();
            break;
        case TagKind::UnorderedList:
        case TagKind::OrderedList:
            if (!lists_.empty()) lists_.pop_back();
            blockBoundary();
            break;
        case TagKind::Pre:
            if (pre_ > 0) --pre_;
            blockBoundary();
            break;
        case TagKind::Anchor:
            closeAnchor();
            break;
        case TagKind::Cell:
        case TagKind::Hidden:
        case TagKind::Head:
        case TagKind::Other:
            break;
        }
    }

    QStringView s_;
    qsizetype limit_;
    qsizetype i_ = 0;

    QString out_;
    QList<NotesLink> links_;
    bool pendingSpace_ = false;
    qsizetype contentEnd_ = 0;  // the text's size without its trailing line breaks
    int pre_ = 0;
    std::vector<int> lists_;  // per open list: the next number, 0 for bullets
    // The open anchor with an href: its target is only read once the anchor
    // has text.
    bool anchorOpen_ = false;
    QStringView anchorHref_;
    QString lastHref_;
    std::optional<QUrl> lastTarget_;
    qsizetype anchorStart_ = -1;
    qsizetype anchorEnd_ = -1;
    qsizetype bracketEnd_ = -1;  // the ">" of the last bracketed address
    bool tagsOff_ = false;

    using CharacterSearch = ForwardSearch<decltype(characterSearch(QStringView(), QChar()))>;
    using TextSearch = ForwardSearch<decltype(textSearch(QStringView(), QStringView()))>;
    using EndTagSearch = ForwardSearch<decltype(endTagSearch(QStringView(), QStringView()))>;
    CharacterSearch doubleQuote_, singleQuote_, tagEnd_;
    TextSearch commentEnd_;
    EndTagSearch scriptEnd_, styleEnd_, titleEnd_, headEnd_, bodyStart_;
};

}  // namespace

std::optional<CharacterReference> characterReferenceAt(QStringView text, qsizetype at) {
    const qsizetype n = text.size();
    qsizetype k = at + 1;
    if (k < n && text[k] == u'#') {
        ++k;
        const bool hex = k < n && (text[k] == u'x' || text[k] == u'X');
        if (hex) ++k;
        const qsizetype digits = k;
        quint64 value = 0;
        for (; k < n; ++k) {
            const int d = hex ? hexValue(text[k]) : (isAsciiDigit(text[k]) ? text[k].unicode() - u'0' : -1);
            if (d < 0) break;
            value = std::min<quint64>(value * (hex ? 16 : 10) + quint64(d), 0x110000);
        }
        if (k == digits) return std::nullopt;
        if (k < n && text[k] == u';') ++k;
        return CharacterReference{characterReference(value), k - at};
    }
    const qsizetype nameStart = k;
    while (k < n && k - nameStart <= kLongestEntityName && isAsciiAlnum(text[k])) ++k;
    if (k == nameStart || k >= n || text[k] != u';') return std::nullopt;
    const auto c = htmlEntity(text.mid(nameStart, k - nameStart));
    if (!c) return std::nullopt;
    return CharacterReference{*c, k + 1 - at};
}

QString decodeReferences(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype k = 0; k < value.size();) {
        if (value[k] == u'&') {
            if (const auto ref = characterReferenceAt(value, k)) {
                appendCharacter(out, ref->character);
                k += ref->length;
                continue;
            }
        }
        out.append(value[k++]);
    }
    return out;
}

MarkupText readMarkup(QStringView notes, qsizetype limit) { return MarkupReader(notes, limit).read(); }

}  // namespace quillet
