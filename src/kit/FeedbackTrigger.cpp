/*
 * Stores the watched value and plays the event when it changes.
 */
#include "kit/FeedbackTrigger.h"

#include "kit/Feedback.h"

namespace quillet {

FeedbackTrigger::FeedbackTrigger(QObject* parent) : QObject(parent) {}

void FeedbackTrigger::setEvent(FeedbackEvent event) {
    if (event_ == event) return;
    event_ = event;
    emit eventChanged();
}

void FeedbackTrigger::setTrigger(const QVariant& trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    emit triggerChanged();
    // Values assigned while the component is still being created are stored and signalled without
    // a sound.
    if (complete_) Feedback::play(event_, false);
}

void FeedbackTrigger::componentComplete() { complete_ = true; }

}  // namespace quillet
