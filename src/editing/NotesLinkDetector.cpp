// detectLinks(): the addresses people write in notes. One pass from the
// start; a link starts only where a word starts, and once a run of URL
// characters is taken (as a link or as a URL that is not to be one) the
// search goes on after it, so no character is looked at more than a few
// times.

#include <QString>

#include "editing/NotesText.h"
#include "platform/workspace/UrlOpener.h"

namespace quillet {
namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isSchemeCharacter(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
}

// Where a word starts: a link never starts inside a word, a host name, a
// path or an address.
bool startsWord(QStringView text, qsizetype at) {
    if (at == 0) return true;
    const QChar before = text[at - 1];
    if (before.isLetterOrNumber() || before.isMark()) return false;
    switch (before.unicode()) {
    case u'+': case u'-': case u'.': case u'_': case u'@': case u'/': case u'%': case u'&': case u'=': case u'#':
    case u'\\':
        return false;
    default:
        return true;
    }
}

// What a URL written in text may hold. Everything else ends it.
bool isUrlCharacter(QStringView text, qsizetype at) {
    const QChar c = text[at];
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.isSpace()) return false;
    switch (u) {
    case u'<': case u'>': case u'"': case u'`':
    case 0x00AB: case 0x00BB: case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0xFFFD:
        return false;
    default:
        break;
    }
    // A lone surrogate is no character of an address.
    if (c.isHighSurrogate()) return at + 1 < text.size() && text[at + 1].isLowSurrogate();
    if (c.isLowSurrogate()) return at > 0 && text[at - 1].isHighSurrogate();
    return true;
}

qsizetype urlRunEnd(QStringView text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && isUrlCharacter(text, end)) ++end;
    return end;
}

bool isTrailingPunctuation(QChar c) {
    switch (c.unicode()) {
    case u'.': case u',': case u':': case u';': case u'!': case u'?': case u'\'': case u'*':
    case 0x2026: case 0x3002:
        return true;
    default:
        return false;
    }
}

// The end of [start, end) without trailing punctuation and without closing
// brackets that no opening bracket inside matches: "(see https://x.example/a_(b))."
// keeps "https://x.example/a_(b)".
qsizetype trimmedEnd(QStringView text, qsizetype start, qsizetype end) {
    int open[3] = {0, 0, 0};
    int close[3] = {0, 0, 0};
    const auto bracket = [](QChar c, bool& opening) {
        switch (c.unicode()) {
        case u'(': opening = true; return 0;
        case u')': opening = false; return 0;
        case u'[': opening = true; return 1;
        case u']': opening = false; return 1;
        case u'{': opening = true; return 2;
        case u'}': opening = false; return 2;
        default: return -1;
        }
    };
    for (qsizetype k = start; k < end; ++k) {
        bool opening = false;
        const int b = bracket(text[k], opening);
        if (b >= 0) ++(opening ? open : close)[b];
    }
    while (end > start) {
        const QChar last = text[end - 1];
        bool opening = false;
        const int b = bracket(last, opening);
        if (isTrailingPunctuation(last)) {
            --end;
        } else if (b >= 0 && !opening && close[b] > open[b]) {
            --close[b];
            --end;
        } else {
            break;
        }
    }
    return end;
}

bool hasWebHost(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme != u"http" && scheme != u"https") return true;
    return !url.host().isEmpty();
}

struct Candidate {
    NotesLink link;
    qsizetype resume = 0;  // where the search goes on
};

