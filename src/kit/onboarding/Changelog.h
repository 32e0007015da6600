#pragma once

// The program's release notes, kept as one Markdown text ("CHANGELOG.md"):
// "## " lines start a release (its version is the first word after them),
// "### " lines choose the kind of the notes that follow, "- " lines are the
// notes. Every other line is ignored. The same text comes with the program
// and beside the update feed.
//
// Also the order of version texts that everything about releases uses, and
// the grouping of several releases' notes by kind. Pure functions of their
// inputs, main thread like the rest of the kit.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "platform/app/VersionOrder.h"

namespace quillet {

class Changelog {
public:
    // The kinds of notes, in the order in which they are shown everywhere.
    enum class Kind { important, new_, improved, fixed };
    static constexpr std::array<Kind, 4> allKinds{Kind::important, Kind::new_, Kind::improved, Kind::fixed};

    struct Note {
        Kind kind = Kind::important;
        QString text;  // as written after the bullet
        bool operator==(const Note&) const = default;
    };

    struct Release {
        QString version;  // the first word of the heading, as written
        QList<Note> notes;
        bool operator==(const Release&) const = default;
    };

    // One kind's notes gathered from several releases, in release order.
    struct NoteSection {
        Kind kind = Kind::important;
        QStringList notes;
        bool operator==(const NoteSection&) const = default;
    };

    Changelog() = default;
    explicit Changelog(QList<Release> releases) : releases_(std::move(releases)) {}

    // The text parsed.
    static Changelog parse(const QString& markdown);
    // The file at `path` (a resource path such as ":/CHANGELOG.md" too),
    // parsed; none when it is missing, unreadable or not valid UTF-8.
    static std::optional<Changelog> load(const QString& path);
    // The bytes as UTF-8 text, parsed; none when they are not valid UTF-8.
    static std::optional<Changelog> fromUtf8(const QByteArray& bytes);

    const QList<Release>& releases() const { return releases_; }
    bool operator==(const Changelog&) const = default;

    // The releases whose version v is after `after` and up to `upTo`
    // (after < v ≤ upTo), in text order.
    QList<Release> releases(const QString& after, const QString& upTo) const;

    // -1 when `a` is older than `b`, 0 when they are the same version, 1 when
    // newer: the platform's version order (`compareVersions`). Numeric
    // components split at full stops (missing ones count 0), then a
    // pre-release (after "-") before its release; build metadata (after "+")
    // is ignored.
    static int compare(const QString& a, const QString& b);

    // The kind a "### " heading names (lower-cased, whole): none for others.
    static std::optional<Kind> kindFromHeading(const QString& heading);
    static QString title(Kind kind);   // "Important", "New Features", "Improvements", "Fixes"
    static QString symbol(Kind kind);  // the name of its drawn symbol
    static QColor tint(Kind kind);     // teal, purple, blue, gray

private:
    QList<Release> releases_;
};

// The notes of `releases` grouped by kind, in kind order; a kind without
// notes is left out.
QList<Changelog::NoteSection> noteSections(const QList<Changelog::Release>& releases);

}  // namespace quillet
