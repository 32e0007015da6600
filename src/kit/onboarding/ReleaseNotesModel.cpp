/*
 * Turns releases into rows that a QML list reads through roles, one row per section of notes. The
 * constructor groups the notes and prepares a styled and a spoken copy of each, so three lists run
 * in parallel by row and stay fixed afterwards. Only the reveal count and the set of collapsed
 * kinds change later, and each change reports just the roles it affects. Clicked links take a
 * separate path, through parsing and a check to a replaceable opener.
 */
#include "kit/onboarding/ReleaseNotesModel.h"

#include <QColor>

#include "kit/onboarding/NoteMarkdown.h"
#include "platform/workspace/UrlOpener.h"

namespace quillet {

ReleaseNotesModel::ReleaseNotesModel(const QList<Changelog::Release>& releases, QObject* parent)
    : QAbstractListModel(parent), sections_(noteSections(releases)) {
    for (const Changelog::NoteSection& section : sections_) {
        QStringList notes;
        QStringList spoken;
        for (const QString& note : section.notes) {
            notes.append(NoteMarkdown::render(note));
            spoken.append(NoteMarkdown::spoken(note));
        }
        rendered_.append(notes);
        spoken_.append(spoken);
    }
    opener_ = [](const QUrl& url) { workspace::UrlOpener().open(url); };
}

// The list is flat: a valid parent would be one of its rows, and rows have no children.
int ReleaseNotesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ReleaseNotesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Changelog::NoteSection& section = sections_.at(index.row());
    switch (role) {
    case KindRole:
        return int(section.kind);
    case TitleRole:
        return Changelog::title(section.kind);
    case SymbolRole:
        return Changelog::symbol(section.kind);
    case TintRole:
        return Changelog::tint(section.kind);
    case NotesRole:
        return rendered_.at(index.row());
    case ExpandedRole:
        return isExpanded(section.kind);
    case StateTextRole:
        return isExpanded(section.kind) ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
    case ShownRole:
        return index.row() < revealed_;
    case SpokenNotesRole:
        return spoken_.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ReleaseNotesModel::roleNames() const {
    return {{KindRole, "kind"},         {TitleRole, "title"},   {SymbolRole, "symbol"},
            {TintRole, "tint"},         {NotesRole, "notes"},   {ExpandedRole, "expanded"},
            {StateTextRole, "stateText"}, {ShownRole, "isRevealed"}, {SpokenNotesRole, "spokenNotes"}};
}

void ReleaseNotesModel::setRevealed(int revealed) {
    revealed = std::max(0, revealed);
    if (revealed_ == revealed) return;
    const int before = revealed_;
    revealed_ = revealed;
    // Only rows whose shown state flips are reported, cut to the rows that exist. With four
    // sections, going from 2 to 5 reports rows 2 and 3; going from 5 to 6 gives first 5 and last
    // 3, so no row is reported.
    const int first = std::min(before, revealed);
    const int last = std::min(count(), std::max(before, revealed)) - 1;
    if (first <= last) emit dataChanged(index(first), index(last), {ShownRole});
    emit revealedChanged();
}

void ReleaseNotesModel::toggle(int row) {
    if (row < 0 || row >= count()) return;
    const Changelog::Kind kind = sections_.at(row).kind;
    if (collapsed_.contains(kind)) {
        collapsed_.remove(kind);
    } else {
        collapsed_.insert(kind);
    }
    emit dataChanged(index(row), index(row), {ExpandedRole, StateTextRole});
}

void ReleaseNotesModel::openLink(const QString& link) const {
    const std::optional<QUrl> url = workspace::UrlOpener::parse(link);
    // Text that does not parse, a URL that may not be opened and an empty opener all end the click
    // silently.
    if (!url || !NoteMarkdown::isOpenable(*url) || !opener_) return;
    opener_(*url);
}

}  // namespace quillet
