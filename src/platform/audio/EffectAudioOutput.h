#pragma once

// The audio output over Qt Multimedia: one QSoundEffect per sound, on the
// default audio output. Lives on the sound player's thread (a QSoundEffect
// needs a thread with an event loop).
//
// A sound effect made while no device exists, or for a device that has gone,
// stays unusable; so every effect is made again for the device that `start`
// finds, and none is made while there is no device.

#include <QAudioDevice>
#include <QMediaDevices>
#include <vector>

#include "platform/audio/AudioOutput.h"

class QSoundEffect;

namespace quillet {

class EffectVoice;

class EffectAudioOutput final : public AudioOutput {
    Q_OBJECT
public:
    explicit EffectAudioOutput(QObject* parent = nullptr);
    ~EffectAudioOutput() override;

    std::unique_ptr<SoundVoice> load(const QUrl& source) override;
    std::optional<QString> start() override;
    void pause() override;
    bool isRunning() const override { return running_; }

private:
    friend class EffectVoice;
    void forget(EffectVoice* voice);

    QMediaDevices devices_;
    QAudioDevice device_;
    std::vector<EffectVoice*> voices_;
    bool running_ = false;
};

}  // namespace quillet
