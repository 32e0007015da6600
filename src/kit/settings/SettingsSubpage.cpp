/*
 * Announces a subpage to a history while it is presented and withdraws it otherwise. Changes to
 * `presented` and to the history, and the end of QML construction, all run through `update`, which
 * works out the history that should know the subpage now and compares it with `announcedTo_`, the
 * one that was told last.
 */
#include "kit/settings/SettingsSubpage.h"

#include <QQuickItem>

#include "kit/settings/SettingsHistory.h"

namespace quillet {
namespace {

// The child indices that lead from the scene's root to `item`.
QList<qsizetype> placeOf(QQuickItem* item) {
    // Compared entry by entry, [0, 2] comes before [0, 2, 1], and that before [1]. The root, like
    // a null item, has an empty path and so comes before the rest.
    QList<qsizetype> path;
    for (QQuickItem* up = item; up && up->parentItem(); up = up->parentItem()) {
        path.prepend(up->parentItem()->childItems().indexOf(up));
    }
    return path;
}

}  // namespace

SettingsSubpage::SettingsSubpage(QObject* parent) : QObject(parent) {}

SettingsSubpage::~SettingsSubpage() {
    if (announcedTo_) announcedTo_->withdraw(this);
}

void SettingsSubpage::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit titleChanged();
}

void SettingsSubpage::setPresented(bool presented) {
    if (presented_ == presented) return;
    presented_ = presented;
    emit presentedChanged();
    update();
}

void SettingsSubpage::setHistory(SettingsHistory* history) {
    if (history_ == history) return;
    if (announcedTo_) {
        announcedTo_->withdraw(this);
        announcedTo_ = nullptr;
    }
    history_ = history;
    emit historyChanged();
    update();
}

void SettingsSubpage::componentComplete() {
    complete_ = true;
    update();
}

QQuickItem* SettingsSubpage::ownerItem() const {
    // This walks the object parents, as a subpage is no item itself; `historyAbove` then walks the
    // visual parents from there.
    for (QObject* up = parent(); up; up = up->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(up)) return item;
    }
    return nullptr;
}

SettingsHistory* SettingsSubpage::historyAbove(QQuickItem* item) {
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        // An item without the property yields null here, so the search goes on upwards.
        if (auto* history = qvariant_cast<SettingsHistory*>(up->property(kHistoryProperty))) return history;
    }
    return nullptr;
}

bool SettingsSubpage::laidOutBefore(QQuickItem* a, QQuickItem* b) {
    const QList<qsizetype> first = placeOf(a);
    const QList<qsizetype> second = placeOf(b);
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end());
}

void SettingsSubpage::update() {
    // Until construction ends, `presented` and `history` may be set in either order;
    // `componentComplete` makes up for the calls dropped here.
    if (!complete_) return;
    // Looked up as the subpage opens: by then its item has its place in the
    // scene.
    SettingsHistory* target = presented_ ? (history_ ? history_.data() : historyAbove(ownerItem())) : nullptr;
    // The former history lets go first, so the subpage is never listed in two. Announcing again to
    // the same one is harmless, since `announce` ignores a subpage it already has.
    if (announcedTo_ && announcedTo_ != target) announcedTo_->withdraw(this);
    announcedTo_ = target;
    if (target) target->announce(this);
}

}  // namespace quillet
