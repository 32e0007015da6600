#pragma once

// Plays short sounds on a thread of its own ("Halyard.SoundPlayer"), so that
// decoding and the audio device never hold up the main thread. Calls return
// at once; the work runs on the player's thread, one job at a time, in the
// order the calls came.

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundEngine.h"

namespace quillet {

class EventSoundsSetting;

class SoundPlayer final : public QObject {
    Q_OBJECT
public:
    // What the player plays through; each is made on the player's thread.
    // Empty functions mean Qt Multimedia's default output and the desktop's
    // event-sounds setting.
    struct Backends {
        SoundEngine::OutputFactory output;
        std::function<std::unique_ptr<EventSoundsSetting>()> eventSounds;
    };

    explicit SoundPlayer(Backends backends = {}, QObject* parent = nullptr);
    // Waits for queued jobs, releases the device on the player's thread and
    // ends the thread.
    ~SoundPlayer() override;

    // The process's player, made on first use (a QCoreApplication must
    // exist) and kept until the application object goes away.
    static SoundPlayer& shared();

    // Queue a preload or a play; see `SoundEngine`.
    void preload(const SoundMap& sounds);
    void play(const QString& name, const SoundMap& sounds, float volume, bool vary = false);

    // Blocks until every job queued so far has run. Never call it on the
    // player's own thread.
    void flush();

    // Runs `fn` with the engine on the player's thread and waits for it
    // (tests use it to look at the engine).
    void inspect(const std::function<void(SoundEngine&)>& fn);

    QThread* thread() { return &thread_; }

private:
    void post(std::function<void(SoundEngine&)> job);

    QThread thread_;
    QObject* context_ = nullptr;  // lives on `thread_`
    std::unique_ptr<SoundEngine> engine_;  // touched on `thread_` only
};

}  // namespace quillet
