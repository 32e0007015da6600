#pragma once

// Plays a feedback sound whenever a value changes, not for its first value:
//
//   FeedbackTrigger { event: FeedbackEvent.Selection; trigger: picker.currentIndex }
//
// The value the trigger holds when the component has been created is its
// first value; every later change to a different value plays the event.

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "kit/FeedbackEvent.h"

namespace quillet {

class FeedbackTrigger : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(quillet::FeedbackEvents::Event event READ event WRITE setEvent NOTIFY eventChanged)
    Q_PROPERTY(QVariant trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)

public:
    explicit FeedbackTrigger(QObject* parent = nullptr);

    FeedbackEvent event() const { return event_; }
    void setEvent(FeedbackEvent event);

    QVariant trigger() const { return trigger_; }
    void setTrigger(const QVariant& trigger);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void eventChanged();
    void triggerChanged();

private:
    FeedbackEvent event_ = FeedbackEvent::Selection;
    QVariant trigger_;
    bool complete_ = false;
};

}  // namespace quillet
