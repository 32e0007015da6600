/*
 * Owns a worker thread and an engine that is made, used and destroyed on it. Public calls become
 * jobs posted to a context object that lives on that thread, and its event queue keeps them in
 * order. The engine's creation is the first job, so later ones find it in place. One process-wide
 * instance is made on demand and deleted by a Qt post routine.
 */
#include "platform/audio/SoundPlayer.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/audio/EffectAudioOutput.h"
#include "platform/audio/EventSoundsSetting.h"

namespace quillet {
namespace {

SoundPlayer*& sharedPlayer() {
    static SoundPlayer* player = nullptr;
    return player;
}

void releaseSharedPlayer() {
    delete sharedPlayer();
    sharedPlayer() = nullptr;
}

}  // namespace

SoundPlayer::SoundPlayer(Backends backends, QObject* parent) : QObject(parent) {
    thread_.setObjectName(QStringLiteral("Halyard.SoundPlayer"));
    context_ = new QObject;
    // Moved before a job is posted, since a queued call runs on the thread its receiver lives on.
    context_->moveToThread(&thread_);
    thread_.start(QThread::HighPriority);

    SoundEngine::OutputFactory makeOutput = backends.output;
    if (!makeOutput) makeOutput = [] { return std::make_unique<EffectAudioOutput>(); };
    auto makeEventSounds = backends.eventSounds;
    if (!makeEventSounds) makeEventSounds = [] { return std::make_unique<DesktopEventSounds>(); };

    QObject* context = context_;
    QMetaObject::invokeMethod(
        context_,
        [this, context, makeOutput, makeEventSounds] {
            // With context as receiver the timer fires on the player's thread, and deleting
            // context drops the timers still pending.
            auto delay = [context](std::chrono::milliseconds after, std::function<void()> fn) {
                QTimer::singleShot(after, context, std::move(fn));
            };
            engine_ = std::make_unique<SoundEngine>(makeOutput, makeEventSounds(), delay);
        },
        Qt::QueuedConnection);
}

SoundPlayer::~SoundPlayer() {
    // Sound effects and the device belong to the player's thread: end them
    // there, together with the idle-pause timers.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            engine_.reset();
            // Deleted as the thread finishes, after this job has returned.
            context_->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    // A QThread must not be destroyed while it runs, and thread_ is a member.
    thread_.wait();
}

SoundPlayer& SoundPlayer::shared() {
    if (!sharedPlayer()) {
        Q_ASSERT(QCoreApplication::instance());
        sharedPlayer() = new SoundPlayer;
        // Ends the thread while the application object still exists.
        qAddPostRoutine(releaseSharedPlayer);
    }
    return *sharedPlayer();
}

void SoundPlayer::post(std::function<void(SoundEngine&)> job) {
    QMetaObject::invokeMethod(
        context_,
        [this, job = std::move(job)] {
            if (engine_) job(*engine_);
        },
        Qt::QueuedConnection);
}

void SoundPlayer::preload(const SoundMap& sounds) {
    // Captured by copy, as the caller's map may be gone when the job runs.
    post([sounds](SoundEngine& engine) { engine.preload(sounds); });
}

void SoundPlayer::play(const QString& name, const SoundMap& sounds, float volume, bool vary) {
    post([name, sounds, volume, vary](SoundEngine& engine) { engine.play(name, sounds, volume, vary); });
}

void SoundPlayer::flush() {
    QMetaObject::invokeMethod(context_, [] {}, Qt::BlockingQueuedConnection);
}

void SoundPlayer::inspect(const std::function<void(SoundEngine&)>& fn) {
    // Capturing fn by reference works because this call blocks until the job is done; on the
    // player's own thread it would deadlock.
    QMetaObject::invokeMethod(
        context_,
        [this, &fn] {
            if (engine_) fn(*engine_);
        },
        Qt::BlockingQueuedConnection);
}

}  // namespace quillet
