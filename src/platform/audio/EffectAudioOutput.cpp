#include "platform/audio/EffectAudioOutput.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <algorithm>
#include <map>

#include "platform/audio/SoundVariation.h"

namespace quillet {

namespace {

bool sourceExists(const QUrl& source) {
    if (source.scheme() == QLatin1String("qrc")) return QFileInfo::exists(QLatin1Char(':') + source.path());
    if (source.isLocalFile()) return QFileInfo(source.toLocalFile()).isFile();
    return false;
}

}  // namespace

// One sound on QSoundEffects of its own: its file, and its resampled copies
// for the other rates (made at the first play at that rate; a rate without
// its copy plays the sound as recorded). QSoundEffect decodes a file once
// into memory and keeps it, so a play only restarts the buffer.
class EffectVoice final : public SoundVoice {
public:
    EffectVoice(EffectAudioOutput* output, QUrl source) : output_(output), source_(std::move(source)) {}
    ~EffectVoice() override {
        if (output_) output_->forget(this);
    }

    void attach(const QAudioDevice& device) {
        device_ = device;
        attached_ = true;
        effects_.clear();
        effectAt(source_);
    }
    void detach() { output_ = nullptr; }

    void play(float volume, float rate) override {
        QSoundEffect* effect = effectFor(rate);
        if (!effect) return;
        // stop() first: play() on a sounding effect would not start it over
        // on every backend; and the sound at another rate is cut off too.
        stop();
        effect->setVolume(volume);
        effect->play();
    }
    void stop() override {
        for (auto& [url, effect] : effects_) effect->stop();
    }
    bool isPlaying() const override {
        return std::any_of(effects_.begin(), effects_.end(), [](const auto& e) { return e.second->isPlaying(); });
    }

private:
    QSoundEffect* effectAt(const QUrl& url) {
        std::unique_ptr<QSoundEffect>& effect = effects_[url.toString()];
        if (!effect) {
            effect = std::make_unique<QSoundEffect>(device_);
            effect->setSource(url);
        }
        return effect.get();
    }
    QSoundEffect* effectFor(float rate) {
        if (!attached_) return nullptr;
        const QUrl variant = soundVariantUrl(source_, rate);
        if (variant != source_ && (effects_.count(variant.toString()) || sourceExists(variant))) return effectAt(variant);
        return effectAt(source_);
    }

    EffectAudioOutput* output_;
    QUrl source_;
    QAudioDevice device_;
    bool attached_ = false;
    std::map<QString, std::unique_ptr<QSoundEffect>> effects_;  // by file
};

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
