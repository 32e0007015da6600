// How a varied play of a sound differs: its rate among the resampled ones,
// never the last play's, and a gain from −2 to 0 dB.

#include "platform/audio/SoundVariation.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cmath>
#include <deque>
#include <set>

namespace quillet {
namespace {

// Hands out the given numbers in turn.
std::function<double()> numbers(std::deque<double> values) {
    return [values = std::move(values)]() mutable {
        const double next = values.front();
        values.pop_front();
        return next;
    };
}

TEST(SoundVariation, WithoutVaryTheSoundPlaysAsRecorded) {
    int asked = 0;
    const SoundVariation plain = soundVariation(false, 0.98f, [&] { return ++asked, 0.5; });
    EXPECT_EQ(plain, (SoundVariation{1.0f, 0.0f}));
    EXPECT_EQ(plain.gainFactor(), 1.0f);
    EXPECT_EQ(asked, 0);
}

TEST(SoundVariation, DrawsARateOtherThanTheLastAndAGainOfUpToTwoDecibelsDown) {
    const struct {
        std::optional<float> previous;
        double rateDraw, gainDraw;
        float rate, gainDb;
    } cases[] = {
        {std::nullopt, 0.0, 0.0, 0.97f, 0.0f},
        {std::nullopt, 0.5, 1.0, 1.0f, -2.0f},
        {std::nullopt, 1.0, 0.25, 1.03f, -0.5f},  // the top of the range is the last rate
        // With a last rate, the draw is over the six others.
        {0.97f, 0.0, 0.5, 0.98f, -1.0f},
        {1.0f, 0.49, 0.0, 0.99f, 0.0f},
        {1.0f, 0.51, 0.0, 1.01f, 0.0f},
        {1.03f, 1.0, 0.0, 1.02f, 0.0f},
        // A last rate that is none of them (never played varied) takes
        // nothing away.
        {0.5f, 0.0, 0.0, 0.97f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.previous ? *c.previous : -1) << " " << c.rateDraw << " " << c.gainDraw);
        const SoundVariation v = soundVariation(true, c.previous, numbers({c.rateDraw, c.gainDraw}));
        EXPECT_FLOAT_EQ(v.rate, c.rate);
        EXPECT_FLOAT_EQ(v.gainDb, c.gainDb);
    }
    EXPECT_NEAR((SoundVariation{1.0f, -2.0f}.gainFactor()), 0.7943, 1e-4);
}

TEST(SoundVariation, TwoPlaysInARowNeverShareARateAndEveryRateComes) {
    QRandomGenerator random(7);
    const auto uniform = [&] { return random.generateDouble(); };
    std::optional<float> previous;
    std::set<float> seen;
    for (int i = 0; i < 500; ++i) {
        const SoundVariation v = soundVariation(true, previous, uniform);
        if (previous) ASSERT_NE(v.rate, *previous) << i;
        ASSERT_GE(v.gainDb, -2.0f);
        ASSERT_LE(v.gainDb, 0.0f);
        seen.insert(v.rate);
        previous = v.rate;
    }
    EXPECT_EQ(seen, std::set<float>(kSoundRates.begin(), kSoundRates.end()));
}

TEST(SoundVariation, TheResampledFilesSitBesideTheSound) {
    const struct {
        const char* source;
        float rate;
        const char* variant;
    } cases[] = {
        {"qrc:/Halyard/Sounds/selection.wav", 0.97f, "qrc:/Halyard/Sounds/selection@0.97.wav"},
        {"qrc:/Halyard/Sounds/selection.wav", 1.03f, "qrc:/Halyard/Sounds/selection@1.03.wav"},
        {"qrc:/Halyard/Sounds/selection.wav", 1.0f, "qrc:/Halyard/Sounds/selection.wav"},
        {"file:///usr/share/sounds/my.tick.wav", 1.01f, "file:///usr/share/sounds/my.tick@1.01.wav"},
        {"file:///sounds.d/tick", 0.99f, "file:///sounds.d/tick@0.99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(soundVariantUrl(QUrl(QString::fromLatin1(c.source)), c.rate), QUrl(QString::fromLatin1(c.variant)))
            << c.source << " " << c.rate;
    }
}

}  // namespace
}  // namespace quillet
