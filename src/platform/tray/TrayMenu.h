#pragma once

// The tray item's menu as plain items. The owner fills it (again) whenever
// its content changes and when the menu is about to open; the tray item
// publishes every change to the host at once.

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace quillet {

struct TrayMenuItem {
    enum class Toggle { None, Checkmark, Radio };

    // Shown as "<label> — <subtitle>" where the host has no second line.
    QString label;
    QString subtitle;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    Toggle toggle = Toggle::None;
    bool checked = false;
    // Shown next to the label; the tray does not act on it.
    QKeySequence shortcut;
    // A non-empty list makes the item a submenu.
    std::vector<TrayMenuItem> children;
    // Called on the main thread, after the host's call has been answered.
    std::function<void()> onTriggered;

    static TrayMenuItem action(const QString& label, std::function<void()> onTriggered = {});
    static TrayMenuItem separatorItem();
    static TrayMenuItem submenu(const QString& label, std::vector<TrayMenuItem> children);

    // Everything but the callbacks is the same, children included.
    bool sameContent(const TrayMenuItem& other) const;
};

bool sameContent(const std::vector<TrayMenuItem>& a, const std::vector<TrayMenuItem>& b);

class TrayMenu : public QObject {
    Q_OBJECT
public:
    explicit TrayMenu(QObject* parent = nullptr);
    ~TrayMenu() override;

    // Replaces the items. Emits `changed` when what is shown differs; new
    // callbacks replace the old ones either way.
    void setItems(std::vector<TrayMenuItem> items);
    const std::vector<TrayMenuItem>& items() const { return items_; }
    // The item reached by one index per level; null when there is none.
    const TrayMenuItem* itemAt(const std::vector<std::size_t>& path) const;
    void clear() { setItems({}); }

signals:
    void changed();

private:
    std::vector<TrayMenuItem> items_;
};

}  // namespace quillet
