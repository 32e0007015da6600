/*
 * Forwards QML's calls and bindings to the static `Feedback`, and turns changes in its store into
 * a property notification. `lastPlaysSounds_` holds the value last reported, so bindings are told
 * only of real changes.
 */
#include "kit/FeedbackSingleton.h"

#include <QJSEngine>

#include "kit/Feedback.h"
#include "platform/defaults/Defaults.h"

namespace quillet {

FeedbackSingleton* FeedbackSingleton::instance() {
    static FeedbackSingleton shared;
    return &shared;
}

FeedbackSingleton* FeedbackSingleton::create(QQmlEngine*, QJSEngine*) {
    FeedbackSingleton* shared = instance();
    // Shared by every engine, so no engine may delete it.
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

QString FeedbackSingleton::soundsKey() const { return Feedback::soundsKey(); }

bool FeedbackSingleton::playsSounds() const { return Feedback::playsSounds(); }

void FeedbackSingleton::setPlaysSounds(bool on) { Feedback::setPlaysSounds(on); }

void FeedbackSingleton::play(FeedbackEvents::Event event, bool vary) const { Feedback::play(event, vary); }

void FeedbackSingleton::followDefaults() {
    // Drops the former store first, so that replacing it leaves one connection and not two.
    disconnect(defaultsConnection_);
    const bool now = Feedback::playsSounds();
    // Another store can itself flip the switch, with no key having changed.
    if (now != lastPlaysSounds_) {
        lastPlaysSounds_ = now;
        emit playsSoundsChanged();
    }
    Defaults* defaults = Feedback::defaults();
    if (!defaults) return;
    defaultsConnection_ = connect(defaults, &Defaults::changed, this, [this](const QString& key) {
        if (key != Feedback::soundsKey()) return;
        const bool now = Feedback::playsSounds();
        // Writing true where the value was missing changes the key but not the result, so nothing
        // is emitted.
        if (now == lastPlaysSounds_) return;
        lastPlaysSounds_ = now;
        emit playsSoundsChanged();
    });
}

}  // namespace quillet
