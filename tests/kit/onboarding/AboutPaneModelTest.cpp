// The about pane's values and actions: the name and version fallbacks, the
// copied version line and how long "Copied" shows, the links section and
// the allow-list, and the acknowledgements' order and texts.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "kit/onboarding/AboutPaneModel.h"
#include "platform/app/FakeTime.h"

namespace quillet {
namespace {

using namespace std::chrono_literals;

// Replaces the clipboard, the link opener and the feedback with lists that the tests read back.
// The callbacks capture the fixture, so a model must not outlive it; the tests keep theirs in
// local variables.
class AboutPaneModelTest : public testing::Test {
protected:
    std::unique_ptr<AboutPaneModel> make(AboutPaneModel::Info info, QList<AboutLink> links = {},
                                         QList<Acknowledgement> works = {}) {
        return std::make_unique<AboutPaneModel>(
            std::move(info), std::move(links), std::move(works),
            AboutPaneModel::Services{time, [this](const QString& text) { clipboard << text; },
                                     [this](const QUrl& url) { opened << url; },
                                     [this](FeedbackEvent e) { feedback << e; }});
    }
    // ASSERT_TRUE needs a void function and returns only from this helper, so a test goes on after
    // a failed open. The file is flushed and closed when it leaves scope, before the test reads
    // the folder.
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Time moves only when a test advances it, which makes the millisecond checks below exact.
    FakeTime time{QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    QTemporaryDir dir;
    QStringList clipboard;
    QList<QUrl> opened;
    QList<FeedbackEvent> feedback;
};

TEST_F(AboutPaneModelTest, MissingValuesFallBack) {
    // The first two values are names in order of preference, with the application's name as the
    // last resort. Version and build fall back separately, each to a dash: "7" alone as the build
    // gives "Version — (7)".
    const struct {
        AboutPaneModel::Info info;
        QString name, version;
    } cases[] = {
        {{"Quillet Beta", "Quillet", "2.3", "41", ""}, "Quillet Beta", "Version 2.3 (41)"},
        {{"", "Quillet", "1.0", "", ""}, "Quillet", "Version 1.0 (—)"},
        {{"", "", "", "", ""}, QCoreApplication::applicationName(), "Version — (—)"},
        {{"", "", "", "7", ""}, QCoreApplication::applicationName(), "Version — (7)"},
    };
    for (const auto& c : cases) {
        auto model = make(c.info);
        EXPECT_EQ(model->appName(), c.name);
        EXPECT_EQ(model->versionString(), c.version);
    }
}

TEST_F(AboutPaneModelTest, ACopyPutsTheWholeLineOnTheClipboardAndShowsCopiedUntilAfterTheLastClick) {
    auto model = make({"", "Quillet", "1.0", "", ""});
    model->copyVersion();
    EXPECT_EQ(clipboard, QStringList{"Version 1.0 (—)"});
    EXPECT_TRUE(model->copied());
    EXPECT_EQ(model->versionLabel(), QStringLiteral("Copied"));
    // The second click comes while "Copied" still shows, so it must restart the wait. Counted from
    // the first click, 1400 ms would be over 400 ms after the second one.
    time.advance(1s);
    model->copyVersion();
    EXPECT_EQ(clipboard.size(), 2);
    // A click gives feedback even when the label already reads "Copied".
    EXPECT_EQ(feedback, (QList<FeedbackEvent>{FeedbackEvent::Selection, FeedbackEvent::Selection}));
    time.advance(1399ms);
    EXPECT_TRUE(model->copied());
    // This step completes 1400 ms since the last click, and the label goes back exactly then.
    time.advance(1ms);
    EXPECT_FALSE(model->copied());
    EXPECT_EQ(model->versionLabel(), QStringLiteral("Version 1.0 (—)"));
    // Leaving the pane while "Copied" shows brings the version line back.
    model->copyVersion();
    model->leave();
    EXPECT_FALSE(model->copied());
    // Goes past the 1400 ms of the copy made before leaving, so a wait left running would have
    // fired by now.
    time.advance(2s);
    EXPECT_FALSE(model->copied());
}

TEST_F(AboutPaneModelTest, TheLinksSectionShowsForLinksWorksOrARightsNotice) {
    const QList<AboutLink> links{{"Website", QUrl("https://example.org")}};
    // The file is never written: the section depends on there being a work, not on its text being
    // readable.
    const QList<Acknowledgement> works{{"alpha", dir.filePath("alpha.txt")}};
    EXPECT_FALSE(make({"Q", "", "1", "1", ""})->showsLinksSection());
    EXPECT_TRUE(make({"Q", "", "1", "1", "© 2026"})->showsLinksSection());
    EXPECT_TRUE(make({"Q", "", "1", "1", ""}, links)->showsLinksSection());
    EXPECT_TRUE(make({"Q", "", "1", "1", ""}, {}, works)->showsLinksSection());
    auto model = make({"Q", "", "1", "1", ""}, links);
    EXPECT_EQ(model->linkTitles(), QStringList{"Website"});
    EXPECT_TRUE(model->acknowledgementNames().isEmpty());
    model->openLink(0);
    // There is one link, so index 3 is out of range and must open nothing.
    model->openLink(3);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org")});
}

TEST_F(AboutPaneModelTest, WorksAreListedByNameCaseIgnoredAndDigitsByValue) {
    // The names cover the listing's rules: "c.md" is left out, only the last suffix is cut from
    // "notes.old.txt", "alpha" precedes "Item" despite its small letter, and 9 precedes 10.
    for (const char* name : {"Zlib.txt", "Item 10.txt", "alpha.txt", "Item 9.txt", "notes.old.txt", "c.md"}) {
        write(QString::fromLatin1(name), "Some licence.\n");
    }
    // The bytes A9 and FC are Latin-1 and not valid UTF-8 here. The work is still listed, and only
    // its text comes out empty.
    write(QStringLiteral("Latin.txt"), QByteArray("Copyright \xA9 1999 M\xFCller\n"));
    // Files in subfolders are not collected, so "Deep" must be missing from the names.
    QDir(dir.path()).mkdir(QStringLiteral("inner"));
    write(QStringLiteral("inner/Deep.txt"), "x");
    const QList<Acknowledgement> works = Acknowledgement::loadAll(dir.path());
    QStringList names;
    for (const Acknowledgement& work : works) names << work.name;
    EXPECT_EQ(names, (QStringList{"alpha", "Item 9", "Item 10", "Latin", "notes.old", "Zlib"}));
    auto model = make({"Q", "", "1", "1", ""}, {}, works);
    EXPECT_EQ(model->acknowledgementText(0), QStringLiteral("Some licence.\n"));
    EXPECT_EQ(model->acknowledgementText(3), QString());  // not UTF-8: an empty page
    // Six works are listed, so index 9 is past the end and gives an empty text too.
    EXPECT_EQ(model->acknowledgementText(9), QString());
    EXPECT_TRUE(Acknowledgement::loadAll(dir.filePath("missing")).isEmpty());
}

TEST_F(AboutPaneModelTest, TheProgramAcknowledgesTheWorksItLinks) {
    QStringList names;
    for (const Acknowledgement& work : Acknowledgement::loadAll()) {
        names << work.name;
        // Text that is not UTF-8 reads as empty, so this also catches a licence stored in another
        // encoding.
        EXPECT_FALSE(Acknowledgement::text(work.path).isEmpty()) << work.name.toStdString();
    }
    // Adding or removing a licence file means changing this list. Its order ignores case: plain
    // character order would put "Qt" before "libarchive".
    EXPECT_EQ(names, (QStringList{"ICU", "libarchive", "libical", "libsodium", "Qt", "xcb"}));
}

}  // namespace
}  // namespace quillet
