#include "calendar/MeetingLink.h"

#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>

namespace quillet {

namespace {

// The web hosts used when a link in an application's scheme names none.
constexpr QStringView kZoomWebHost = u"zoom.us";
constexpr QStringView kTeamsWebHost = u"teams.microsoft.com";

// Characters that end a sentence or close a bracket around a link in running
// text; they are never part of a meeting link's end.
constexpr QStringView kTrimmed = u".,;)>]";

// A row of the link table and what a link of it must start with: its scheme
// right before "://", then (unless `hosts` is empty) one of `hosts` right
// after it, or after a single subdomain label where `label` allows one. The
// expression alone decides what matches; the rest only lets `find` skip the
// rows that cannot match, without running their expressions.
struct Row {
    MeetingLink::Service service;
    const char16_t* pattern;
    QStringView scheme;
    bool label;
    std::array<QStringView, 2> hosts;
};

// `[^\s<>"']` is a link character: anything but white space, angle brackets
// and quotes, so that a link stops where mail and HTML bodies delimit it.
const Row kRows[] = {
    {MeetingLink::Service::zoom,
     uR"(https://(?:[a-z0-9-]+\.)?(?:zoom\.us|zoomgov\.com)/(?:j|my|w|s)/[^\s<>"']+)", u"https", true,
     {u"zoom.us/", u"zoomgov.com/"}},
    {MeetingLink::Service::zoom, uR"(zoommtg://[^\s<>"']+)", u"zoommtg", false, {}},
    {MeetingLink::Service::meet, uR"(https://meet\.google\.com/[a-z]{3}-[a-z]{4}-[a-z]{3}(?:\?[^\s<>"']*)?)",
     u"https", false, {u"meet.google.com/"}},
    {MeetingLink::Service::teams,
     uR"(https://teams\.(?:microsoft\.com|live\.com)/(?:l/meetup-join|meet)/[^\s<>"']+)", u"https", false,
     {u"teams.microsoft.com/", u"teams.live.com/"}},
    {MeetingLink::Service::webex, uR"(https://(?:[a-z0-9-]+\.)?webex\.com/[^\s<>"']+)", u"https", true,
     {u"webex.com/"}},
    {MeetingLink::Service::facetime, uR"(https://facetime\.apple\.com/join[^\s<>"']+)", u"https", false,
     {u"facetime.apple.com/join"}},
    {MeetingLink::Service::whereby, uR"(https://whereby\.com/[^\s<>"']+)", u"https", false, {u"whereby.com/"}},
    {MeetingLink::Service::slack, uR"(https://app\.slack\.com/huddle/[^\s<>"']+)", u"https", false,
     {u"app.slack.com/huddle/"}},
    {MeetingLink::Service::chime, uR"(https://chime\.aws/[0-9]+)", u"https", false, {u"chime.aws/"}},
    {MeetingLink::Service::gotoMeeting,
     uR"(https://(?:global\.gotomeeting\.com/join|meet\.goto\.com)/[^\s<>"']+)", u"https", false,
     {u"global.gotomeeting.com/join/", u"meet.goto.com/"}},
};
static_assert(std::size(kRows) == 10);

// Every expression of the table contains this literal, so a link can only
// start right before one of its occurrences.
constexpr QStringView kSchemeSeparator = u"://";

// Whether `literal` (lower-case ASCII) may stand at `at`, letter case
// ignored. A character beyond ASCII counts as a possible match: under
// Unicode case rules a few of them match ASCII letters (the Kelvin sign
// matches "k"), and the expression decides those.
bool mayStandAt(QStringView text, qsizetype at, QStringView literal) {
    if (at < 0 || at + literal.size() > text.size()) {
        return false;
    }
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const char16_t c = text[at + i].unicode();
        if (c >= 0x80) {
            continue;
        }
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        if (lower != literal[i].unicode()) {
            return false;
        }
    }
    return true;
}

bool isLabelCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c >= 0x80;
}

// Whether the row's host may begin at `host`, the position after "://".
bool mayHaveHost(const Row& row, QStringView text, qsizetype host) {
    if (row.hosts[0].isEmpty()) {
        return true;
    }
    const auto anyHostAt = [&](qsizetype at) {
        return std::any_of(row.hosts.begin(), row.hosts.end(),
                           [&](QStringView h) { return !h.isEmpty() && mayStandAt(text, at, h); });
    };
    if (anyHostAt(host)) {
        return true;
    }
    if (!row.label) {
        return false;
    }
    qsizetype end = host;
    while (end < text.size() && isLabelCharacter(text[end].unicode())) {
        ++end;
    }
    return end > host && end < text.size() && text[end] == u'.' && anyHostAt(end + 1);
}

QStringView trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && kTrimmed.contains(text[begin])) {
        ++begin;
    }
    while (end > begin && kTrimmed.contains(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// "Not a URL" means invalid in strict mode, or without a scheme.
std::optional<QUrl> parsedURL(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

// The value of the first query item named exactly `name`, percent-decoded;
// none when there is no such item or when that first item has no "=" (an
// item written "pwd" has no value, "pwd=" has the empty value).
std::optional<QString> firstQueryValue(const QUrl& url, QStringView name) {
    if (!url.hasQuery()) {
        return std::nullopt;
    }
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView item : QStringView(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView rawName = equals < 0 ? item : item.first(equals);
        if (QUrl::fromPercentEncoding(rawName.toUtf8()) != name) {
            continue;
        }
        if (equals < 0) {
            return std::nullopt;
        }
        return QUrl::fromPercentEncoding(item.sliced(equals + 1).toUtf8());
    }
    return std::nullopt;
}

QString encodedQueryValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl zoomJoinPage() {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(kZoomWebHost.toString());
    url.setPath(QStringLiteral("/join"));
    return url;
}

QUrl teamsStartPage() {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(kTeamsWebHost.toString());
    return url;
}

QUrl zoomWebURL(const QUrl& link) {
    const std::optional<QString> number = firstQueryValue(link, u"confno");
    if (!number) {
        return zoomJoinPage();
    }
    QUrl web;
    web.setScheme(QStringLiteral("https"));
    web.setHost(link.host().isEmpty() ? kZoomWebHost.toString() : link.host());
    web.setPath(QStringLiteral("/j/") + *number, QUrl::DecodedMode);
    if (const std::optional<QString> password = firstQueryValue(link, u"pwd")) {
        web.setQuery(QStringLiteral("pwd=") + encodedQueryValue(*password));
    }
    return web.isValid() ? web : zoomJoinPage();
}

QUrl teamsWebURL(const QUrl& link) {
    QUrl web = link;
    web.setScheme(QStringLiteral("https"));
    if (web.host().isEmpty()) {
        web.setHost(kTeamsWebHost.toString());
    }
    return web.isValid() ? web : teamsStartPage();
}

}  // namespace

QString MeetingLink::displayName(Service service) {
    switch (service) {
    case Service::zoom:
        return QStringLiteral("Zoom");
    case Service::meet:
        return QStringLiteral("Google Meet");
    case Service::teams:
        return QStringLiteral("Microsoft Teams");
    case Service::webex:
        return QStringLiteral("Webex");
    case Service::facetime:
        return QStringLiteral("FaceTime");
    case Service::whereby:
        return QStringLiteral("Whereby");
    case Service::slack:
        return QStringLiteral("Slack");
    case Service::chime:
        return QStringLiteral("Amazon Chime");
    case Service::gotoMeeting:
        return QStringLiteral("GoTo Meeting");
    case Service::other:
        break;
    }
    return QStringLiteral("Video Call");
}

MeetingLink::LinkTable MeetingLink::linkPatterns() {
    LinkTable table;
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // Unicode properties make `\s` cover every white space, the no-break
        // space of HTML invitation bodies included.
        QRegularExpression expression(
            QString::fromUtf16(kRows[i].pattern),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        // Compile now, once for the whole batch, not on the first event.
        expression.optimize();
        table.rows_[i] = LinkPattern{kRows[i].service, std::move(expression)};
    }
    return table;
}

const MeetingLink::LinkTable& MeetingLink::sharedLinkPatterns() {
    static const LinkTable table = linkPatterns();
    return table;
}

std::optional<MeetingLink> MeetingLink::find(std::span<const std::optional<QString>> texts,
                                             const LinkTable& patterns) {
    QVarLengthArray<qsizetype, 8> separators;
    for (const std::optional<QString>& text : texts) {
        if (!text || text->isEmpty()) {
            continue;
        }
        separators.clear();
        // A search for one character is the fast one.
        const QStringView view(*text);
        for (qsizetype at = view.indexOf(u':'); at >= 0; at = view.indexOf(u':', at + 1)) {
            if (view.sliced(at).startsWith(kSchemeSeparator)) {
                separators.append(at);
            }
        }
        if (separators.isEmpty()) {
            continue;
        }
        for (std::size_t row = 0; row < std::size(kRows); ++row) {
            const Row& rule = kRows[row];
            const QRegularExpression& expression = patterns.rows_[row].expression;
            // The row's leftmost match is its first match anchored at one of
            // the places where a link of it may start, in text order.
            for (const qsizetype separator : separators) {
                const qsizetype start = separator - rule.scheme.size();
                if (!mayStandAt(*text, start, rule.scheme) || !mayHaveHost(rule, *text, separator + 3)) {
                    continue;
                }
                // A failure inside the matcher reports no match.
                const QRegularExpressionMatch match = expression.match(
                    *text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
                if (!match.hasMatch()) {
                    continue;
                }
                if (std::optional<QUrl> url = parsedURL(trimmed(match.capturedView()).toString())) {
                    return MeetingLink{rule.service, std::move(*url)};
                }
                break;  // only the row's leftmost match counts
            }
        }
    }
    return std::nullopt;
}

std::optional<MeetingLink::Service> MeetingLink::firstMatch(const QString& text,
                                                            const LinkTable& patterns) {
    for (const LinkPattern& row : patterns.rows()) {
        const QRegularExpressionMatch match =
            row.expression.match(text, 0, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch()) {
            return row.service;
        }
    }
    return std::nullopt;
}

std::optional<MeetingLink> MeetingLink::fromURL(const QUrl& url) {
    // QUrl keeps schemes in lower case, so "ZOOMMTG:" arrives as "zoommtg".
    const QString scheme = url.scheme().toLower();
    if (scheme == u"zoommtg" || scheme == u"zoomus") {
        return MeetingLink{Service::zoom, url};
    }
    if (scheme == u"msteams") {
        return MeetingLink{Service::teams, url};
    }
    if (std::optional<Service> service = firstMatch(url.toString(QUrl::FullyEncoded), linkPatterns())) {
        return MeetingLink{*service, url};
    }
    return std::nullopt;
}

std::optional<QUrl> MeetingLink::zoomAppURL() const {
    if (!url.scheme().startsWith(u"http") || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    qsizetype marker = -1;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (components[i] == u"j" || components[i] == u"w") {
            marker = i;
            break;
        }
    }
    if (marker < 0 || marker + 1 >= components.size()) {
        return std::nullopt;
    }
    QString query = QStringLiteral("action=join&confno=") + encodedQueryValue(components[marker + 1]);
    if (const std::optional<QString> password = firstQueryValue(url, u"pwd")) {
        query += QStringLiteral("&pwd=") + encodedQueryValue(*password);
    }
    QUrl app;
    app.setScheme(QStringLiteral("zoommtg"));
    app.setHost(url.host());
    app.setPath(QStringLiteral("/join"));
    app.setQuery(query);
    if (!app.isValid()) {
        return std::nullopt;
    }
    return app;
}

QUrl MeetingLink::appURL() const {
    switch (service) {
    case Service::teams: {
        QUrl app = url;
        app.setScheme(QStringLiteral("msteams"));
        return app.isValid() ? app : url;
    }
    case Service::zoom:
        return zoomAppURL().value_or(url);
    default:
        return url;
    }
}

QUrl MeetingLink::webURL() const {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) {
        return url;
    }
    if (scheme == u"zoommtg" || scheme == u"zoomus") {
        return zoomWebURL(url);
    }
    if (scheme == u"msteams") {
        return teamsWebURL(url);
    }
    return url;
}

}  // namespace quillet
