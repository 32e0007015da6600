#pragma once

// The notes of some releases as the notes list shows them: one section per
// kind (important, new, improved, fixed; kinds without notes left out),
// each headed by its kind and holding its notes in release order. Only the
// first `revealed` sections show; each can be collapsed to its header.

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "kit/onboarding/Changelog.h"

namespace quillet {

class ReleaseNotesModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ReleaseNotesModel)
    QML_UNCREATABLE("Made by the screen that shows the notes")
    Q_PROPERTY(int revealed READ revealed WRITE setRevealed NOTIFY revealedChanged)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,     // "New Features"
        SymbolRole,    // the kind's drawn symbol
        TintRole,      // the kind's colour
        NotesRole,     // the notes as styled text
        ExpandedRole,  // not collapsed
        StateTextRole, // "Expanded" or "Collapsed", for assistive technologies
        ShownRole,     // its position is below `revealed`
        SpokenNotesRole,  // the notes as plain text, for assistive technologies
    };
    Q_ENUM(Role)

    // Opens a link of a note; by default through the workspace's allow-list.
    using LinkOpener = std::function<void(const QUrl&)>;

    explicit ReleaseNotesModel(const QList<Changelog::Release>& releases, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(sections_.size()); }
    const QList<Changelog::NoteSection>& sections() const { return sections_; }

    int revealed() const { return revealed_; }
    void setRevealed(int revealed);

    bool isExpanded(Changelog::Kind kind) const { return !collapsed_.contains(kind); }
    // Collapses an expanded section, expands a collapsed one.
    Q_INVOKABLE void toggle(int row);

    // A link of a rendered note was clicked: it opens only when its URL may
    // be opened.
    Q_INVOKABLE void openLink(const QString& link) const;
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

signals:
    void revealedChanged();

private:
    QList<Changelog::NoteSection> sections_;
    QList<QStringList> rendered_;
    QList<QStringList> spoken_;
    QSet<Changelog::Kind> collapsed_;
    int revealed_ = 0;
    LinkOpener opener_;
};

}  // namespace quillet
