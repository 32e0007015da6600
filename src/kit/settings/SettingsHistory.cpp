/*
 * Keeps the visited panes with a current position, and beside them the open subpages, of which one
 * is shown. A move changes the position first and then asks for the pane, whose answer comes in
 * through `record`. Subpages opening, closing or being destroyed lead to `subpagesChanged`, which
 * picks the shown one anew.
 */
#include "kit/settings/SettingsHistory.h"

#include <algorithm>

#include "kit/settings/SettingsSubpage.h"

namespace quillet {

SettingsHistory::SettingsHistory(QObject* parent) : QObject(parent) {}

SettingsHistory::~SettingsHistory() {
    // QObject would drop these connections only after this class's members are gone, and the
    // handlers read those members.
    for (const QPointer<SettingsSubpage>& subpage : announced_) {
        if (subpage) disconnect(subpage, nullptr, this, nullptr);
    }
}

void SettingsHistory::record(const QString& pane) {
    if (index_ >= 0 && entries_.value(index_) == pane) return;
    // With entries a, b, c and `index_` 1, recording d leaves a, b, d and `index_` 2.
    entries_ = entries_.mid(0, index_ + 1);
    entries_ << pane;
    index_ = int(entries_.size()) - 1;
    emit changed();
}

void SettingsHistory::step(int offset) {
    const qsizetype target = qsizetype(index_) + offset;
    if (offset == 0 || target < 0 || target >= entries_.size()) return;
    // Moved before the request, so that the pane coming back through `record` equals the current
    // entry and cuts nothing off.
    index_ = int(target);
    emit changed();
    emit selectRequested(entries_.at(index_));
}

void SettingsHistory::goBack() {
    if (SettingsSubpage* open = subpage()) {
        open->setPresented(false);
        return;
    }
    step(-1);
}

void SettingsHistory::goForward() { step(1); }

SettingsSubpage* SettingsHistory::subpage() const { return shown_; }

QString SettingsHistory::subpageTitle() const { return shown_ ? shown_->title() : QString(); }

void SettingsHistory::announce(SettingsSubpage* subpage) {
    if (!subpage || announced_.contains(subpage)) return;
    announced_ << subpage;
    connect(subpage, &SettingsSubpage::titleChanged, this, [this, subpage] {
        if (subpage == shown_) emit subpageChanged();
    });
    connect(subpage, &QObject::destroyed, this, [this] { subpagesChanged(); });
    subpagesChanged();
}

void SettingsHistory::withdraw(SettingsSubpage* subpage) {
    if (!announced_.removeAll(subpage)) return;
    disconnect(subpage, nullptr, this, nullptr);
    subpagesChanged();
}

void SettingsHistory::subpagesChanged() {
    announced_.removeAll(nullptr);
    SettingsSubpage* first = nullptr;
    for (const QPointer<SettingsSubpage>& subpage : announced_) {
        if (!first || SettingsSubpage::laidOutBefore(subpage->ownerItem(), first->ownerItem())) first = subpage;
    }
    // Read before `shown_` changes, since `canGoBack` depends on it.
    const bool couldGoBack = canGoBack();
    if (first == shown_) return;
    shown_ = first;
    emit subpageChanged();
    if (canGoBack() != couldGoBack) emit changed();
}

}  // namespace quillet
