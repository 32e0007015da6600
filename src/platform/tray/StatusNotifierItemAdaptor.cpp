/*
 * Translates between the bus and a StatusNotifierItem without keeping any state of its own.
 * Property reads are answered from the item at the time of the call, and the host's method calls
 * become signals of the item. Change signals do not start here: the item's setters emit them on
 * this object.
 */
#include "platform/tray/StatusNotifierItemAdaptor.h"

#include "platform/tray/StatusNotifierItem.h"

namespace quillet {

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), item_(item) {
    // With relaying on, Qt would connect signals of the parent to adaptor signals of the same
    // signature. The item emits the adaptor's signals itself, so no such link is needed.
    setAutoRelaySignals(false);
}

StatusNotifierItemAdaptor::~StatusNotifierItemAdaptor() = default;

QString StatusNotifierItemAdaptor::id() const { return item_->id(); }
QString StatusNotifierItemAdaptor::title() const { return item_->title(); }
QString StatusNotifierItemAdaptor::status() const { return item_->status(); }
IconPixmapList StatusNotifierItemAdaptor::iconPixmap() const { return item_->iconPixmaps(); }
TrayToolTip StatusNotifierItemAdaptor::toolTip() const { return item_->toolTip(); }
QString StatusNotifierItemAdaptor::label() const { return item_->label(); }
QString StatusNotifierItemAdaptor::labelGuide() const { return item_->labelGuide(); }

QDBusObjectPath StatusNotifierItemAdaptor::menu() const {
    // "/" where there is no menu: the path must be a valid object path.
    return QDBusObjectPath(item_->menuPath().isEmpty() ? QStringLiteral("/") : item_->menuPath());
}

void StatusNotifierItemAdaptor::Activate(int x, int y) { emit item_->activateRequested(QPoint(x, y)); }

void StatusNotifierItemAdaptor::SecondaryActivate(int x, int y) {
    emit item_->secondaryActivateRequested(QPoint(x, y));
}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y) { emit item_->contextMenuRequested(QPoint(x, y)); }

void StatusNotifierItemAdaptor::Scroll(int delta, const QString& orientation) {
    // The comparison ignores case, so "horizontal" and "Horizontal" both scroll sideways; any
    // other text, even an empty one, counts as vertical.
    emit item_->scrollRequested(delta, orientation.compare(QLatin1String("horizontal"), Qt::CaseInsensitive) == 0
                                           ? Qt::Horizontal
                                           : Qt::Vertical);
}

}  // namespace quillet
