#pragma once

// The program's main menu, shown as the settings window's menu bar (the
// desktop has no menu bar of its own for a program): "Quillet" with About,
// Check for Updates, Settings, Hide and Quit; "Edit" acting on the text
// field that had the focus last; "Window" with Close and Minimize. The
// layout is a table (`mainMenuLayout`); the view builds its menus from it and
// sends every choice back through `trigger`. The window's own key filter
// asks `handleKey` first, so the menu's keys work while the menus are shut.

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQuickItem;

namespace quillet {

struct MainMenuItem {
    QString title;          // empty for a separator
    QString action;         // "about", "checkForUpdates", "settings", "hide", "quit", "undo", "redo",
                            // "cut", "copy", "paste", "selectAll", "close", "minimize"
    QKeySequence shortcut;  // none when the item has no key
    bool isSeparator() const { return title.isEmpty(); }
    bool operator==(const MainMenuItem&) const = default;
};

struct MainMenuTopItem {
    QString title;
    QList<MainMenuItem> items;
    bool operator==(const MainMenuTopItem&) const = default;
};

// The three menus, their items, separators and keys, in order.
QList<MainMenuTopItem> mainMenuLayout();

class MainMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app delegate makes the main menu.")
    // [{title, items: [{title, action, shortcut (portable text), separator}]}]
    Q_PROPERTY(QVariantList menus READ menus CONSTANT)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY editTargetChanged)
    // The actions that can be chosen now.
    Q_PROPERTY(QStringList enabledActions READ enabledActions NOTIFY enabledActionsChanged)

public:
    struct Services {
        std::function<void()> openAbout;
        std::function<void()> openSettings;
        std::function<void()> checkForUpdates;
        std::function<bool()> canCheckForUpdates;  // none: the item stays disabled
        std::function<void()> hide;                // every window of the program
        std::function<void()> quit;
    };

    explicit MainMenu(Services services, QObject* parent = nullptr);
    ~MainMenu() override;

    QVariantList menus() const;
    bool canCheckForUpdates() const;
    // A text field of the menu's window had the focus last and is still there.
    bool canEdit() const { return !editTarget_.isNull(); }
    // Whether the item can be chosen now.
    Q_INVOKABLE bool isEnabled(const QString& action) const;
    QStringList enabledActions() const;

    // Runs the item's action; `window` is the window the menu belongs to
    // (Close and Minimize act on it; the edit items on its last text field).
    Q_INVOKABLE void trigger(const QString& action, QWindow* window);
    // The menu's keys that the focused field does not take itself: runs
    // the matching item and says whether there was one. The edit keys are
    // left to the field.
    bool handleKey(QKeyCombination keys, QWindow* window);

    // Follows `window`'s focus, so that the edit items know the text field
    // the user was in before a menu took the focus.
    Q_INVOKABLE void follow(QWindow* window);

    // Call when the update service's answer may have changed.
    void updateCheckAvailabilityChanged() {
        emit canCheckForUpdatesChanged();
        emit enabledActionsChanged();
    }

signals:
    void canCheckForUpdatesChanged();
    void editTargetChanged();
    void enabledActionsChanged();

private:
    void focusChanged(QQuickItem* item);

    Services services_;
    QPointer<QWindow> followed_;
    QPointer<QQuickItem> editTarget_;
    QMetaObject::Connection focusConnection_;
};

}  // namespace quillet
