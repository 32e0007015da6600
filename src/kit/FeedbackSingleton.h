#pragma once

// `Feedback` in QML: play an event from a view and bind the sound switch.
//
//   onAccepted: Feedback.play(FeedbackEvent.Success)
//   Switch { checked: Feedback.playsSounds; onToggled: Feedback.playsSounds = checked }

#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "kit/FeedbackEvent.h"

class QJSEngine;
class QQmlEngine;

namespace quillet {

class FeedbackSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Feedback)
    QML_SINGLETON
    Q_PROPERTY(QString soundsKey READ soundsKey CONSTANT)
    Q_PROPERTY(bool playsSounds READ playsSounds WRITE setPlaysSounds NOTIFY playsSoundsChanged)

public:
    // The one instance of the process; main thread only.
    static FeedbackSingleton* instance();
    static FeedbackSingleton* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    QString soundsKey() const;
    bool playsSounds() const;
    void setPlaysSounds(bool on);

    Q_INVOKABLE void play(quillet::FeedbackEvents::Event event, bool vary = false) const;

    // Follows the preferences that `Feedback` reads (`Feedback::setDefaults`
    // calls it).
    void followDefaults();

signals:
    void playsSoundsChanged();

private:
    FeedbackSingleton() = default;
    QMetaObject::Connection defaultsConnection_;
    bool lastPlaysSounds_ = true;
};

}  // namespace quillet
