#pragma once

// The rules of the sound player, on one thread: sounds are loaded once into
// their own voices, a play restarts its sound, the output pauses 5 s after the
// last activity and starts again at the next play, and nothing plays (or even
// loads) while the desktop's event sounds are off. Not thread-safe: the
// `SoundPlayer` runs it on its own thread; tests run it directly.

#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace quillet {

class EventSoundsSetting;

class SoundEngine {
public:
    // Runs `fn` once after `delay` on the engine's thread.
    using Delay = std::function<void(std::chrono::milliseconds delay, std::function<void()> fn)>;
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
    // Numbers from 0 to 1, for the variation of varied plays.
    using Uniform = std::function<double()>;

    static constexpr std::chrono::milliseconds kIdlePause{5000};

    // `uniform` defaults to the system's random numbers.
    SoundEngine(OutputFactory makeOutput, std::unique_ptr<EventSoundsSetting> eventSounds, Delay delay,
                Uniform uniform = {});
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Loads `sounds` (unless loaded before) and gets the output ready. While
    // event sounds are off the output stays closed.
    void preload(const SoundMap& sounds);

    // Plays the sound `name` of `sounds` at `volume`, or, with `vary`, at a
    // rate and a little below it as soundVariation draws them (never the
    // rate of the sound's last play). The first load decides the sounds for
    // the life of the engine.
    void play(const QString& name, const SoundMap& sounds, float volume, bool vary = false);

    // Stops every voice; the next play starts the output again.
    void stopAll();

    // For tests and diagnostics.
    bool hasOutput() const { return output_ != nullptr; }
    QStringList loadedSounds() const;
    quint64 activityGeneration() const { return activityGeneration_; }

private:
    bool eventSoundsEnabled();
    void load(const SoundMap& sounds);
    // Starts the output when it is not running; false (logged once until a
    // start succeeds) when it cannot be.
    bool ensureRunning(const QString& soundName, bool forPlay);
    void scheduleIdlePause();

    OutputFactory makeOutput_;
    std::unique_ptr<EventSoundsSetting> eventSounds_;
    Delay delay_;
    std::unique_ptr<AudioOutput> output_;
    std::map<QString, std::unique_ptr<SoundVoice>> voices_;
    Uniform uniform_;
    std::map<QString, float> previousRates_;  // by sound, once it has played
    quint64 activityGeneration_ = 0;
    bool startFailureLogged_ = false;
    // Lets a pending idle pause find out that the engine is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillet
