#include "calendar/MeetingLink.h"

#include <QStringList>

namespace quillet {

namespace {

// The web hosts used when a link in an application's scheme names none.
constexpr QStringView kZoomWebHost = u"zoom.us";
constexpr QStringView kTeamsWebHost = u"teams.microsoft.com";

// Characters that end a sentence or close a bracket around a link in running
// text; they are never part of a meeting link's end.
constexpr QStringView kTrimmed = u".,;)>]";

struct Row {
    MeetingLink::Service service;
    const char16_t* pattern;
};

// `[^\s<>"']` is a link character: anything but white space, angle brackets
// and quotes, so that a link stops where mail and HTML bodies delimit it.
const Row kRows[] = {
    {MeetingLink::Service::zoom,
     uR"(https://(?:[a-z0-9-]+\.)?(?:zoom\.us|zoomgov\.com)/(?:j|my|w|s)/[^\s<>"']+)"},
    {MeetingLink::Service::zoom, uR"(zoommtg://[^\s<>"']+)"},
    {MeetingLink::Service::meet,
     uR"(https://meet\.google\.com/[a-z]{3}-[a-z]{4}-[a-z]{3}(?:\?[^\s<>"']*)?)"},
    {MeetingLink::Service::teams,
     uR"(https://teams\.(?:microsoft\.com|live\.com)/(?:l/meetup-join|meet)/[^\s<>"']+)"},
    {MeetingLink::Service::webex, uR"(https://(?:[a-z0-9-]+\.)?webex\.com/[^\s<>"']+)"},
    {MeetingLink::Service::facetime, uR"(https://facetime\.apple\.com/join[^\s<>"']+)"},
    {MeetingLink::Service::whereby, uR"(https://whereby\.com/[^\s<>"']+)"},
    {MeetingLink::Service::slack, uR"(https://app\.slack\.com/huddle/[^\s<>"']+)"},
    {MeetingLink::Service::chime, uR"(https://chime\.aws/[0-9]+)"},
    {MeetingLink::Service::gotoMeeting,
     uR"(https://(?:global\.gotomeeting\.com/join|meet\.goto\.com)/[^\s<>"']+)"},
};
static_assert(std::size(kRows) == 10);

// Every expression of the table contains this literal, so a text without it
// cannot hold a link; most notes have none, and this spares ten scans.
constexpr QStringView kSchemeSeparator = u"://";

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

std::optional<MeetingLink> MeetingLink::find(std::span<const std::optional<QString>> texts,
                                             const LinkTable& patterns) {
    for (const std::optional<QString>& text : texts) {
        if (!text || text->isEmpty() || !text->contains(kSchemeSeparator)) {
            continue;
        }
        for (const LinkPattern& row : patterns.rows()) {
            // A failure inside the matcher reports no match.
            const QRegularExpressionMatch match = row.expression.match(*text);
            if (!match.hasMatch()) {
                continue;
            }
            if (std::optional<QUrl> url = parsedURL(trimmed(match.capturedView()).toString())) {
                return MeetingLink{row.service, std::move(*url)};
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
