#pragma once

// A nested page a settings pane opens inside itself, with a title for the
// window's header. While `presented` is true the subpage is announced to the
// window's history, so the header shows its title and Back (or Escape)
// closes it by setting `presented` to false; the pane shows the subpage's
// content while `presented` is true. The history is the nearest one above
// the subpage's item (the settings split view's), unless one is given.
//
//   SettingsSubpage { id: details; title: "Details" }
//   Button { text: "Details…"; onClicked: details.presented = true }
//   DetailsPage { visible: details.presented }

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class SettingsHistory;

class SettingsSubpage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool presented READ isPresented WRITE setPresented NOTIFY presentedChanged)
    Q_PROPERTY(quillet::SettingsHistory* history READ history WRITE setHistory NOTIFY historyChanged)
public:
    // The property an item carries to offer its history to the subpages
    // inside it.
    static constexpr const char* kHistoryProperty = "settingsHistory";

    explicit SettingsSubpage(QObject* parent = nullptr);
    ~SettingsSubpage() override;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool isPresented() const { return presented_; }
    void setPresented(bool presented);
    SettingsHistory* history() const { return history_; }
    void setHistory(SettingsHistory* history);

    // The item the subpage belongs to: its parent, or the nearest item above
    // its parent object.
    QQuickItem* ownerItem() const;
    // The history that the items above `item` offer; none when none does.
    static SettingsHistory* historyAbove(QQuickItem* item);
    // Whether `a` comes before `b` in the scene's order (a parent before its
    // children, siblings in their order).
    static bool laidOutBefore(QQuickItem* a, QQuickItem* b);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void titleChanged();
    void presentedChanged();
    void historyChanged();

private:
    void update();

    QString title_;
    bool presented_ = false;
    bool complete_ = false;
    QPointer<SettingsHistory> history_;
    QPointer<SettingsHistory> announcedTo_;
};

}  // namespace quillet
