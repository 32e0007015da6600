/*
 * Checks a preferences store that keeps its values in one JSON file and lays them over registered
 * defaults held only in memory. A read takes the stored value first and the registered one next; a
 * write goes to the file and then signals, if the value a reader sees has changed. Many tests
 * build a second Defaults on the same path to see what really reached the disk, or compare the raw
 * JSON. The later tests damage or block the file and check that its bytes survive and that values
 * still work in memory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "support/TestEnvironment.h"

using namespace quillet;

namespace {

using DoubleMap = QMap<QString, double>;

// Gives each test its own temporary folder. The "quillet" folder inside it does not exist at
// first, so the first write of a Defaults has to create it.
class DefaultsTest : public testing::Test {
protected:
    QString path() const { return dir.path() + QStringLiteral("/quillet/preferences.json"); }

    // Puts raw bytes in place before a Defaults is built, as the file would be found at launch. It
    // returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not the
    // calling test.
    void writeFile(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file and an empty one both read as no bytes, so tests that care about the
    // difference also ask QFileInfo::exists.
    static QByteArray readFile(const QString& name) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    // Gives an empty object when the file is missing or does not parse, so an empty result alone
    // does not prove that a file was written.
    QJsonObject fileObject() const { return QJsonDocument::fromJson(readFile(path())).object(); }

    // Lists hidden entries too, so that a leftover temporary file with a leading dot would show
    // up.
    QStringList folderEntries() const {
        return QDir(QFileInfo(path()).absolutePath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    // 18:05:01 in Berlin (the tests' zone) on the day a damaged file is found.
    FakeTime time{QDateTime::fromString(QStringLiteral("2026-12-21T17:05:01Z"), Qt::ISODate)};
};

TEST_F(DefaultsTest, StandardFilePathIsInTheConfigFolder) {
    EXPECT_EQ(Defaults::standardFilePath(), test::configHome() + QStringLiteral("/quillet/preferences.json"));
}

TEST_F(DefaultsTest, ValuesKeepTheirTypesAcrossAReload) {
    {
        // The scope ends the writing object before the file is read, so the checks below see what
        // was saved and not its memory.
        Defaults defaults(path());
        defaults.setValue(QStringLiteral("flag"), true);
        defaults.setValue(QStringLiteral("count"), 42);
        // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a double
        // it would come back as 9007199254740992, so the check below proves that integers stay
        // integers all the way.
        defaults.setValue(QStringLiteral("big"), qint64(9007199254740993LL));
        defaults.setValue(QStringLiteral("ratio"), 0.25);
        defaults.setValue(QStringLiteral("whole"), 3.0);
        defaults.setValue(QStringLiteral("name"), QStringLiteral("Fernhollow – “Quillet”"));
        // An empty string in a list and, below, an empty list are values of their own: the element
        // must not be dropped, and the list must not read back as absent.
        defaults.setValue(QStringLiteral("ids"), QStringList{QStringLiteral("a/b"), QString()});
        defaults.setValue(QStringLiteral("none"), QStringList{});
        defaults.setValue(QStringLiteral("widths"),
                          QVariant::fromValue(DoubleMap{{QStringLiteral("x"), 1.5}, {QStringLiteral("y"), -2.0}}));
    }
    const QJsonObject raw = fileObject();
    EXPECT_TRUE(raw.value(QStringLiteral("flag")).isBool());
    EXPECT_EQ(raw.value(QStringLiteral("count")).toVariant().typeId(), QMetaType::LongLong);

    const Defaults defaults(path());
    EXPECT_EQ(defaults.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("flag")), true);
    // An int goes in and a 64-bit integer comes out: the width is not kept, only the kind of
    // number.
    EXPECT_EQ(defaults.value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(defaults.intValue(QStringLiteral("count")), 42);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("count")), 42.0);
    EXPECT_EQ(defaults.intValue(QStringLiteral("big")), 9007199254740993LL);
    EXPECT_EQ(defaults.value(QStringLiteral("ratio")).typeId(), QMetaType::Double);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("ratio")), 0.25);
    // A fraction is not rounded or cut to fit: 0.25 gives no integer, while 3.0 below reads as 3
    // because nothing is lost.
    EXPECT_EQ(defaults.intValue(QStringLiteral("ratio")), std::nullopt);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("whole")), 3.0);
    EXPECT_EQ(defaults.intValue(QStringLiteral("whole")), 3);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("name")), QStringLiteral("Fernhollow – “Quillet”"));
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("ids")), (QStringList{QStringLiteral("a/b"), QString()}));
    EXPECT_EQ(defaults.value(QStringLiteral("ids")).typeId(), QMetaType::QStringList);
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("none")), QStringList{});
    EXPECT_EQ(defaults.doubleDictionaryValue(QStringLiteral("widths")),
              (DoubleMap{{QStringLiteral("x"), 1.5}, {QStringLiteral("y"), -2.0}}));
    // The typed map that went in comes back as a plain variant map, so callers that need doubles
    // go through doubleDictionaryValue().
    EXPECT_EQ(defaults.value(QStringLiteral("widths")).typeId(), QMetaType::QVariantMap);
}

TEST_F(DefaultsTest, TypedReadsOfAnotherTypeGiveNothing) {
    // One key for each kind of JSON value, with lookalikes among them: "7" is text, and both
    // "mixed" and "dict" hold one element of the wrong type.
    writeFile(R"({"b": true, "i": 7, "f": 2.5, "s": "7", "mixed": ["a", 1], "dict": {"a": 1, "b": "2"},
                  "huge": 1e300, "nul": null})");
    const Defaults defaults(path());
    const QString b = QStringLiteral("b"), i = QStringLiteral("i"), f = QStringLiteral("f"), s = QStringLiteral("s");
    EXPECT_EQ(defaults.intValue(b), std::nullopt);
    EXPECT_EQ(defaults.stringValue(b), std::nullopt);
    EXPECT_EQ(defaults.boolValue(i), std::nullopt);
    EXPECT_EQ(defaults.stringValue(i), std::nullopt);
    EXPECT_EQ(defaults.intValue(f), std::nullopt);
    EXPECT_EQ(defaults.intValue(s), std::nullopt);
    EXPECT_EQ(defaults.stringListValue(s), std::nullopt);
    // One wrong element spoils the whole typed list: there is no partial result and no conversion
    // of 1 to "1". The untyped read still hands out everything.
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("mixed")), std::nullopt);
    EXPECT_EQ(defaults.value(QStringLiteral("mixed")).typeId(), QMetaType::QVariantList);
    EXPECT_EQ(defaults.doubleDictionaryValue(QStringLiteral("dict")), std::nullopt);
    EXPECT_EQ(defaults.doubleDictionaryValue(i), std::nullopt);
    // 1e300 is a whole number but far beyond 64 bits, so it must give nothing rather than an
    // overflowed integer. As a double it is fine.
    EXPECT_EQ(defaults.intValue(QStringLiteral("huge")), std::nullopt);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("huge")), 1e300);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("absent")), std::nullopt);
    EXPECT_FALSE(defaults.value(QStringLiteral("absent")).isValid());
    // A null written by another program is no value.
    EXPECT_FALSE(defaults.value(QStringLiteral("nul")).isValid());
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("nul")));
}

TEST_F(DefaultsTest, RegisteredDefaultsShowThroughAndAreNeverWritten) {
    {
        Defaults defaults(path());
        // Registering must not touch the disk: the file is still missing afterwards, and the key
        // counts as readable but not as stored.
        defaults.registerDefaults({{QStringLiteral("showsMeetingAlerts"), true},
                                   {QStringLiteral("defaultDurationMinutes"), 30}});
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_EQ(defaults.boolValue(QStringLiteral("showsMeetingAlerts")), true);
        EXPECT_EQ(defaults.intValue(QStringLiteral("defaultDurationMinutes")), 30);
        EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("showsMeetingAlerts")));
        EXPECT_FALSE(defaults.domainExists());

        defaults.setValue(QStringLiteral("defaultDurationMinutes"), 45);
        EXPECT_EQ(defaults.intValue(QStringLiteral("defaultDurationMinutes")), 45);
        // Only the key that was set is in the file. If registered values were written along with
        // it, a later release could no longer change a default for people who never chose one.
        EXPECT_EQ(fileObject().keys(), QStringList{QStringLiteral("defaultDurationMinutes")});
        // Removing uncovers the registered 30 again instead of leaving the key without a value.
        defaults.remove(QStringLiteral("defaultDurationMinutes"));
        EXPECT_EQ(defaults.intValue(QStringLiteral("defaultDurationMinutes")), 30);
        EXPECT_TRUE(fileObject().isEmpty());
    }
    // A new process knows nothing of the old registration.
    const Defaults reloaded(path());
    EXPECT_FALSE(reloaded.value(QStringLiteral("showsMeetingAlerts")).isValid());
}

TEST_F(DefaultsTest, AChoiceIsStoredUnlessTheKeyHoldsItAlready) {
    Defaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("keepsStateMinutes"), 2}});
    // Equal to the registered default only: stored.
    EXPECT_TRUE(defaults.setValueUnlessStored(QStringLiteral("keepsStateMinutes"), qint64(2)));
    EXPECT_EQ(fileObject().value(QStringLiteral("keepsStateMinutes")).toInt(), 2);
    // The spy is made after the first store, so its count covers only the repeated call, which
    // must neither write nor signal.
    QSignalSpy changed(&defaults, &Defaults::changed);
    EXPECT_FALSE(defaults.setValueUnlessStored(QStringLiteral("keepsStateMinutes"), qint64(2)));
    EXPECT_EQ(changed.count(), 0);
    // Another type that reads alike is another value: the text "5" gives way to 5.
    defaults.setValue(QStringLiteral("keepsStateMinutes"), QStringLiteral("5"));
    EXPECT_TRUE(defaults.setValueUnlessStored(QStringLiteral("keepsStateMinutes"), qint64(5)));
    EXPECT_EQ(defaults.intValue(QStringLiteral("keepsStateMinutes")), 5);
    EXPECT_FALSE(defaults.setValueUnlessStored(QStringLiteral("keepsStateMinutes"), qint64(5)));
    defaults.setValue(QStringLiteral("panelTheme"), QStringLiteral("paper"));
    EXPECT_FALSE(defaults.setValueUnlessStored(QStringLiteral("panelTheme"), QStringLiteral("paper")));
    EXPECT_TRUE(defaults.setValueUnlessStored(QStringLiteral("panelTheme"), QStringLiteral("glass")));
    // As read back from the file.
    Defaults reloaded(path());
    EXPECT_FALSE(reloaded.setValueUnlessStored(QStringLiteral("keepsStateMinutes"), qint64(5)));
    // A plain int 5 equals the stored 64-bit 5, so callers need not match the integer width read
    // from the file.
    EXPECT_FALSE(reloaded.setValueUnlessStored(QStringLiteral("keepsStateMinutes"), 5));
}

TEST_F(DefaultsTest, ChangeSignalsFollowTheEffectiveValue) {
    Defaults defaults(path());
    defaults.registerDefaults({{QStringLiteral("k"), 1}});
    QStringList log;
    // Both signals go into one log, so each step checks their order too: the key first, then "*"
    // for anyChanged.
    QObject::connect(&defaults, &Defaults::changed, [&](const QString& key) { log << key; });
    QObject::connect(&defaults, &Defaults::anyChanged, [&] { log << QStringLiteral("*"); });

    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList expected;
    };
    const QString k = QStringLiteral("k");
    // The steps build on each other and cannot be reordered. For example, the default is 1, so
    // storing 1 is silent; true then replaces 2 and signals; removing it shows 1 again, which
    // signals since true and 1 differ. Later 9 is stored over the default 5 and signals once,
    // while the new default 6 stays hidden behind it until the invalid value removes the 9.
    const std::vector<Step> steps = {
        {"store the default's value", [&] { defaults.setValue(k, 1); }, {}},
        {"store a new value", [&] { defaults.setValue(k, 2); }, {"k", "*"}},
        {"store the same again", [&] { defaults.setValue(k, 2); }, {}},
        {"the same number as a double", [&] { defaults.setValue(k, 2.0); }, {}},
        {"a bool is not the number 1", [&] { defaults.setValue(k, true); }, {"k", "*"}},
        {"remove: the default shows", [&] { defaults.remove(k); }, {"k", "*"}},
        {"remove again", [&] { defaults.remove(k); }, {}},
        {"new default of an unstored key", [&] { defaults.registerDefaults({{k, 5}}); }, {"k", "*"}},
        {"new default of a stored key", [&] { defaults.setValue(k, 9); defaults.registerDefaults({{k, 6}}); },
         {"k", "*"}},
        {"invalid value removes", [&] { defaults.setValue(k, QVariant()); }, {"k", "*"}},
        {"refused type", [&] { defaults.setValue(k, QDateTime::currentDateTimeUtc()); }, {}},
        {"refused NaN", [&] { defaults.setValue(k, std::nan("")); }, {}},
        {"another key", [&] { defaults.setValue(QStringLiteral("other"), QStringList{QStringLiteral("x")}); },
         {"other", "*"}},
        {"dictionary order does not matter",
         [&] {
             // This first store signals by itself, so the log is cleared before the same pairs are
             // set again in another order and as another map type.
             defaults.setValue(QStringLiteral("d"), QVariantMap{{QStringLiteral("a"), 1.0}, {QStringLiteral("b"), 2.0}});
             log.clear();
             defaults.setValue(QStringLiteral("d"),
                               QVariant::fromValue(DoubleMap{{QStringLiteral("b"), 2.0}, {QStringLiteral("a"), 1.0}}));
         },
         {}},
    };
    for (const Step& step : steps) {
        log.clear();
        step.act();
        EXPECT_EQ(log, step.expected) << step.what;
    }
    // The invalid value removed the stored 9, and the refused date and NaN stored nothing in its
    // place, so the last registered default shows.
    EXPECT_EQ(defaults.intValue(k), 6);
    EXPECT_TRUE(defaults.hasStoredValue(QStringLiteral("other")));
}

TEST_F(DefaultsTest, SignalsComeAfterTheFileIsWritten) {
    Defaults defaults(path());
    QJsonObject seen;
    // The slot runs inside setValue(), so what it reads is the file at the moment of the signal. A
    // listener that rereads the file must find the new value there.
    QObject::connect(&defaults, &Defaults::changed, [&] { seen = fileObject(); });
    defaults.setValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(seen.value(QStringLiteral("k")).toString(), QStringLiteral("v"));
}

TEST_F(DefaultsTest, KeysAndValuesWeDoNotKnowSurviveAWrite) {
    const QByteArray original = R"({"fromElsewhere": {"nested": [1, "two", null, {"x": false}]},
                                    "nul": null, "pi": 3.14159, "ours": 1})";
    writeFile(original);
    Defaults defaults(path());
    defaults.setValue(QStringLiteral("ours"), 2);
    // Compares parsed objects and not bytes, since layout may change in a rewrite. The null must
    // survive as well, even though reads treat it as no value.
    QJsonObject expected = QJsonDocument::fromJson(original).object();
    expected.insert(QStringLiteral("ours"), 2);
    EXPECT_EQ(fileObject(), expected);
}

TEST_F(DefaultsTest, KeyListingAndDomain) {
    writeFile(R"({"nul": null})");
    Defaults defaults(path());
    // A file that holds nothing but a null has no stored keys, and so no domain, though the file
    // itself exists.
    EXPECT_FALSE(defaults.domainExists());
    EXPECT_EQ(defaults.storedKeys(), QStringList{});
    defaults.setValue(QStringLiteral("zeta"), 1);
    // A stored false is a value like any other and makes the key count. The keys are set as zeta,
    // then alpha, and listed in sorted order.
    defaults.setValue(QStringLiteral("alpha"), false);
    EXPECT_TRUE(defaults.domainExists());
    EXPECT_EQ(defaults.storedKeys(), (QStringList{QStringLiteral("alpha"), QStringLiteral("zeta")}));
    EXPECT_TRUE(Defaults(path()).domainExists());
    defaults.remove(QStringLiteral("alpha"));
    defaults.remove(QStringLiteral("zeta"));
    EXPECT_FALSE(defaults.domainExists());
    // A fresh object must agree with the one in memory, so the removals have reached the file.
    EXPECT_FALSE(Defaults(path()).domainExists());
}

TEST_F(DefaultsTest, WritesLeaveNoTemporaryFilesBehind) {
    Defaults defaults(path());
    for (int i = 0; i < 5; ++i) defaults.setValue(QStringLiteral("n"), i);
    // The list must hold the preferences file alone after five saves, and the 4 below shows that
    // the last save won.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("preferences.json")});
    EXPECT_EQ(fileObject().value(QStringLiteral("n")).toInt(), 4);
}

TEST_F(DefaultsTest, WritingThroughASymlinkKeepsTheLink) {
    const QString real = dir.path() + QStringLiteral("/dotfiles/preferences.json");
    QDir().mkpath(QFileInfo(real).absolutePath());
    QDir().mkpath(QFileInfo(path()).absolutePath());
    { QFile f(real); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write(R"({"a": 1})"); }
    // The link sits at path() and points to the real file in another folder. Renaming a new file
    // over path() would swap the link for a plain file and leave the real one stale, so a save has
    // to reach the link's target.
    ASSERT_TRUE(QFile::link(real, path()));
    Defaults defaults(path());
    EXPECT_EQ(defaults.intValue(QStringLiteral("a")), 1);
    defaults.setValue(QStringLiteral("b"), 2);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(real)).object().value(QStringLiteral("b")).toInt(), 2);
}

TEST_F(DefaultsTest, DamagedFilesAreSetAsideAndTheDefaultsUsed) {
    struct Case {
        const char* what;
        QByteArray content;
    };
    // Valid JSON with the wrong top level counts as damage too, and so does an empty file. In the
    // last case the bytes FF and FE can never occur in UTF-8. Where the text holds "a" as 1, the
    // registered 10 read below shows that nothing was salvaged from it.
    const std::vector<Case> cases = {
        {"not JSON", "this is not json"},
        {"empty", ""},
        {"cut off", R"({"a": 1, "b": [)"},
        {"garbage after the object", R"({"a": 1} trailing)"},
        {"top level is an array", R"([{"a": 1}])"},
        {"top level is a string", R"("a")"},
        {"invalid UTF-8", "{\"a\": \"\xff\xfe\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands still, so the dated name is the same in each case. Without clearing the
        // folder, the second case would find that name taken and get a "-2" at its end.
        QDir(dir.path()).removeRecursively();
        writeFile(c.content);
        // Must exist before the Defaults, because the damage is found and logged while that is
        // being constructed.
        log::LogCapture capture;
        Defaults defaults(path(), time);
        defaults.registerDefaults({{QStringLiteral("a"), 10}});
        // The stamp is local time: 17:05:01 UTC in December is 18:05:01 in Berlin, which gives
        // 20261221-180501.
        const QString aside = path() + QStringLiteral(".damaged-20261221-180501");
        EXPECT_EQ(defaults.setAsidePath(), aside);
        EXPECT_EQ(readFile(aside), c.content);
        // The file was moved, not copied, so the path is free for the next save.
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_EQ(defaults.intValue(QStringLiteral("a")), 10);
        EXPECT_FALSE(defaults.domainExists());
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].subsystem, QStringLiteral("com.fernhollow.Quillet"));
        EXPECT_EQ(records[0].category, QStringLiteral("Defaults"));
        EXPECT_EQ(records[0].level, log::Level::Error);
        EXPECT_TRUE(records[0].message.contains(QStringLiteral("preferences.json.damaged-20261221-180501")))
            << records[0].message.toStdString();

        // The next write makes a fresh file and leaves the damaged one alone.
        defaults.setValue(QStringLiteral("b"), true);
        EXPECT_EQ(fileObject(), (QJsonObject{{QStringLiteral("b"), true}}));
        EXPECT_EQ(readFile(aside), c.content);
    }
}

// With the clock standing still, three damaged files want the same dated name. The later ones take
// "-2" and "-3", so each keeps its own bytes.
TEST_F(DefaultsTest, AnEarlierSetAsideFileIsNeverOverwritten) {
    const QString first = path() + QStringLiteral(".damaged-20261221-180501");
    writeFile("first damage");
    { const Defaults defaults(path(), time); EXPECT_EQ(defaults.setAsidePath(), first); }
    writeFile("second damage");
    { const Defaults defaults(path(), time); EXPECT_EQ(defaults.setAsidePath(), first + QStringLiteral("-2")); }
    writeFile("third damage");
    { const Defaults defaults(path(), time); EXPECT_EQ(defaults.setAsidePath(), first + QStringLiteral("-3")); }
    EXPECT_EQ(readFile(first), "first damage");
    EXPECT_EQ(readFile(first + QStringLiteral("-2")), "second damage");
    EXPECT_EQ(readFile(first + QStringLiteral("-3")), "third damage");
}

TEST_F(DefaultsTest, AFileThatCannotBeReadIsSetAside) {
    // A folder where the file should be cannot be read as a file.
    QDir().mkpath(path());
    // A file inside the folder shows that the folder was moved whole, with its content, and not
    // deleted or emptied.
    QFile marker(path() + QStringLiteral("/inside"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    Defaults defaults(path(), time);
    EXPECT_EQ(defaults.setAsidePath(), path() + QStringLiteral(".damaged-20261221-180501"));
    EXPECT_TRUE(QFileInfo::exists(defaults.setAsidePath() + QStringLiteral("/inside")));
    // Once the folder is out of the way, a normal save works at the same path.
    defaults.setValue(QStringLiteral("k"), 1);
    EXPECT_EQ(fileObject().value(QStringLiteral("k")).toInt(), 1);
}

// The name has 240 + 5 = 245 characters and ".damaged-20261221-180501" adds 24. That makes 269,
// over the 255 bytes that common Linux file systems allow.
TEST_F(DefaultsTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
    // The dated name would be longer than a file name may be, so the rename fails.
    const QString name = dir.path() + QLatin1Char('/') + QString(240, QLatin1Char('p')) + QStringLiteral(".json");
    { QFile f(name); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("{broken"); }
    log::LogCapture capture;
    Defaults defaults(name, time);
    // An empty path tells the caller that nothing was set aside. It is logged as a Fault, where a
    // file moved away successfully gives an Error.
    EXPECT_EQ(defaults.setAsidePath(), QString());
    EXPECT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records().at(0).level, log::Level::Fault);

    // Changes still signal and read back, so the program goes on as usual; they last only as long
    // as this object, since the file keeps its broken bytes.
    QSignalSpy spy(&defaults, &Defaults::changed);
    defaults.setValue(QStringLiteral("k"), 1);
    EXPECT_EQ(defaults.intValue(QStringLiteral("k")), 1);  // kept in memory
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(readFile(name), "{broken");
}

TEST_F(DefaultsTest, AFailedWriteIsLoggedAndTheValueKeptInMemory) {
    // The folder of the file cannot be made: a plain file is in its place.
    const QString blocker = dir.path() + QStringLiteral("/quillet");
    { QFile f(blocker); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    // The file is merely missing here, which is no damage; the trouble starts when setValue()
    // tries to save. The log is then the sign that the value will not outlive the process.
    log::LogCapture capture;
    Defaults defaults(path());
    defaults.setValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(capture.messages(QStringLiteral("Defaults")).join('\n').contains(QStringLiteral("Saving preferences failed")));
}

}  // namespace
