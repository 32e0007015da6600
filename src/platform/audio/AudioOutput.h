#pragma once

// The device side of the sound player, behind an interface so that the
// player's rules (loading once, restarting a sound, the idle pause, what a
// missing device does) run the same over Qt Multimedia and over a fake in
// tests. Everything here is used on the sound player's thread only.

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace quillet {

// Sound name → location of its file (a qrc: or file: URL).
using SoundMap = QMap<QString, QUrl>;

// One sound, decoded once, with a voice of its own: different sounds can
// sound at the same time, one sound restarts instead of stacking.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;

    // Plays the whole sound from its start at `volume` (linear, 0…1) and
    // `rate` (one of kSoundRates, SoundVariation.h; 1 is the sound as
    // recorded). A play of this sound that is still sounding, at any rate, is
    // cut off first.
    virtual void play(float volume, float rate) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class AudioOutput : public QObject {
    Q_OBJECT
public:
    explicit AudioOutput(QObject* parent = nullptr) : QObject(parent) {}
    ~AudioOutput() override = default;

    // A voice for the sound file at `source`, or nullptr when the file does
    // not exist (the sound is then left out without a word).
    virtual std::unique_ptr<SoundVoice> load(const QUrl& source) = 0;

    // Opens the output so that voices can sound. Fails with a description
    // when there is no audio output device.
    virtual std::optional<QString> start() = 0;

    // Lets the device go until the next `start`; voices stop.
    virtual void pause() = 0;

    virtual bool isRunning() const = 0;

signals:
    // The audio devices or the default output changed; whatever was sounding
    // on the old configuration should be stopped.
    void configurationChanged();
};

}  // namespace quillet
