/*
 * Decides whether a sound may play and hands it to the installed player, or to the shared one when
 * none is installed. The store and the player are process-wide; the switch is read from the store
 * at every call, so a change takes effect at the next play.
 */
#include "kit/Feedback.h"

#include <QPointer>

#include "kit/FeedbackSingleton.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/defaults/Defaults.h"

namespace quillet {
namespace {

// Becomes null when the store is destroyed, after which sounds count as on.
QPointer<Defaults>& installedDefaults() {
    static QPointer<Defaults> defaults;
    return defaults;
}

// Not owned and not tracked: whoever installs a player must reset this before destroying it.
SoundPlayer*& installedPlayer() {
    static SoundPlayer* player = nullptr;
    return player;
}

}  // namespace

QString Feedback::soundsKey() { return QStringLiteral("playsFeedbackSounds"); }

void Feedback::setDefaults(Defaults* defaults) {
    installedDefaults() = defaults;
    // The new store must be in place first, since the singleton reads it back through `defaults`.
    FeedbackSingleton::instance()->followDefaults();
}

Defaults* Feedback::defaults() { return installedDefaults().data(); }

void Feedback::setPlayer(SoundPlayer* player) { installedPlayer() = player; }

SoundPlayer& Feedback::player() {
    if (SoundPlayer* player = installedPlayer()) return *player;
    return SoundPlayer::shared();
}

bool Feedback::playsSounds() {
    const Defaults* store = defaults();
    if (!store) return true;
    return store->boolValue(soundsKey()).value_or(true);
}

void Feedback::setPlaysSounds(bool on) {
    if (Defaults* store = defaults()) store->setValue(soundsKey(), on);
}

const SoundMap& Feedback::soundURLs() {
    static const SoundMap urls = [] {
        SoundMap map;
        for (FeedbackEvent event : kAllFeedbackEvents) {
            if (const auto url = soundUrl(event)) map.insert(rawValue(event), *url);
        }
        return map;
    }();
    return urls;
}

void Feedback::prepare() {
    if (!playsSounds()) return;
    player().preload(soundURLs());
}

void Feedback::play(FeedbackEvent event, bool vary) {
    // No haptic engine here: snap and selection tap nothing.
    if (!playsSounds()) return;
    player().play(rawValue(event), soundURLs(), volume, vary);
}

}  // namespace quillet
