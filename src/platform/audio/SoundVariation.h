#pragma once

// How one play of a sound may differ from the last, so that a sound heard
// often does not tire: a little faster or slower (pitch and length
// together) and a little softer. A play that does not ask to vary sounds
// exactly as recorded.
//
// The sounds exist at a few rates (their own file and copies resampled by
// scripts/make-feedback-sounds, "selection@0.97.wav"): the sound effects we
// play through have a volume but no rate.

#include <QUrl>
#include <array>
#include <functional>
#include <optional>

namespace quillet {

// The rates a sound can be played at, slowest first; 1 is its own file.
inline constexpr std::array<float, 7> kSoundRates{0.97f, 0.98f, 0.99f, 1.0f, 1.01f, 1.02f, 1.03f};

struct SoundVariation {
    float rate = 1;    // one of kSoundRates
    float gainDb = 0;  // 0 or less

    bool operator==(const SoundVariation&) const = default;

    // The factor on the volume: 10^(gain / 20).
    float gainFactor() const;
};

// Without `vary`: rate 1 and no gain. With it: a rate of kSoundRates drawn
// uniformly from those other than `previousRate` (the rate of the sound's
// last play, so two plays in a row never share one), and a gain drawn
// uniformly from −2 to 0 dB. `uniform` gives numbers from 0 to 1.
SoundVariation soundVariation(bool vary, std::optional<float> previousRate, const std::function<double()>& uniform);

// The file of the sound at `source` resampled to `rate` ("…/selection.wav"
// at 0.97 is "…/selection@0.97.wav"); `source` itself at rate 1.
QUrl soundVariantUrl(const QUrl& source, float rate);

}  // namespace quillet
