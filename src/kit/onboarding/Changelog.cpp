/*
 * Reads release notes from a small subset of Markdown and regroups them for display. load() reads
 * the bytes, fromUtf8() decodes them and parse() builds the releases in file order; a failed read
 * or decoding gives nullopt, not an empty changelog. releases() then picks a range of versions,
 * and noteSections() merges the notes of the releases it is given by kind.
 */
#include "kit/onboarding/Changelog.h"

#include <QFile>
#include <QStringDecoder>

namespace quillet {
namespace {

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case 0x000A:  // line feed
    case 0x000B:  // vertical tab
    case 0x000C:  // form feed
    case 0x000D:  // carriage return (with a following line feed: one break)
    case 0x0085:  // next line
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
        return true;
    default:
        return false;
    }
}

// The space, the tab and the other space separators.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// Inner blanks stay; a line of blanks alone becomes empty, as `start` stops at `end`.
QString trimBlanks(const QString& line) {
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isBlank(line.at(start))) ++start;
    while (end > start && isBlank(line.at(end - 1))) --end;
    return line.mid(start, end - start);
}

// Non-empty lines; consecutive breaks give no line.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    // Runs one past the last character, so that a final line without a break is added too. In
    // "a\r\nb" the break at 1 adds "a", the one at 2 finds nothing since `start` is 2, and the end
    // adds "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i))) continue;
        if (i > start) lines.append(text.mid(start, i - start));
        start = i + 1;
    }
    return lines;
}

}  // namespace

// One pass that keeps the current kind as its state. Notes go to the latest release; those before
// the first release, or without a known kind, are dropped, as are lines with no known prefix.
// Blanks are trimmed first, so indented headings and notes count.
Changelog Changelog::parse(const QString& markdown) {
    QList<Release> releases;
    // The kind of the notes that follow; none after a release heading or an
    // unknown kind heading.
    bool hasKind = false;
    Kind kind = Kind::important;
    for (const QString& raw : splitLines(markdown)) {
        const QString line = trimBlanks(raw);
        if (line.startsWith(QLatin1String("### "))) {
            const std::optional<Kind> named = kindFromHeading(line.mid(4));
            hasKind = named.has_value();
            if (named) kind = *named;
        } else if (line.startsWith(QLatin1String("## "))) {
            const QStringList words = line.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Only the first word is the version: "## 2.3 (May)" gives "2.3".
            releases.append(Release{words.isEmpty() ? QString() : words.first(), {}});
            hasKind = false;
        } else if (line.startsWith(QLatin1String("- "))) {
            if (hasKind && !releases.isEmpty()) releases.last().notes.append(Note{kind, line.mid(2)});
        }
    }
    return Changelog(std::move(releases));
}

std::optional<Changelog> Changelog::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got, even after an error, so a partly read file shows only here.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return fromUtf8(bytes);
}

std::optional<Changelog> Changelog::fromUtf8(const QByteArray& bytes) {
    // Stateless, because the whole text comes in one call: a character cut off at the end is an
    // error, not a beginning kept for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString; with `auto` here, hasError would
    // be asked before anything was decoded.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return parse(text);
}

// Leaves out `after` and includes `upTo`: from 2.3, 2.2 and 2.1, the call releases("2.1", "2.3")
// keeps 2.3 and 2.2, in the file's order. The tests look for exactly 1, so compare must not return
// another positive number for a newer version.
QList<Changelog::Release> Changelog::releases(const QString& after, const QString& upTo) const {
    QList<Release> chosen;
    for (const Release& release : releases_) {
        if (compare(release.version, after) == 1 && compare(release.version, upTo) != 1) chosen.append(release);
    }
    return chosen;
}

int Changelog::compare(const QString& a, const QString& b) { return compareVersions(a, b); }

// The whole heading has to match, in any case: "FIXES" is known, "Fixes in 2.3" is not, and parse
// then skips the notes below it. The headings that title() gives are all accepted here.
std::optional<Changelog::Kind> Changelog::kindFromHeading(const QString& heading) {
    const QString word = heading.toLower().normalized(QString::NormalizationForm_C);
    if (word == QLatin1String("important")) return Kind::important;
    if (word == QLatin1String("new") || word == QLatin1String("new features")) return Kind::new_;
    if (word == QLatin1String("improved") || word == QLatin1String("improvements")) return Kind::improved;
    if (word == QLatin1String("fixed") || word == QLatin1String("fixes")) return Kind::fixed;
    return std::nullopt;
}

QString Changelog::title(Kind kind) {
    switch (kind) {
    case Kind::important:
        return QStringLiteral("Important");
    case Kind::new_:
        return QStringLiteral("New Features");
    case Kind::improved:
        return QStringLiteral("Improvements");
    case Kind::fixed:
        return QStringLiteral("Fixes");
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind lacks its title.
    return {};
}

QString Changelog::symbol(Kind kind) {
    switch (kind) {
    case Kind::important:
        return QStringLiteral("megaphone.fill");
    case Kind::new_:
        return QStringLiteral("sparkles");
    case Kind::improved:
        return QStringLiteral("wand.and.stars");
    case Kind::fixed:
        return QStringLiteral("wrench.adjustable.fill");
    }
    return {};
}

QColor Changelog::tint(Kind kind) {
    // The desktop's system colours as the rest of the program draws them.
    switch (kind) {
    case Kind::important:
        return QColor(0x30, 0xb0, 0xc7);  // teal
    case Kind::new_:
        return QColor(0xaf, 0x52, 0xde);  // purple
    case Kind::improved:
        return QColor(0x00, 0x7a, 0xff);  // blue
    case Kind::fixed:
        return QColor(0x8e, 0x8e, 0x93);  // gray
    }
    return {};
}

// Goes through all notes once per kind, so sections follow `allKinds` and notes keep the order of
// the releases. Fixes "A" in 2.3 and "B" in 2.2 become one section with "A", "B". A kind absent
// from `allKinds` would not be shown, and a kind without notes gets no section.
QList<Changelog::NoteSection> noteSections(const QList<Changelog::Release>& releases) {
    QList<Changelog::NoteSection> sections;
    for (Changelog::Kind kind : Changelog::allKinds) {
        Changelog::NoteSection section{kind, {}};
        for (const Changelog::Release& release : releases) {
            for (const Changelog::Note& note : release.notes) {
                if (note.kind == kind) section.notes.append(note.text);
            }
        }
        if (!section.notes.isEmpty()) sections.append(std::move(section));
    }
    return sections;
}

}  // namespace quillet
