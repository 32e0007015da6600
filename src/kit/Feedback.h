#pragma once

// Short confirmation sounds for the app's and the kit's views:
//
//   Feedback::prepare();                        // once at launch
//   Feedback::play(FeedbackEvent::Success);     // from the main thread
//
// Sounds play on the sound player's own thread at `volume`. They are off
// while the preference "playsFeedbackSounds" is false (a missing value, or
// one that is not a Boolean, counts as on) and while the desktop's event
// sounds are off. Haptic feedback has no counterpart on this platform:
// `play` taps nothing.
//
// `vary` asks for a slightly different pitch and level at each play (a rate
// from 0.97 to 1.03, never the last play's, and −2 to 0 dB; see
// platform/audio/SoundVariation.h); nothing in the program asks for it yet.

#include <QString>

#include "kit/FeedbackEvent.h"
#include "platform/audio/AudioOutput.h"

namespace quillet {

class Defaults;
class SoundPlayer;

class Feedback {
public:
    Feedback() = delete;

    // The preference key of the sound switch: "playsFeedbackSounds".
    static QString soundsKey();

    // The volume of every sound (linear).
    static constexpr float volume = 0.35f;

    // The preferences that hold the switch. Set by the app at launch, before
    // `prepare`. Without one, sounds count as on and `setPlaysSounds` keeps
    // nothing. Main thread only.
    static void setDefaults(Defaults* defaults);
    static Defaults* defaults();

    // Where sounds go; the shared sound player unless set (tests set their
    // own). Null restores the shared one.
    static void setPlayer(SoundPlayer* player);

    static bool playsSounds();
    static void setPlaysSounds(bool on);

    // Raw value → sound file, for every event whose file exists in the
    // resources. Built on first use and kept.
    static const SoundMap& soundURLs();

    // Loads the sounds ahead of the first play, when sounds are on.
    static void prepare();

    // Plays the event's sound when sounds are on; returns at once.
    static void play(FeedbackEvent event, bool vary = false);

private:
    static SoundPlayer& player();
};

}  // namespace quillet
