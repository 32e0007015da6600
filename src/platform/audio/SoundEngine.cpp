/*
 * Decides when a sound may be heard and drives the output and its voices accordingly. A play
 * checks the desktop's setting, loads the sounds if that has not happened, opens the output if it
 * is closed, starts the voice and then sets a new idle timer. Preload does the same without a
 * voice, but loads before it checks the setting. The output pointer doubles as the mark that
 * loading is done.
 */
#include "platform/audio/SoundEngine.h"

#include "platform/audio/EventSoundsSetting.h"
#include "platform/audio/SoundVariation.h"
#include "platform/log/Log.h"

#include <QRandomGenerator>

namespace quillet {
namespace {

const log::Logger& feedbackLog() {
    static const log::Logger logger(log::kKitSubsystem, "Feedback");
    return logger;
}

}  // namespace

SoundEngine::SoundEngine(OutputFactory makeOutput, std::unique_ptr<EventSoundsSetting> eventSounds, Delay delay,
                         Uniform uniform)
    : makeOutput_(std::move(makeOutput)),
      eventSounds_(std::move(eventSounds)),
      delay_(std::move(delay)),
      uniform_(uniform ? std::move(uniform) : Uniform([] { return QRandomGenerator::global()->generateDouble(); })) {}

SoundEngine::~SoundEngine() {
    // Voices belong to the output's device; let them go first.
    voices_.clear();
    output_.reset();
}

bool SoundEngine::eventSoundsEnabled() {
    // A desktop without the setting counts as allowing sounds.
    return !eventSounds_ || eventSounds_->eventSoundsEnabled().value_or(true);
}

void SoundEngine::load(const SoundMap& sounds) {
    // Later maps are ignored once an output exists; if the factory returned null, the next call
    // tries it again.
    if (output_) return;
    output_ = makeOutput_();
    if (!output_) return;
    for (auto it = sounds.cbegin(); it != sounds.cend(); ++it) {
        // A file that cannot be read leaves its sound out; its event then
        // plays silently.
        if (auto voice = output_->load(it.value())) voices_.emplace(it.key(), std::move(voice));
    }
    // The output is also the connection's context, so the connection ends with it. stopAll pauses
    // the output, which makes the next play go through start again.
    QObject::connect(output_.get(), &AudioOutput::configurationChanged, output_.get(), [this] { stopAll(); });
}

bool SoundEngine::ensureRunning(const QString& soundName, bool forPlay) {
    if (output_->isRunning()) return true;
    if (const std::optional<QString> error = output_->start()) {
        // A machine without sound hardware would otherwise log at every play.
        if (!startFailureLogged_) {
            if (forPlay) {
                feedbackLog().error("Could not play feedback sound %s: %@", soundName, *error);
            } else {
                feedbackLog().error("Could not prepare feedback audio: %@", *error);
            }
            startFailureLogged_ = true;
        }
        return false;
    }
    startFailureLogged_ = false;
    return true;
}

void SoundEngine::preload(const SoundMap& sounds) {
    load(sounds);
    if (!output_) return;
    // Loading has decoded the sounds; with event sounds off the output is
    // not opened.
    if (!eventSoundsEnabled()) return;
    if (!ensureRunning(QString(), false)) return;
    scheduleIdlePause();
}

void SoundEngine::play(const QString& name, const SoundMap& sounds, float volume, bool vary) {
    if (!eventSoundsEnabled()) return;
    load(sounds);
    if (!output_) return;
    const auto voice = voices_.find(name);
    // Leaves before ensureRunning, so a name with no voice does not open the device.
    if (voice == voices_.end()) return;
    if (!ensureRunning(name, true)) {
        voice->second->stop();
        return;
    }
    const auto previous = previousRates_.find(name);
    const SoundVariation variation =
        soundVariation(vary, previous != previousRates_.end() ? std::optional(previous->second) : std::nullopt, uniform_);
    voice->second->play(volume * variation.gainFactor(), variation.rate);
    // Recorded for plain plays too, so a varied play that follows one also gets that rate as its
    // previous.
    previousRates_[name] = variation.rate;
    scheduleIdlePause();
}

void SoundEngine::stopAll() {
    for (auto& [name, voice] : voices_) voice->stop();
    if (output_ && output_->isRunning()) output_->pause();
}

QStringList SoundEngine::loadedSounds() const {
    QStringList names;
    for (const auto& [name, voice] : voices_) names << name;
    return names;
}

void SoundEngine::scheduleIdlePause() {
    // Each activity makes older timers stale. Plays at 0 s and 3 s take numbers 1 and 2; the timer
    // at 5 s finds 2 and does nothing, and the one at 8 s pauses the output.
    const quint64 generation = ++activityGeneration_;
    std::weak_ptr<int> alive = alive_;
    delay_(kIdlePause, [this, alive, generation] {
        // alive is tested first because the other two conditions read members of an engine that
        // may be gone.
        if (alive.expired() || generation != activityGeneration_ || !output_) return;
        output_->pause();
    });
}

}  // namespace quillet
