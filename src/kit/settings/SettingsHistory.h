#pragma once

// The panes a settings window has shown, for its Back and Forward, and the
// subpage a pane has open. Panes are named by text (a tab's stored name).
//
// `record` is told every pane the window comes to show, whoever chose it
// (the sidebar, the history, a preference written elsewhere): choosing
// another pane than the current entry drops the entries ahead of it and
// appends the new one; the current one again records nothing. `goBack` and
// `goForward` move through the entries and ask for that pane
// (`selectRequested`), which comes back through `record` as the current
// entry. While a pane has a subpage open, Back closes the subpage instead
// and never moves through the entries.
//
//   SettingsHistory { id: history; onSelectRequested: pane => settings.tab = pane }

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "kit/settings/SettingsSubpage.h"

namespace quillet {

class SettingsHistory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList entries READ entries NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString current READ current NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(quillet::SettingsSubpage* subpage READ subpage NOTIFY subpageChanged)
    Q_PROPERTY(QString subpageTitle READ subpageTitle NOTIFY subpageChanged)
public:
    explicit SettingsHistory(QObject* parent = nullptr);
    ~SettingsHistory() override;

    // Oldest first; empty until the first `record`.
    QStringList entries() const { return entries_; }
    int index() const { return index_; }
    QString current() const { return index_ >= 0 ? entries_.value(index_) : QString(); }
    // Back closes the open subpage, or goes to the entry before.
    bool canGoBack() const { return subpage() || index_ > 0; }
    bool canGoForward() const { return index_ + 1 < entries_.size(); }

    Q_INVOKABLE void record(const QString& pane);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goForward();
    // Moves `offset` entries and asks for the pane there; an offset that
    // leaves the entries does nothing.
    Q_INVOKABLE void step(int offset);

    // The subpage shown: of the subpages that are presented, the first in
    // the order their items are laid out in the scene; none when none is.
    SettingsSubpage* subpage() const;
    QString subpageTitle() const;

    // Called by subpages as they are presented and closed (or go away).
    void announce(SettingsSubpage* subpage);
    void withdraw(SettingsSubpage* subpage);

signals:
    void changed();
    void subpageChanged();
    // Asks the window to show `pane` (Back or Forward moved to it).
    void selectRequested(const QString& pane);

private:
    void subpagesChanged();

    QStringList entries_;
    int index_ = -1;
    QList<QPointer<SettingsSubpage>> announced_;
    QPointer<SettingsSubpage> shown_;
};

}  // namespace quillet
