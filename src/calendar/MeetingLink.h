#pragma once

#include <QHashFunctions>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>

namespace quillet {

// An online-meeting link recognised in an event's URL, location or notes, with
// the service that hosts the meeting. Pure values and pure functions: nothing
// here keeps state, so everything may run on any thread.
struct MeetingLink {
    // The services, in the order of their rows in the link table. `other` is
    // the generic case; no recogniser here produces it.
    enum class Service { zoom, meet, teams, webex, facetime, whereby, slack, chime, gotoMeeting, other };

    // One row of the link table: the service and its compiled expression.
    struct LinkPattern {
        Service service;
        QRegularExpression expression;
    };

    // The ten rows of the table in priority order: when one text holds links
    // of several services, the earlier row wins, whatever comes first in the
    // text. Compiling it costs ten expressions, so a caller builds it once per
    // batch (a read, a write) and shares it read-only across the batch.
    class LinkTable {
    public:
        std::span<const LinkPattern> rows() const { return rows_; }

    private:
        friend struct MeetingLink;
        std::array<LinkPattern, 10> rows_;
    };

    Service service = Service::other;
    QUrl url;  // absolute: the link as found, or as the caller classified it

    bool operator==(const MeetingLink&) const = default;

    // "Zoom", "Google Meet", ... "Video Call".
    static QString displayName(Service service);

    // A newly built and compiled link table.
    static LinkTable linkPatterns();
    // One table, built on first use and kept for the process, for the event
    // reader: a read converts every occurrence of months, and compiling the
    // table took a twentieth of it. The table never changes and matching
    // only reads it, so all threads may share it.
    static const LinkTable& sharedLinkPatterns();

    // The first meeting link in `texts`: texts outside, rows inside, so a link
    // in an earlier text beats any link in a later one and within one text the
    // table order decides. Absent and empty texts are skipped. A match loses
    // the characters ".,;)>]" from both ends; a match that then does not parse
    // as a URL gives way to the next row, then to the next text.
    static std::optional<MeetingLink> find(std::span<const std::optional<QString>> texts,
                                           const LinkTable& patterns);
    static std::optional<MeetingLink> find(std::initializer_list<std::optional<QString>> texts,
                                           const LinkTable& patterns) {
        return find(std::span(texts.begin(), texts.size()), patterns);
    }

    // Classifies a URL already known to be a link (one that a view opens): the
    // meeting applications' schemes by name, anything else by the table,
    // matched at the start of its text. Builds its own table; meant for one
    // call per click, never for batches. None when it is no meeting link; the
    // link keeps `url` unchanged.
    static std::optional<MeetingLink> fromURL(const QUrl& url);

    // The service of the first row whose expression matches at the very start
    // of `text` (it may end before the end of the text), or none.
    static std::optional<Service> firstMatch(const QString& text, const LinkTable& patterns);

    // The form that opens the meeting's own application (Zoom and Teams); every
    // other link unchanged.
    QUrl appURL() const;
    // The form that opens in the browser; web links unchanged.
    QUrl webURL() const;
    // The Zoom application URL of a Zoom web meeting link (paths under "j" or
    // "w"), or none: personal links and links under "s" have no such form.
    std::optional<QUrl> zoomAppURL() const;
};

inline size_t qHash(const MeetingLink& link, size_t seed = 0) {
    return qHashMulti(seed, static_cast<int>(link.service), link.url);
}

}  // namespace quillet
