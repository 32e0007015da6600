/*
 * Each setter compares first and stores before it emits, so a binding that rereads on the signal
 * gets the new value and an equal one wakes nobody.
 */
#include "kit/spare/OverlayEnvironment.h"

namespace quillet {

OverlayEnvironment::OverlayEnvironment(std::optional<QSizeF> notch, qreal topInset, QObject* parent)
    : QObject(parent), notch_(notch), topInset_(topInset) {}

void OverlayEnvironment::setNotch(std::optional<QSizeF> notch) {
    if (notch_ == notch) return;
    notch_ = notch;
    emit notchChanged();
}

void OverlayEnvironment::setTopInset(qreal topInset) {
    if (topInset_ == topInset) return;
    topInset_ = topInset;
    emit topInsetChanged();
}

}  // namespace quillet
