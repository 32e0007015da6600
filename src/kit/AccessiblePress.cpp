#include "kit/AccessiblePress.h"

#include <QMetaObject>
#include <QQuickItem>

namespace quillet {

bool AccessiblePress::click(QQuickItem* control) {
    // The Controls' button base is private to Qt; its class name and its
    // QML-facing properties and signals are what this relies on.
    if (!control || !control->inherits("QQuickAbstractButton") || !control->isEnabled()) return false;
    if (control->property("checkable").toBool()) {
        const bool checked = control->property("checked").toBool();
        if (!(checked && control->property("autoExclusive").toBool())) {
            QMetaObject::invokeMethod(control, "toggle");
            QMetaObject::invokeMethod(control, "toggled");
        }
    }
    QMetaObject::invokeMethod(control, "clicked");
    return true;
}

}  // namespace quillet