// "scheme:" at a word start. For an allowed scheme, the URL up to the end
// of its run, trimmed; "scheme://" of any other scheme takes its run
// without a link.
std::optional<Candidate> schemeUrlAt(QStringView text, qsizetype at) {
    qsizetype k = at;
    while (k < text.size() && k - at <= 32 && isSchemeCharacter(text[k])) ++k;
    if (k >= text.size() || text[k] != u':' || k - at > 32) return std::nullopt;
    const QString scheme = text.mid(at, k - at).toString().toLower();
    const bool slashes = text.mid(k + 1).startsWith(u"//");
    const bool allowed = workspace::UrlOpener::isAllowedScheme(scheme);
    if (!allowed && !slashes) return std::nullopt;
    const qsizetype runEnd = urlRunEnd(text, k + 1);
    Candidate candidate{{}, std::max(runEnd, k + 1)};
    if (!allowed) return candidate;
    const qsizetype end = trimmedEnd(text, k + 1, runEnd);
    if (end == k + 1) return std::nullopt;
    if ((scheme == u"http" || scheme == u"https") && !slashes) return candidate;
    const QUrl url(text.mid(at, end - at).toString(), QUrl::TolerantMode);
    if (!url.isValid() || !hasWebHost(url)) return candidate;
    candidate.link = {at, end - at, url};
    return candidate;
}

bool isHostCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'-'; }

// The end of a host name of at least `minimumDots` + 1 labels at `at`, its
// last label not all digits, or -1.
qsizetype hostEnd(QStringView text, qsizetype at, int minimumDots) {
    qsizetype k = at;
    int dots = 0;
    qsizetype labelStart = k;
    qsizetype lastLabelStart = k;
    while (k < text.size()) {
        if (isHostCharacter(text[k])) {
            ++k;
        } else if (text[k] == u'.' && k > labelStart && k + 1 < text.size() && isHostCharacter(text[k + 1])) {
            ++dots;
            ++k;
            lastLabelStart = labelStart = k;
        } else {
            break;
        }
    }
    if (dots < minimumDots || k == labelStart) return -1;
    const QStringView last = text.mid(lastLabelStart, k - lastLabelStart);
    bool hasLetter = false;
    for (QChar c : last) hasLetter = hasLetter || c.isLetter();
    if (!hasLetter || last.size() < 2 || last.startsWith(u'-') || last.endsWith(u'-')) return -1;
    return k;
}

// "www." and a host name at a word start, with the rest of its URL; links
// to https.
std::optional<Candidate> wwwHostAt(QStringView text, qsizetype at) {
    if (!text.mid(at).startsWith(u"www.", Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype host = hostEnd(text, at + 4, 1);
    if (host < 0) return std::nullopt;
    qsizetype end = host;
    if (end < text.size() && (text[end] == u'/' || text[end] == u':' || text[end] == u'?' || text[end] == u'#'))
        end = trimmedEnd(text, at, urlRunEnd(text, end));
    const QUrl url(QStringLiteral("https://") + text.mid(at, end - at).toString(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return Candidate{{}, std::max(end, at + 4)};
    return Candidate{{at, end - at, url}, end};
}

bool isLocalPartCharacter(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

// An e-mail address around the "@" at `at`, starting no earlier than
// `from`; links to mailto.
std::optional<Candidate> emailAt(QStringView text, qsizetype at, qsizetype from) {
    qsizetype start = at;
    while (start > from && isLocalPartCharacter(text[start - 1])) --start;
    while (start < at && text[start] == u'.') ++start;
    if (start == at || text[at - 1] == u'.' || !startsWord(text, start)) return std::nullopt;
    const qsizetype end = hostEnd(text, at + 1, 1);
    if (end < 0) return std::nullopt;
    const QString address = text.mid(start, end - start).toString();
    const QUrl url(QStringLiteral("mailto:") + address, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    return Candidate{{start, end - start, url}, end};
}

}  // namespace

QList<NotesLink> detectLinks(QStringView text) {
    QList<NotesLink> links;
    qsizetype from = 0;  // the end of the last run taken
    for (qsizetype i = 0; i < text.size();) {
        std::optional<Candidate> found;
        if (isAsciiLetter(text[i]) && startsWord(text, i)) {
            found = schemeUrlAt(text, i);
            if (!found) found = wwwHostAt(text, i);
        } else if (text[i] == u'@' && i > from) {
            found = emailAt(text, i, from);
        }
        if (!found) {
            ++i;
            continue;
        }
        if (found->link.length > 0) links.append(found->link);
        i = from = found->resume;
    }
    return links;
}

}  // namespace quillet
