/*
 * Drives the sound engine with a fake output, a fake clock and a settable event-sounds switch,
 * then compares the recorded events with the exact list expected. The first play or preload loads
 * the whole sound map, a play opens the output if it is closed, and an idle timer pauses it again.
 * The tests follow that path through repeated plays, varied rates, the switch, missing files,
 * missing devices and configuration changes. Taking the record also empties it, so each comparison
 * covers only what happened since the last one.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/app/FakeTime.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SoundEngine.h"
#include "platform/audio/SoundVariation.h"
#include "platform/log/Log.h"

using namespace std::chrono_literals;

namespace quillet {
namespace {

// The addresses need not lead to real files: the fake output uses only the base name, so
// "qrc:/Sounds/start.wav" is recorded as "start".
SoundMap sounds(const QStringList& names) {
    SoundMap map;
    for (const QString& name : names) map.insert(name, QUrl(QStringLiteral("qrc:/Sounds/%1.wav").arg(name)));
    return map;
}

// Loading is expected in the order of the names, "error", "selection", "start", and not in the
// order written here.
const SoundMap kSounds = sounds({"start", "error", "selection"});

class SoundEngineTest : public testing::Test {
protected:
    // The clock starts at a fixed moment, and the event-sounds value starts empty, meaning the
    // desktop gives no answer.
    SoundEngineTest()
        : time(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)),
          record(std::make_shared<test::AudioRecord>()),
          eventSounds(std::make_shared<std::optional<bool>>()) {}

    std::unique_ptr<SoundEngine> makeEngine() {
        // A local copy of the shared pointer, because a lambda cannot capture a member by value
        // under its own name.
        auto record = this->record;
        auto made = std::make_unique<SoundEngine>(
            [record, this] {
                auto out = std::make_unique<test::FakeAudioOutput>(record);
                // The engine receives the ownership; the fixture keeps a plain pointer for raising
                // configuration changes. It is null until the engine asks for its output and must
                // not be used once the engine is gone.
                output = out.get();
                return out;
            },
            std::make_unique<test::FixedEventSounds>(eventSounds),
            [this](std::chrono::milliseconds delay, std::function<void()> fn) { time.after(delay, std::move(fn)); });
        return made;
    }

    // The engine's delayed work is queued here and runs only when a test advances the clock, so
    // nothing waits in real time.
    FakeTime time;
    std::shared_ptr<test::AudioRecord> record;
    // Shared with the engine's setting object, so a test can change the answer while the engine is
    // alive.
    std::shared_ptr<std::optional<bool>> eventSounds;
    test::FakeAudioOutput* output = nullptr;
};

TEST_F(SoundEngineTest, PreloadLoadsEverySoundOnceAndOpensTheOutput) {
    auto engine = makeEngine();
    engine->preload(kSounds);
    engine->preload(sounds({"celebrate"}));  // the first map decides
    // One "start" and no "load celebrate": the second preload neither loads its map nor opens the
    // running output again.
    EXPECT_EQ(record->take(), (QStringList{"load error", "load selection", "load start", "start"}));
    EXPECT_EQ(engine->loadedSounds(), (QStringList{"error", "selection", "start"}));
}

TEST_F(SoundEngineTest, PlayUsesTheGivenVolumeAndRestartsItsOwnVoice) {
    auto engine = makeEngine();
    // There is no preload here, so this first play also loads the three sounds and opens the
    // output.
    engine->play("selection", kSounds, 0.35f);
    engine->play("selection", kSounds, 0.35f);
    engine->play("start", kSounds, 0.35f);
    engine->play("error", kSounds, 0.35f);
    const QStringList events = record->take();
    // Loading made one voice per sound; both plays of "selection" went to
    // the same voice (which cuts itself off), "start" and "error" each to
    // their own, so they can sound together.
    EXPECT_EQ(events, (QStringList{"load error", "load selection", "load start", "start", "play selection 0.35",
                                   "play selection 0.35", "play start 0.35", "play error 0.35"}));
}

// A varied play takes the rate and the gain that the variation draws,
// never the rate of that sound's last play; other sounds keep their own.
TEST_F(SoundEngineTest, AVariedPlayTakesADrawnRateAndGain) {
    // A varied play takes two draws, first the rate and then the gain, so three varied plays use
    // up the six values. A gain draw of 0.0 leaves the volume at 0.35.
    std::deque<double> draws = {0.0, 1.0,   // selection: 0.97, −2 dB
                                0.0, 0.0,   // selection again: 0.97 was last, so 0.98
                                0.0, 0.0};  // start: its first play, 0.97
    auto record = this->record;
    // Built by hand because makeEngine() does not pass the last argument, the source of the draws.
    SoundEngine engine(
        [record] { return std::make_unique<test::FakeAudioOutput>(record); },
        std::make_unique<test::FixedEventSounds>(eventSounds),
        [this](std::chrono::milliseconds delay, std::function<void()> fn) { time.after(delay, std::move(fn)); },
        [&draws] {
            const double next = draws.front();
            draws.pop_front();
            return next;
        });
    engine.play("selection", kSounds, 0.35f, true);
    engine.play("selection", kSounds, 0.35f, true);
    engine.play("start", kSounds, 0.35f, true);
    // Without the flag the play takes no draw and runs at the normal rate, which the fake records
    // without " at". The rate of the varied plays before it must not linger.
    engine.play("selection", kSounds, 0.35f);
    // The expected volume uses the same gainFactor() as the variation, so the test checks that the
    // second draw became the gain and does not repeat the decibel arithmetic.
    const QString softer = QString::number(double(0.35f * SoundVariation{0.97f, -2.0f}.gainFactor()));
    EXPECT_EQ(record->take().filter(QStringLiteral("play ")),
              (QStringList{"play selection " + softer + " at 0.97", "play selection 0.35 at 0.98",
                           "play start 0.35 at 0.97", "play selection 0.35"}));
    // Fewer draws than expected would leave values behind here.
    EXPECT_TRUE(draws.empty());
}

TEST_F(SoundEngineTest, EventSoundsSettingDecidesWhetherAnythingHappens) {
    struct Case {
        // No answer from the desktop is treated like true; only an explicit false silences the
        // sounds.
        std::optional<bool> setting;
        QStringList afterPlay;     // a play on a fresh engine
        QStringList afterPreload;  // a preload on a fresh engine
    };
    const QStringList loaded{"load error", "load selection", "load start"};
    const std::vector<Case> cases = {
        {std::nullopt, loaded + QStringList{"start", "play start 0.35"}, loaded + QStringList{"start"}},
        {true, loaded + QStringList{"start", "play start 0.35"}, loaded + QStringList{"start"}},
        // Off: a play does not even load; a preload loads but leaves the
        // output closed.
        {false, {}, loaded},
    };
    for (const Case& c : cases) {
        *eventSounds = c.setting;
        {
            // Each half has its own engine in its own scope, so the second starts with nothing
            // loaded. The lists are compared exactly, so destroying the first engine must not add
            // an event either.
            auto engine = makeEngine();
            engine->play("start", kSounds, 0.35f);
            EXPECT_EQ(record->take(), c.afterPlay) << (c.setting ? int(*c.setting) : -1);
        }
        {
            auto engine = makeEngine();
            engine->preload(kSounds);
            EXPECT_EQ(record->take(), c.afterPreload) << (c.setting ? int(*c.setting) : -1);
        }
    }
}

TEST_F(SoundEngineTest, SettingIsReadAtEveryPlay) {
    auto engine = makeEngine();
    engine->play("start", kSounds, 0.35f);
    *eventSounds = false;
    // This play leaves no event. The next one finds the sounds loaded and the output still open,
    // which is why the list holds a single "start".
    engine->play("start", kSounds, 0.35f);
    *eventSounds = true;
    engine->play("error", kSounds, 0.35f);
    EXPECT_EQ(record->take(), (QStringList{"load error", "load selection", "load start", "start", "play start 0.35",
                                           "play error 0.35"}));
}

TEST_F(SoundEngineTest, OutputPausesFiveSecondsAfterTheLastActivity) {
    auto engine = makeEngine();
    engine->preload(kSounds);
    // The times are: preload at 0 s, first play at 3 s, second play at 4 s. The pause is due 5 s
    // after the last of them, at 9 s, and the two steps below stop at 8.999 s and then at 9 s.
    time.advance(3s);
    engine->play("start", kSounds, 0.35f);
    time.advance(1s);
    engine->play("error", kSounds, 0.35f);
    record->take();
    time.advance(4999ms);  // 5 s after the preload and after the first play: still open
    EXPECT_EQ(record->take(), QStringList{});
    time.advance(1ms);
    EXPECT_EQ(record->take(), QStringList{"pause"});
    EXPECT_FALSE(output->isRunning());
    // The next play opens it again.
    engine->play("start", kSounds, 0.35f);
    EXPECT_EQ(record->take(), (QStringList{"start", "play start 0.35"}));
}

TEST_F(SoundEngineTest, PendingIdlePauseOfAGoneEngineDoesNothing) {
    auto engine = makeEngine();
    // This play queues an idle pause for 5 s later; advancing by 6 s makes it run after the engine
    // is destroyed.
    engine->play("start", kSounds, 0.35f);
    engine.reset();
    time.advance(6s);  // must not touch the destroyed engine
    SUCCEED();
}

TEST_F(SoundEngineTest, UnreadableSoundIsLeftOutAndTheOthersPlay) {
    // Set before the first play because that is when the files are loaded. The fake then returns
    // no voice for "error" and records no load for it.
    record->missing.insert("error");
    log::LogCapture logs;
    auto engine = makeEngine();
    engine->play("error", kSounds, 0.35f);
    engine->play("start", kSounds, 0.35f);
    EXPECT_EQ(record->take(), (QStringList{"load selection", "load start", "start", "play start 0.35"}));
    EXPECT_EQ(engine->loadedSounds(), (QStringList{"selection", "start"}));
    EXPECT_TRUE(logs.messages("Feedback").isEmpty());
}

TEST_F(SoundEngineTest, WithoutAnOutputDeviceNothingPlaysAndItIsLoggedOnce) {
    record->setHasDevice(false);
    log::LogCapture logs;
    auto engine = makeEngine();
    engine->preload(kSounds);
    engine->play("start", kSounds, 0.35f);
    engine->play("error", kSounds, 0.35f);
    const QStringList events = record->take();
    // Loading still happens without a device; it is the failed start that keeps the plays from
    // reaching a voice.
    EXPECT_EQ(events.filter("play").size(), 0);
    // The preload and both plays fail to open the output, but the message appears once, and the
    // error text is masked in the log.
    EXPECT_EQ(logs.messages("Feedback"), QStringList{"Could not prepare feedback audio: <private>"});
    EXPECT_EQ(logs.records().at(0).subsystem, "Halyard");
    EXPECT_EQ(logs.records().at(0).level, log::Level::Error);

    // A device comes; sounds play; when it goes again that is logged again.
    record->setHasDevice(true);
    // The sounds were loaded by the earlier preload, so this play only has to open the output.
    engine->play("start", kSounds, 0.35f);
    EXPECT_EQ(record->take(), (QStringList{"start", "play start 0.35"}));
    // The fake looks for a device only in start(). The configuration change closes the output, so
    // the next play has to start it again and then meets the missing device.
    output->changeConfiguration();
    record->setHasDevice(false);
    engine->play("start", kSounds, 0.35f);
    engine->play("start", kSounds, 0.35f);
    // The successful play in between made the failure worth logging again, and the two failed
    // plays after it add one message. Its wording differs because a play failed this time and not
    // the preload.
    EXPECT_EQ(logs.messages("Feedback"), (QStringList{"Could not prepare feedback audio: <private>",
                                                       "Could not play feedback sound <private>: <private>"}));
}

TEST_F(SoundEngineTest, ConfigurationChangeStopsEveryVoiceAndTheNextPlayStartsAgain) {
    auto engine = makeEngine();
    engine->play("start", kSounds, 0.35f);
    engine->play("error", kSounds, 0.35f);
    record->take();
    output->changeConfiguration();
    // "selection" was loaded but not playing, so no stop is recorded for it. The voices are
    // stopped before the output is paused.
    EXPECT_EQ(record->take(), (QStringList{"stop error", "stop start", "pause"}));
    engine->play("selection", kSounds, 0.35f);
    // The voices survive the change: the output is opened again, but nothing is loaded a second
    // time.
    EXPECT_EQ(record->take(), (QStringList{"start", "play selection 0.35"}));
}

TEST_F(SoundEngineTest, UnknownSoundNameDoesNothing) {
    auto engine = makeEngine();
    engine->play("celebrate", kSounds, 0.35f);
    // The first play loads the map even though the name is not in it, but the output stays closed:
    // there is no "start" in the list.
    EXPECT_EQ(record->take(), (QStringList{"load error", "load selection", "load start"}));
}

}  // namespace
}  // namespace quillet
