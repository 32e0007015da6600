/*
 * Each announcement passes through the log, the bound text, the signal and the alert event in that
 * order, and one restartable timer empties the text afterwards.
 */
#include "kit/Announcer.h"

#include <QAccessible>
#include <QAccessibleEvent>

namespace quillet {

Announcer::Announcer(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

Announcer::~Announcer() {
    // The pending task captures `this`, so it must not outlive the object.
    if (clearTask_) scheduler_.cancel(clearTask_);
}

void Announcer::setTarget(QObject* target) {
    if (target_ == target) return;
    target_ = target;
    emit targetChanged();
}

void Announcer::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    emit textChanged();
}

void Announcer::announce(const QString& text) {
    if (text.isEmpty()) return;
    announcements_.append(text);
    // Bindings update the target's accessible name here, before the event.
    setText(text);
    emit announced(text);
    if (target_ && QAccessible::isActive()) {
        QAccessibleEvent event(target_.data(), QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    // Restarts the hold: announcements at 0 ms and 1500 ms clear the text at 3500 ms, not at 2000
    // ms.
    if (clearTask_) scheduler_.cancel(clearTask_);
    clearTask_ = scheduler_.after(kHold, [this] {
        clearTask_ = 0;
        setText(QString());
    });
}

}  // namespace quillet
