/*
 * Turns one fixed table of menus into data for the view, a list of enabled actions and a key
 * lookup, and runs the chosen action. A choice from the view and a key press both end in trigger,
 * which checks isEnabled before it acts. The edit items depend on editTarget_, the last text field
 * focused in the followed window. follow and focusChanged keep that field up to date, so follow
 * has to be called with a window before the edit items can be enabled.
 */
#include "settings/MainMenu.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

namespace quillet {
namespace {

// These names serve twice: they are the actions in the layout, and trigger calls them as methods
// on the text field. A new entry must therefore be a method without arguments that the fields
// really have.
const QStringList& editActions() {
    static const QStringList actions{QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("cut"),
                                     QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("selectAll")};
    return actions;
}

// The signature needs Qt's normalized form, such as "undo()", because indexOfMethod compares text
// and answers -1 when nothing matches. A null object has no methods.
bool hasMethod(const QObject* object, const char* signature) {
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

// A text field of Qt Quick (TextInput, TextEdit and the controls made of
// them) answers all of the edit items.
bool isTextField(const QQuickItem* item) {
    // The three methods are required together, so an item that has just one of them is not taken
    // for a field. A null item gives false, which focusChanged relies on when nothing has the
    // focus.
    return hasMethod(item, "selectAll()") && hasMethod(item, "paste()") && hasMethod(item, "undo()");
}

}  // namespace

QList<MainMenuTopItem> mainMenuLayout() {
    // An empty title is what makes an item a separator, so one default item can stand at each
    // break.
    const MainMenuItem separator{};
    return {
        {QStringLiteral("Quillet"),
         {{QStringLiteral("About Quillet"), QStringLiteral("about"), {}},
          {QStringLiteral("Check for Updates…"), QStringLiteral("checkForUpdates"), {}},
          separator,
          {QStringLiteral("Settings…"), QStringLiteral("settings"), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
          separator,
          {QStringLiteral("Hide Quillet"), QStringLiteral("hide"), QKeySequence(Qt::CTRL | Qt::Key_H)},
          separator,
          {QStringLiteral("Quit Quillet"), QStringLiteral("quit"), QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {QStringLiteral("Edit"),
         {{QStringLiteral("Undo"), QStringLiteral("undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
          {QStringLiteral("Redo"), QStringLiteral("redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
          separator,
          {QStringLiteral("Cut"), QStringLiteral("cut"), QKeySequence(Qt::CTRL | Qt::Key_X)},
          {QStringLiteral("Copy"), QStringLiteral("copy"), QKeySequence(Qt::CTRL | Qt::Key_C)},
          {QStringLiteral("Paste"), QStringLiteral("paste"), QKeySequence(Qt::CTRL | Qt::Key_V)},
          {QStringLiteral("Select All"), QStringLiteral("selectAll"), QKeySequence(Qt::CTRL | Qt::Key_A)}}},
        {QStringLiteral("Window"),
         {{QStringLiteral("Close"), QStringLiteral("close"), QKeySequence(Qt::CTRL | Qt::Key_W)},
          {QStringLiteral("Minimize"), QStringLiteral("minimize"), QKeySequence(Qt::CTRL | Qt::Key_M)}}},
    };
}

MainMenu::MainMenu(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    // enabledActions depends on canEdit, so a new or lost field must announce both properties.
    connect(this, &MainMenu::editTargetChanged, this, &MainMenu::enabledActionsChanged);
}

// Cut here because the focus handler uses followed_ and editTarget_, and QObject's own disconnect
// would come after these members are destroyed.
MainMenu::~MainMenu() { disconnect(focusConnection_); }

QVariantList MainMenu::menus() const {
    QVariantList menus;
    for (const MainMenuTopItem& top : mainMenuLayout()) {
        QVariantList items;
        for (const MainMenuItem& item : top.items) {
            // Portable text is the same in each language: Redo gives "Ctrl+Shift+Z". Items without
            // a key give an empty text.
            items.append(QVariantMap{{QStringLiteral("title"), item.title},
                                     {QStringLiteral("action"), item.action},
                                     {QStringLiteral("shortcut"), item.shortcut.toString(QKeySequence::PortableText)},
                                     {QStringLiteral("separator"), item.isSeparator()}});
        }
        menus.append(QVariantMap{{QStringLiteral("title"), top.title}, {QStringLiteral("items"), items}});
    }
    return menus;
}

bool MainMenu::canCheckForUpdates() const {
    // Both callbacks must be set before the question is asked; an answer without a check to run
    // would enable an item that does nothing.
    return services_.canCheckForUpdates && services_.checkForUpdates && services_.canCheckForUpdates();
}

bool MainMenu::isEnabled(const QString& action) const {
    if (action == QLatin1String("checkForUpdates")) return canCheckForUpdates();
    if (editActions().contains(action)) return canEdit();
    // Unknown names also count as enabled; trigger then matches none of its branches and does
    // nothing.
    return true;
}

QStringList MainMenu::enabledActions() const {
    QStringList enabled;
    for (const MainMenuTopItem& top : mainMenuLayout()) {
        for (const MainMenuItem& item : top.items) {
            if (!item.isSeparator() && isEnabled(item.action)) enabled.append(item.action);
        }
    }
    return enabled;
}

void MainMenu::trigger(const QString& action, QWindow* window) {
    // Also guards the edit branch below: an edit action gets past this line only while editTarget_
    // is not null.
    if (!isEnabled(action)) return;
    const auto run = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    if (action == QLatin1String("about")) run(services_.openAbout);
    else if (action == QLatin1String("checkForUpdates")) run(services_.checkForUpdates);
    else if (action == QLatin1String("settings")) run(services_.openSettings);
    else if (action == QLatin1String("hide")) run(services_.hide);
    else if (action == QLatin1String("quit")) {
        // Quit is the one service with a fallback; the others do nothing when they are not set.
        if (services_.quit) services_.quit();
        else QCoreApplication::quit();
    } else if (action == QLatin1String("close")) {
        // After the current event: the close drops the window's content,
        // the menu among it.
        if (window) QMetaObject::invokeMethod(window, &QWindow::close, Qt::QueuedConnection);
    } else if (action == QLatin1String("minimize")) {
        if (window) window->showMinimized();
    } else if (editActions().contains(action)) {
        QQuickItem* target = editTarget_;
        // The menu had the focus: give it back to the field, then act there.
        target->forceActiveFocus();
        // The action is the method's name, so "selectAll" calls selectAll() on the field.
        QMetaObject::invokeMethod(target, action.toLatin1().constData());
    }
}

bool MainMenu::handleKey(QKeyCombination keys, QWindow* window) {
    const QKeySequence pressed(keys);
    for (const MainMenuTopItem& top : mainMenuLayout()) {
        for (const MainMenuItem& item : top.items) {
            // The whole combination must match: Ctrl+Shift+Z finds Redo and never Undo, whose key
            // is Ctrl+Z.
            if (item.shortcut.isEmpty() || item.shortcut != pressed) continue;
            if (editActions().contains(item.action)) return false;  // the field's own keys
            // The key counts as handled even if nothing happens, as for Ctrl+W with a null window.
            trigger(item.action, window);
            return true;
        }
    }
    return false;
}

void MainMenu::follow(QWindow* window) {
    // Following the same window again must not add a second connection.
    if (window == followed_) return;
    disconnect(focusConnection_);
    // Set before focusChanged runs, which compares the old field's window with this one.
    followed_ = window;
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow) {
        focusChanged(nullptr);
        return;
    }
    focusConnection_ = connect(quickWindow, &QQuickWindow::activeFocusItemChanged, this,
                               [this, quickWindow] { focusChanged(quickWindow->activeFocusItem()); });
    // The signal tells of later changes only, so the item that has the focus now is read once
    // here.
    focusChanged(quickWindow->activeFocusItem());
}

void MainMenu::focusChanged(QQuickItem* item) {
    // Focus that moves to a menu or a button keeps the field the user was in.
    if (!isTextField(item)) {
        // A menu opened in the followed window leaves the field in place, since its window is
        // still followed_. After a switch to another window whose focus is on a button, the old
        // field's window differs and the field is dropped.
        if (editTarget_ && (!followed_ || editTarget_->window() != followed_)) {
            editTarget_ = nullptr;
            emit editTargetChanged();
        }
        return;
    }
    if (editTarget_ == item) return;
    // The former field's destruction no longer concerns canEdit, so its handler goes.
    if (editTarget_) disconnect(editTarget_, nullptr, this, nullptr);
    editTarget_ = item;
    // A QPointer turns null without a signal. It is already null when destroyed is emitted, so
    // canEdit answers false to those who read it then.
    connect(item, &QObject::destroyed, this, [this] { emit editTargetChanged(); });
    emit editTargetChanged();
}

}  // namespace quillet
