/*
 * Stores an announcement, tells the bindings, then raises an alert for the target item. The text
 * is stored before the signal because `text()` is read in response to it; a destroyed target reads
 * as null and gets no alert.
 */
#include "quickentry/Announcer.h"

#include <QAccessible>
#include <QAccessibleEvent>

namespace quillet {

Announcer::Announcer(QObject* parent) : QObject(parent) {}

void Announcer::setTarget(QObject* target) {
    if (target_ == target) return;
    target_ = target;
    emit targetChanged();
}

void Announcer::announce(const QString& text) {
    if (text.isEmpty()) return;
    text_ = text;
    announcements_.append(text);
    // Bindings update the target's accessible name here, before the event.
    emit announced(text);
    if (target_ && QAccessible::isActive()) {
        QAccessibleEvent event(target_.data(), QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace quillet
