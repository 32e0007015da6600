/*
 * Drives a sound player through a recording output and through the real one, to show that queued
 * calls run in call order on the player's own thread and that the output pauses when idle. The
 * fakes write into records held by shared_ptr, so the test thread can see what happened on the
 * other one. Since play and preload only queue work, the player tests call flush() before they
 * look at a result. The last two tests need no player: they check which files load and how the
 * desktop's setting is parsed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include "platform/audio/EffectAudioOutput.h"
#include "platform/audio/EventSoundsSetting.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/log/Log.h"

namespace quillet {
namespace {

// Points at the source tree, so no compiled-in resources are needed. The seven names here are the
// 7 the tests below count on.
SoundMap realSounds() {
    SoundMap map;
    const QDir folder(QStringLiteral(QUILLET_SOURCE_DIR "/src/resources/sounds"));
    for (const char* name : {"start", "stop", "success", "error", "snap", "selection", "celebrate"}) {
        map.insert(QString::fromLatin1(name), QUrl::fromLocalFile(folder.filePath(QString::fromLatin1(name) + ".wav")));
    }
    return map;
}

TEST(SoundPlayerTest, PlaysOnItsOwnThreadInCallOrder) {
    auto record = std::make_shared<test::AudioRecord>();
    auto setting = std::make_shared<std::optional<bool>>();
    SoundPlayer player({[record] { return std::make_unique<test::FakeAudioOutput>(record); },
                        [setting] { return std::make_unique<test::FixedEventSounds>(setting); }});
    const SoundMap sounds = realSounds();
    player.preload(sounds);
    player.play("snap", sounds, 0.35f);
    player.play("success", sounds, 0.35f);
    player.flush();
    const QStringList events = record->take();
    EXPECT_EQ(events.filter("load").size(), 7);
    // Loads come first and their order is left open, so they are only counted and then skipped. A
    // single "start" before both plays shows that the second play reuses the running output.
    EXPECT_EQ(events.mid(7), (QStringList{"start", "play snap 0.35", "play success 0.35"}));
    EXPECT_EQ(record->playThread, "Halyard.SoundPlayer");
    EXPECT_EQ(player.thread()->objectName(), "Halyard.SoundPlayer");
}

TEST(SoundPlayerTest, IdlePauseRunsOnThePlayersThread) {
    auto record = std::make_shared<test::AudioRecord>();
    SoundPlayer player({[record] { return std::make_unique<test::FakeAudioOutput>(record); },
                        [] { return std::make_unique<test::FixedEventSounds>(std::make_shared<std::optional<bool>>()); }});
    player.play("start", realSounds(), 0.35f);
    player.flush();
    quint64 generation = 0;
    player.inspect([&](SoundEngine& engine) { generation = engine.activityGeneration(); });
    EXPECT_EQ(generation, 1u);
    // The pause itself waits five real seconds on the player's own timer; the
    // rules of its timing are covered with fake time in SoundEngineTest.
    QElapsedTimer waited;
    // The clock starts after the play was handled, so a little of the five seconds may be gone
    // already: hence at least 4000 ms below, not 5000.
    waited.start();
    while (!record->snapshot().contains("pause") && waited.elapsed() < 8000) QThread::msleep(50);
    EXPECT_TRUE(record->snapshot().contains("pause"));
    EXPECT_GE(waited.elapsed(), 4000);
}

// Test machines have no sound hardware: the real output must load the files,
// refuse to start, stay quiet after one log record and shut down cleanly.
TEST(SoundPlayerTest, RealOutputWithoutADeviceDoesNotCrashAndLogsOnce) {
    log::LogCapture logs;
    const SoundMap sounds = realSounds();
    {
        // The empty first factory selects the real output. The inner scope destroys the player
        // before the log records are counted.
        SoundPlayer player({{}, [] { return std::make_unique<test::FixedEventSounds>(std::make_shared<std::optional<bool>>()); }});
        player.preload(sounds);
        for (int i = 0; i < 5; ++i) player.play(i % 2 ? "selection" : "celebrate", sounds, 0.35f);
        player.flush();
        player.inspect([&](SoundEngine& engine) { EXPECT_EQ(engine.loadedSounds().size(), 7); });
    }
    // With a sound device present the plays may succeed, so the count holds only without one: five
    // plays, one record.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        EXPECT_EQ(logs.messages("Feedback").size(), 1) << logs.messages().join('\n').toStdString();
    }
}

TEST(SoundPlayerTest, RealOutputLeavesMissingFilesOut) {
    EffectAudioOutput output;
    EXPECT_EQ(output.load(QUrl::fromLocalFile("/nonexistent/start.wav")), nullptr);
    EXPECT_EQ(output.load(QUrl(QStringLiteral("qrc:/nonexistent.wav"))), nullptr);
    EXPECT_EQ(output.load(QUrl(QStringLiteral("https://example.com/start.wav"))), nullptr);
    // A file that exists must load, or the nulls above would prove nothing.
    EXPECT_NE(output.load(realSounds().value("start")), nullptr);
}

TEST(SoundPlayerTest, GsettingsOutputIsReadAsABoolean) {
    struct Case {
        const char* output;
        std::optional<bool> expected;
    };
    // Space around the word is dropped, but the word itself must match exactly: quotes or a
    // capital give nullopt, which stays distinct from a stored false.
    const Case cases[] = {
        {"true\n", true}, {"false\n", false}, {"  true  ", true}, {"", std::nullopt},
        {"'true'\n", std::nullopt}, {"No such schema “org.gnome.desktop.sound”\n", std::nullopt},
        {"True\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEventSounds::parseGsettingsBoolean(QString::fromUtf8(c.output)), c.expected) << c.output;
    }
}

}  // namespace
}  // namespace quillet
