#include "platform/audio/EffectAudioOutput.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <algorithm>

namespace quillet {

// One sound on its own QSoundEffect. QSoundEffect decodes the file once into
// memory and keeps it, so a play only restarts the buffer.
class EffectVoice final : public SoundVoice {
public:
    EffectVoice(EffectAudioOutput* output, QUrl source) : output_(output), source_(std::move(source)) {}
    ~EffectVoice() override {
        if (output_) output_->forget(this);
    }

    void attach(const QAudioDevice& device) {
        effect_ = std::make_unique<QSoundEffect>(device);
        effect_->setSource(source_);
    }
    void detach() { output_ = nullptr; }

    void play(float volume) override {
        if (!effect_) return;
        effect_->setVolume(volume);
        // stop() first: play() on a sounding effect would not start it over
        // on every backend.
        effect_->stop();
        effect_->play();
    }
    void stop() override {
        if (effect_) effect_->stop();
    }
    bool isPlaying() const override { return effect_ && effect_->isPlaying(); }

private:
    EffectAudioOutput* output_;
    QUrl source_;
    std::unique_ptr<QSoundEffect> effect_;
};

namespace {

bool sourceExists(const QUrl& source) {
    if (source.scheme() == QLatin1String("qrc")) return QFileInfo::exists(QLatin1Char(':') + source.path());
    if (source.isLocalFile()) return QFileInfo(source.toLocalFile()).isFile();
    return false;
}

}  // namespace

EffectAudioOutput::EffectAudioOutput(QObject* parent) : AudioOutput(parent) {
    connect(&devices_, &QMediaDevices::audioOutputsChanged, this, &AudioOutput::configurationChanged);
}

EffectAudioOutput::~EffectAudioOutput() {
    for (EffectVoice* voice : voices_) voice->detach();
}

std::unique_ptr<SoundVoice> EffectAudioOutput::load(const QUrl& source) {
    if (!sourceExists(source)) return nullptr;
    auto voice = std::make_unique<EffectVoice>(this, source);
    if (!device_.isNull()) voice->attach(device_);
    voices_.push_back(voice.get());
    return voice;
}

std::optional<QString> EffectAudioOutput::start() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        running_ = false;
        return QStringLiteral("No audio output device is available.");
    }
    if (device != device_) {
        device_ = device;
        for (EffectVoice* voice : voices_) voice->attach(device_);
    }
    running_ = true;
    return std::nullopt;
}

void EffectAudioOutput::pause() {
    // QSoundEffect closes its stream when a sound ends; stopping also closes
    // the streams of sounds that are still sounding.
    for (EffectVoice* voice : voices_) voice->stop();
    running_ = false;
}

void EffectAudioOutput::forget(EffectVoice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace quillet
