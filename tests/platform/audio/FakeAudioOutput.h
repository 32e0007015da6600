#pragma once

// An audio output that records what the sound player asks of it, for tests.
// The record is shared and locked, so a test on the main thread can read
// what the player's thread did.

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>
#include <memory>
#include <optional>
#include <set>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/EventSoundsSetting.h"

namespace quillet::test {

struct AudioRecord {
    mutable QMutex mutex;
    QStringList events;            // "load start", "start", "play start 0.35", "stop start", "pause", ...
    std::set<QString> missing;     // sound names whose file "cannot be read"
    bool hasDevice = true;
    QString playThread;            // objectName of the thread of the last play

    void add(const QString& event) {
        QMutexLocker lock(&mutex);
        events << event;
    }
    QStringList take() {
        QMutexLocker lock(&mutex);
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList snapshot() const {
        QMutexLocker lock(&mutex);
        return events;
    }
    void setHasDevice(bool on) {
        QMutexLocker lock(&mutex);
        hasDevice = on;
    }
};

class FakeVoice final : public SoundVoice {
public:
    FakeVoice(std::shared_ptr<AudioRecord> record, QString name) : record_(std::move(record)), name_(std::move(name)) {}
    // "play start 0.35", or "play start 0.31 at 0.97" at another rate.
    void play(float volume, float rate) override {
        {
            QMutexLocker lock(&record_->mutex);
            record_->playThread = QThread::currentThread()->objectName();
        }
        QString event = QStringLiteral("play %1 %2").arg(name_).arg(double(volume));
        if (rate != 1.0f) event += QStringLiteral(" at %1").arg(double(rate));
        record_->add(event);
        playing_ = true;
    }
    void stop() override {
        if (playing_) record_->add(QStringLiteral("stop ") + name_);
        playing_ = false;
    }
    bool isPlaying() const override { return playing_; }

private:
    std::shared_ptr<AudioRecord> record_;
    QString name_;
    bool playing_ = false;
};

class FakeAudioOutput final : public AudioOutput {
    Q_OBJECT
public:
    explicit FakeAudioOutput(std::shared_ptr<AudioRecord> record) : record_(std::move(record)) {}

    // The sound's name is the file's base name ("…/start.wav" → "start").
    std::unique_ptr<SoundVoice> load(const QUrl& source) override {
        const QString name = source.fileName().section(QLatin1Char('.'), 0, 0);
        {
            QMutexLocker lock(&record_->mutex);
            if (record_->missing.count(name)) return nullptr;
        }
        record_->add(QStringLiteral("load ") + name);
        return std::make_unique<FakeVoice>(record_, name);
    }
    std::optional<QString> start() override {
        bool device;
        {
            QMutexLocker lock(&record_->mutex);
            device = record_->hasDevice;
        }
        if (!device) {
            record_->add(QStringLiteral("start failed"));
            return QStringLiteral("No audio output device is available.");
        }
        record_->add(QStringLiteral("start"));
        running_ = true;
        return std::nullopt;
    }
    void pause() override {
        record_->add(QStringLiteral("pause"));
        running_ = false;
    }
    bool isRunning() const override { return running_; }

    void changeConfiguration() { emit configurationChanged(); }

private:
    std::shared_ptr<AudioRecord> record_;
    bool running_ = false;
};

// A desktop event-sounds setting that a test sets.
class FixedEventSounds final : public EventSoundsSetting {
public:
    explicit FixedEventSounds(std::shared_ptr<std::optional<bool>> value) : value_(std::move(value)) {}
    std::optional<bool> eventSoundsEnabled() override { return *value_; }

private:
    std::shared_ptr<std::optional<bool>> value_;
};

}  // namespace quillet::test
