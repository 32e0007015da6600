/*
 * Mirrors a TrayMenu into a QMenu. Each change of the model throws the Qt entries away and fills
 * the menu anew, level by level. An action keeps its path of indexes instead of its item; when
 * triggered, it asks the model, held weakly, for what is at that path now. If the model is gone or
 * has nothing there, the click does nothing.
 */
#include "platform/tray/TrayQMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "platform/tray/TrayText.h"

namespace quillet {
namespace {

void fill(QMenu& menu, const std::vector<TrayMenuItem>& items, std::vector<std::size_t>& path,
          const QPointer<TrayMenu>& model) {
    // Radio items of one level share a group until a separator ends it: with A, B, separator, C,
    // choosing A unchecks B but leaves C alone.
    QActionGroup* radios = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TrayMenuItem& item = items[i];
        // Separators and hidden items count too, so that the path matches what itemAt expects. The
        // action copies the path, because this one changes as the loop goes on.
        path.push_back(i);
        if (item.separator) {
            QAction* separator = menu.addSeparator();
            separator->setVisible(item.visible);
            radios = nullptr;
        } else if (!item.children.empty()) {
            QMenu* sub = menu.addMenu(TrayText::qtMenuLabel(item.label, item.subtitle));
            sub->menuAction()->setEnabled(item.enabled);
            sub->menuAction()->setVisible(item.visible);
            fill(*sub, item.children, path, model);
        } else {
            QAction* action = menu.addAction(TrayText::qtMenuLabel(item.label, item.subtitle));
            action->setEnabled(item.enabled);
            action->setVisible(item.visible);
            if (!item.shortcut.isEmpty()) {
                action->setShortcut(item.shortcut);
                // Only while the menu itself has the keyboard.
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            if (item.toggle != TrayMenuItem::Toggle::None) {
                action->setCheckable(true);
                action->setChecked(item.checked);
                if (item.toggle == TrayMenuItem::Toggle::Radio) {
                    if (!radios) radios = new QActionGroup(&menu);
                    radios->addAction(action);
                }
            }
            // The callback is looked up when triggered, so that items
            // replaced with new callbacks but the same content are current.
            QObject::connect(action, &QAction::triggered, &menu, [model, where = path] {
                const TrayMenuItem* current = model ? model->itemAt(where) : nullptr;
                if (current && current->onTriggered) current->onTriggered();
            });
        }
        path.pop_back();
    }
}

}  // namespace

TrayQMenu::TrayQMenu(QObject* parent) : QObject(parent), menu_(std::make_unique<QMenu>()) {
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayQMenu::aboutToShow);
    connect(menu_.get(), &QMenu::aboutToHide, this, &TrayQMenu::closed);
}

TrayQMenu::~TrayQMenu() = default;

void TrayQMenu::setMenu(TrayMenu* menu) {
    if (model_ == menu) return;
    disconnect(modelConnection_);
    model_ = menu;
    if (menu) modelConnection_ = connect(menu, &TrayMenu::changed, this, &TrayQMenu::rebuild);
    rebuild();
}

// Actions and submenus taken from the menu earlier are deleted here, so none may be kept across a
// change of the model.
void TrayQMenu::rebuild() {
    // Submenus and radio groups are children of the menu, which clear()
    // leaves alone.
    qDeleteAll(menu_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    qDeleteAll(menu_->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly));
    menu_->clear();
    if (!model_) return;
    std::vector<std::size_t> path;
    fill(*menu_, model_->items(), path, model_);
}

// Returns at once, unlike exec(); the closed signal reports the end.
void TrayQMenu::popup(const QPoint& point) { menu_->popup(point); }

}  // namespace quillet
