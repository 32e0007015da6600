/*
 * Checks the feedback sounds from the event names and their resource files up to the QML trigger
 * and singleton. Playback runs through a real `SoundPlayer` whose output and desktop setting are
 * fakes, so a test plays an event and then compares the lines written to a shared record.
 * `Feedback` holds its player and preferences globally, so the fixture installs both before each
 * test and removes them afterwards. The QML tests add an engine on top of the same fixture.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

#include "kit/Feedback.h"
#include "kit/FeedbackEvent.h"
#include "kit/FeedbackSingleton.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/audio/SoundVariation.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"

// Registers the statically linked kit module, which the QML tests below import.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace quillet {
namespace {

TEST(FeedbackEventTest, RawValuesAreTheCaseNamesInOrder) {
    QStringList names;
    for (FeedbackEvent event : kAllFeedbackEvents) names << rawValue(event);
    EXPECT_EQ(names, (QStringList{"start", "stop", "success", "error", "snap", "selection", "celebrate"}));
    // The conversion must also work backwards: each name leads back to the event it came from.
    for (FeedbackEvent event : kAllFeedbackEvents) EXPECT_EQ(feedbackEventFromRawValue(rawValue(event)), event);
}

// Matching is exact, with no trimming and no folding of case, and an unknown name gives no event
// instead of a default one.
TEST(FeedbackEventTest, OnlyTheExactNamesMakeAnEvent) {
    EXPECT_EQ(feedbackEventFromRawValue("celebrate"), FeedbackEvent::Celebrate);
    for (const char* text : {"Celebrate", "CELEBRATE", " celebrate", "celebrate.wav", "", "tap"}) {
        EXPECT_EQ(feedbackEventFromRawValue(text), std::nullopt) << text;
    }
}

TEST(FeedbackEventTest, EverySoundShipsInTheResources) {
    const SoundMap& urls = Feedback::soundURLs();
    EXPECT_EQ(urls.size(), 7);
    for (FeedbackEvent event : kAllFeedbackEvents) {
        const QUrl url = urls.value(rawValue(event));
        EXPECT_EQ(url, QUrl("qrc:/Halyard/Sounds/" + rawValue(event) + ".wav"));
        // `QFileInfo` reads resources under a ":" prefix and not as qrc URLs, so
        // "qrc:/Halyard/Sounds/snap.wav" becomes ":/Halyard/Sounds/snap.wav".
        const QFileInfo file(":" + url.path());
        EXPECT_TRUE(file.exists()) << url.toString().toStdString();
        EXPECT_GT(file.size(), 1000);
        EXPECT_LT(file.size(), 200000);  // short sounds
        // Its copies at the other rates, longer when slower.
        for (const float rate : kSoundRates) {
            const QFileInfo variant(":" + soundVariantUrl(url, rate).path());
            ASSERT_TRUE(variant.exists()) << variant.filePath().toStdString();
            // A copy that plays slower lasts longer and so needs more samples, which shows in the
            // file size. A rate of exactly 1 would meet neither check.
            if (rate < 1) EXPECT_GT(variant.size(), file.size()) << variant.filePath().toStdString();
            if (rate > 1) EXPECT_LT(variant.size(), file.size()) << variant.filePath().toStdString();
        }
    }
}

// A sound player over a fake device and a fake desktop setting, installed
// as the one that `Feedback` plays through.
class FeedbackTest : public testing::Test {
protected:
    // The player gets two factories, which capture the shared pointers by value. The objects they
    // make therefore write to the same record and read the same setting that the test holds.
    // `record` and `desktopSetting` must stay declared before `player`, whose initialiser copies
    // them.
    FeedbackTest()
        : record(std::make_shared<test::AudioRecord>()),
          desktopSetting(std::make_shared<std::optional<bool>>()),
          player({[r = record] { return std::make_unique<test::FakeAudioOutput>(r); },
                  [s = desktopSetting] { return std::make_unique<test::FixedEventSounds>(s); }}),
          defaults(test::configHome() + "/quillet/preferences.json") {
        Feedback::setPlayer(&player);
        Feedback::setDefaults(&defaults);
    }
    // `Feedback` keeps bare pointers to these members, so they are cleared before the members are
    // destroyed. Otherwise a later test could play through a dead player.
    ~FeedbackTest() override {
        Feedback::setDefaults(nullptr);
        Feedback::setPlayer(nullptr);
    }

    // Flushing first makes sure that requested plays have reached the record. Taking empties it,
    // so each call returns what was played since the last one. Other entries, such as loads, are
    // dropped by the filter.
    QStringList plays() {
        player.flush();
        return record->take().filter(QRegularExpression("^play "));
    }

    std::shared_ptr<test::AudioRecord> record;
    // Empty means that the desktop states no preference. Tests change the value in place, and the
    // player sees it through its copy of the pointer.
    std::shared_ptr<std::optional<bool>> desktopSetting;
    SoundPlayer player;
    Defaults defaults;
};

// A sound needs both sides to agree: the preference must not be a Boolean false, and the desktop
// setting must not be false. An absent value on either side counts as on.
TEST_F(FeedbackTest, PreferenceAndDesktopSettingDecideWhetherASoundPlays) {
    struct Case {
        QVariant preference;  // invalid: absent
        std::optional<bool> desktop;
        bool plays;
    };
    const Case cases[] = {
        {QVariant(), std::nullopt, true},
        {QVariant(), true, true},
        {QVariant(), false, false},
        {true, std::nullopt, true},
        {true, false, false},
        {false, std::nullopt, false},
        {false, true, false},
        // A value that is not a Boolean counts as on.
        {QString("no"), std::nullopt, true},
        {QString("false"), std::nullopt, true},
        {qint64(0), std::nullopt, true},
        {QStringList{"x"}, std::nullopt, true},
        {QString("no"), false, false},
    };
    for (const Case& c : cases) {
        defaults.setValue(Feedback::soundsKey(), c.preference);
        *desktopSetting = c.desktop;
        Feedback::play(FeedbackEvent::Snap);
        const QStringList expected = c.plays ? QStringList{"play snap 0.35"} : QStringList{};
        EXPECT_EQ(plays(), expected) << c.preference.toString().toStdString() << " desktop "
                                     << (c.desktop ? int(*c.desktop) : -1);
        // `playsSounds` reports the preference alone. With preference true and desktop false it
        // still returns true, although nothing was played.
        EXPECT_EQ(Feedback::playsSounds(), c.preference.typeId() == QMetaType::Bool ? c.preference.toBool() : true);
    }
}

// Without `vary` every sound plays at exactly 0.35 as recorded; with it at
// another rate than its last play and at most 2 dB softer.
TEST_F(FeedbackTest, EverySoundPlaysAtTheSameVolumeUnlessItVaries) {
    for (FeedbackEvent event : kAllFeedbackEvents) Feedback::play(event);
    EXPECT_EQ(plays(), (QStringList{"play start 0.35", "play stop 0.35", "play success 0.35", "play error 0.35",
                                    "play snap 0.35", "play selection 0.35", "play celebrate 0.35"}));
    // The fake output writes the rate when it is not 1.
    static const QRegularExpression varied(QStringLiteral("^play error ([0-9.]+)(?: at ([0-9.]+))?$"));
    // The loop above played the error sound plainly, so its last rate is 1 and the first varied
    // play must already differ from that.
    QString lastRate = QStringLiteral("1");
    for (int i = 0; i < 20; ++i) {
        Feedback::play(FeedbackEvent::Error, true);
        const QStringList played = plays();
        ASSERT_EQ(played.size(), 1);
        const QRegularExpressionMatch match = varied.match(played.front());
        ASSERT_TRUE(match.hasMatch()) << played.front().toStdString();
        const QString rate = match.captured(2).isEmpty() ? QStringLiteral("1") : match.captured(2);
        EXPECT_NE(rate, lastRate);
        EXPECT_LE(match.captured(1).toDouble(), 0.35 + 1e-6);
        // 2 dB softer is a factor of 10^(-2/20), about 0.794, so the lowest volume allowed is
        // about 0.278. The upper limit has a little slack for the rounding of the printed number.
        EXPECT_GE(match.captured(1).toDouble(), 0.35 * 0.794);
        lastRate = rate;
        // A plain play in between plays as recorded, and is the last rate.
        if (i % 5 == 4) {
            Feedback::play(FeedbackEvent::Error);
            EXPECT_EQ(plays(), QStringList{"play error 0.35"});
            lastRate = QStringLiteral("1");
        }
    }
}

// Preparing with sounds off must not even open the output, so the whole record is compared and not
// just its plays. Once sounds are on, the seven loads match the seven events.
TEST_F(FeedbackTest, PrepareLoadsTheSoundsOnlyWhileSoundsAreOn) {
    Feedback::setPlaysSounds(false);
    EXPECT_EQ(defaults.value(Feedback::soundsKey()), QVariant(false));
    Feedback::prepare();
    player.flush();
    EXPECT_EQ(record->take(), QStringList{});

    Feedback::setPlaysSounds(true);
    EXPECT_EQ(defaults.value(Feedback::soundsKey()), QVariant(true));
    Feedback::prepare();
    player.flush();
    const QStringList events = record->take();
    EXPECT_EQ(events.filter("load ").size(), 7);
    EXPECT_TRUE(events.contains("start"));
}

// With no store, reading falls back to on and writing has no effect, so the switch cannot be
// turned off. The player is still installed, so the sound is heard.
TEST_F(FeedbackTest, WithoutPreferencesSoundsAreOn) {
    Feedback::setDefaults(nullptr);
    EXPECT_TRUE(Feedback::playsSounds());
    Feedback::setPlaysSounds(false);  // nowhere to keep it
    EXPECT_TRUE(Feedback::playsSounds());
    Feedback::play(FeedbackEvent::Start);
    EXPECT_EQ(plays(), QStringList{"play start 0.35"});
}

class FeedbackQmlTest : public FeedbackTest {
protected:
    // The module's files are compiled into the resources, so the engine has to search there for
    // imports.
    FeedbackQmlTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    // Failures are reported with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The result may be null, so callers assert it before use. The caller owns the object
    // and must let it go before the engine.
    std::unique_ptr<QObject> load(const QByteArray& qml) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl::fromLocalFile(test::privateRoot() + "/Test.qml"));
        EXPECT_TRUE(component.isReady()) << component.status() << component.errorString().toStdString();
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    QQmlEngine engine;
};

// Creating the trigger with 3 is silent. Then 3 to 4 and 4 to 3 each play once, while setting 4
// again emits no change signal, so two plays are expected from three assignments.
TEST_F(FeedbackQmlTest, TriggerPlaysOnEveryChangeButNotForTheFirstValue) {
    auto root = load(R"(
        import QtQuick
        import Quillet.Kit
        Item {
            property int value: 3
            property FeedbackTrigger trigger: FeedbackTrigger { event: FeedbackEvent.Selection; trigger: value }
        })");
    ASSERT_TRUE(root);
    EXPECT_EQ(plays(), QStringList{});
    root->setProperty("value", 4);
    root->setProperty("value", 4);  // no change
    root->setProperty("value", 3);
    EXPECT_EQ(plays(), (QStringList{"play selection 0.35", "play selection 0.35"}));
}

// Changing `which` on its own plays nothing. It just decides what the next change of `value`
// plays, hence success for "b" and celebrate for "c".
TEST_F(FeedbackQmlTest, TriggerPlaysTheEventItHoldsAtTheChange) {
    auto root = load(R"(
        import QtQuick
        import Quillet.Kit
        Item {
            property string value: "a"
            property int which: FeedbackEvent.Success
            property FeedbackTrigger trigger: FeedbackTrigger { event: which; trigger: value }
        })");
    ASSERT_TRUE(root);
    root->setProperty("value", "b");
    root->setProperty("which", int(FeedbackEvent::Celebrate));
    root->setProperty("value", "c");
    EXPECT_EQ(plays(), (QStringList{"play success 0.35", "play celebrate 0.35"}));
}

TEST_F(FeedbackQmlTest, SingletonPlaysAndFollowsTheSoundSwitch) {
    auto root = load(R"(
        import QtQuick
        import Quillet.Kit
        Item {
            property bool on: Feedback.playsSounds
            property string key: Feedback.soundsKey
            function success() { Feedback.play(FeedbackEvent.Success) }
            function turnOff() { Feedback.playsSounds = false }
        })");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("key").toString(), "playsFeedbackSounds");
    EXPECT_TRUE(root->property("on").toBool());
    QMetaObject::invokeMethod(root.get(), "success");
    EXPECT_EQ(plays(), QStringList{"play success 0.35"});

    QMetaObject::invokeMethod(root.get(), "turnOff");
    // The assignment went through the singleton, and the binding on `on` must have followed it as
    // well as the stored preference.
    EXPECT_FALSE(root->property("on").toBool());
    EXPECT_EQ(defaults.value("playsFeedbackSounds"), QVariant(false));
    QMetaObject::invokeMethod(root.get(), "success");
    EXPECT_EQ(plays(), QStringList{});

    // This write goes straight to the store and bypasses the singleton, which must still notify
    // its bindings.
    defaults.setValue("playsFeedbackSounds", "text");  // not a Boolean: on
    EXPECT_TRUE(root->property("on").toBool());
}

}  // namespace
}  // namespace quillet
