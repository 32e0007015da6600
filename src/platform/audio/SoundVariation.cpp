#include "platform/audio/SoundVariation.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr float kLowestGainDb = -2;

// The index in kSoundRates of `rate`, or none when it is not one of them.
std::optional<std::size_t> indexOfRate(float rate) {
    for (std::size_t i = 0; i < kSoundRates.size(); ++i)
        if (std::abs(kSoundRates[i] - rate) < 1e-4f) return i;
    return std::nullopt;
}

// A whole number from 0 to `count` − 1 from a number from 0 to 1.
std::size_t pick(double u, std::size_t count) {
    const auto index = std::size_t(std::clamp(u, 0.0, 1.0) * double(count));
    return std::min(index, count - 1);
}

}  // namespace

float SoundVariation::gainFactor() const { return std::pow(10.0f, gainDb / 20.0f); }

SoundVariation soundVariation(bool vary, std::optional<float> previousRate, const std::function<double()>& uniform) {
    if (!vary) return {};
    const std::optional<std::size_t> previous = previousRate ? indexOfRate(*previousRate) : std::nullopt;
    std::size_t index = pick(uniform(), previous ? kSoundRates.size() - 1 : kSoundRates.size());
    if (previous && index >= *previous) ++index;  // every rate but the last one
    SoundVariation variation;
    variation.rate = kSoundRates[index];
    variation.gainDb = float(kLowestGainDb * std::clamp(uniform(), 0.0, 1.0));
    return variation;
}

QUrl soundVariantUrl(const QUrl& source, float rate) {
    if (std::abs(rate - 1.0f) < 1e-4f) return source;
    QUrl variant = source;
    QString path = source.path();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QLatin1Char('@') + QString::number(double(rate), 'f', 2);
    if (dot > slash) {
        path.insert(dot, suffix);
    } else {
        path += suffix;
    }
    variant.setPath(path);
    return variant;
}

}  // namespace quillet
