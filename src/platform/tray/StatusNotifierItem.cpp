/*
 * Holds the values that the host reads and announces each change through the adaptor. A setter
 * returns early on an equal value, which spares the host needless signals; otherwise it stores the
 * value first and emits afterwards, so a host that reads back at once gets the new one. The title,
 * icon and tool tip signals carry no value, while those for status and label do.
 */
#include "platform/tray/StatusNotifierItem.h"

#include "platform/tray/StatusNotifierItemAdaptor.h"

namespace quillet {

StatusNotifierItem::StatusNotifierItem(const QString& id, QObject* parent) : QObject(parent), id_(id) {
    registerTrayDBusTypes();
    adaptor_ = new StatusNotifierItemAdaptor(this);
}

StatusNotifierItem::~StatusNotifierItem() { unexport(); }

bool StatusNotifierItem::exportOn(QDBusConnection bus) {
    return export_.exportOn(bus, QString::fromLatin1(kPath), this);
}

void StatusNotifierItem::unexport() { export_.unexport(); }

void StatusNotifierItem::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit adaptor_->NewTitle();
}

void StatusNotifierItem::setStatus(const QString& status) {
    if (status_ == status) return;
    status_ = status;
    emit adaptor_->NewStatus(status_);
}

void StatusNotifierItem::setIconPixmaps(const IconPixmapList& pixmaps) {
    if (pixmaps_ == pixmaps) return;
    pixmaps_ = pixmaps;
    emit adaptor_->NewIcon();
}

void StatusNotifierItem::setToolTip(const TrayToolTip& toolTip) {
    if (toolTip_ == toolTip) return;
    toolTip_ = toolTip;
    emit adaptor_->NewToolTip();
}

void StatusNotifierItem::setLabel(const QString& label, const QString& guide) {
    // One signal carries both texts, so a change in either sends the pair.
    if (label_ == label && labelGuide_ == guide) return;
    label_ = label;
    labelGuide_ = guide;
    emit adaptor_->XAyatanaNewLabel(label_, labelGuide_);
}

}  // namespace quillet
