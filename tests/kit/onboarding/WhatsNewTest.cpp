// The what's-new screen and the onboarding window on the offscreen platform:
// the staged reveal on a fake clock, the pill and the notes, the Markdown
// of the notes, the window's size, resizing and its three ways of closing.

#include <gtest/gtest.h>

#include <QAccessible>

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QScreen>
#include <QTimeZone>
#include <QSignalSpy>
#include <atomic>

#include "kit/MotionSingleton.h"
#include "kit/onboarding/NoteMarkdown.h"
#include "kit/onboarding/OnboardingWindow.h"
#include "kit/onboarding/ReleaseNotesModel.h"
#include "kit/onboarding/VersionPillModel.h"
#include "kit/onboarding/WhatsNewLaunch.h"
#include "kit/onboarding/WhatsNewModel.h"
#include "kit/QuickViewFixture.h"
#include "platform/app/FakeTime.h"
#include "platform/defaults/Defaults.h"

// Tests the what's-new screen from its parts up to the whole window. The first tests run the
// models and the Markdown renderer without a window, moving a FakeTime by hand to the very
// millisecond at which a stage is due. The view tests then share a fixture that creates one
// OnboardingWindow on demand, steps clock and animations together and counts the network requests
// of the QML engine. Content reaches the window through a builder callback that also receives a
// close action, and the later tests follow that content through resizing, closing and replacement.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_OnboardingPlugin)

using namespace quillet;
using namespace std::chrono_literals;

namespace {

const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc());

// The releases list their kinds as Fixes, New, Important, while the notes are expected as
// Important, New Features, Fixes. A test that sees the latter order therefore knows that the notes
// were regrouped across releases.
QList<Changelog::Release> threeKinds() {
    return Changelog::parse(QStringLiteral("## 1.2\n### Fixes\n- A **fix**\n### New\n- Something *new*\n"
                                           "## 1.1\n### Important\n- Read [this](https://example.org/notes)\n"))
        .releases();
}

// The default versions differ, so the pill has a change to show unless a test passes equal ones.
WhatsNewModel::Inputs inputs(QList<Changelog::Release> releases, QString from = QStringLiteral("1.0"),
                             QString to = QStringLiteral("1.2")) {
    return {QStringLiteral("Quillet"),
            HeroIcon::appIcon(),
            QColor(0xe8, 0x59, 0x4f),
            HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave),
            std::move(from),
            std::move(to),
            std::move(releases)};
}

// Three sections after the two header stages make 5 the last stage. Most of the times come in
// pairs, one millisecond before a change and right at it, so a stage that comes early fails as
// surely as a late one.
TEST(WhatsNewReveal, StagesComeAtTheirTimes) {
    FakeTime time(kStart);
    WhatsNewModel model(inputs(threeKinds()), time);
    EXPECT_EQ(model.lastStage(), 5);
    EXPECT_EQ(model.stage(), 0);
    model.appear();
    // What must hold at a time counted from appear(), not from the previous row.
    struct Step {
        std::chrono::milliseconds at;
        int stage;
        int revealed;
        bool showsNew;
    };
    // Icon at 0, title and pill at 0.2 s, sections at 0.4, 0.49 and 0.58 s;
    // the pill's new version 0.45 s after it came, at 0.65 s.
    const Step steps[] = {{0ms, 1, 0, false},   {199ms, 1, 0, false}, {200ms, 2, 0, false}, {399ms, 2, 0, false},
                          {400ms, 3, 1, false}, {489ms, 3, 1, false}, {490ms, 4, 2, false}, {580ms, 5, 3, false},
                          {649ms, 5, 3, false}, {650ms, 5, 3, true},  {2000ms, 5, 3, true}};
    std::chrono::milliseconds now{0};
    for (const Step& step : steps) {
        // The clock takes differences, so the row at 200 ms after the one at 199 ms advances it by
        // 1. The first row advances by 0 and checks what appear() does by itself.
        time.advance(step.at - now);
        now = step.at;
        EXPECT_EQ(model.stage(), step.stage) << step.at.count();
        EXPECT_EQ(model.notes()->revealed(), step.revealed) << step.at.count();
        EXPECT_EQ(model.pill()->showsNew(), step.showsNew) << step.at.count();
    }
    // No wait may outlive the last change, and a second appear() must not start the reveal over.
    EXPECT_EQ(time.pendingCount(), 0);
    model.appear();
    EXPECT_EQ(model.stage(), 5);
}

TEST(WhatsNewReveal, WithoutNotesTheHeaderStillComesInTwoSteps) {
    FakeTime time(kStart);
    // A release with a heading but no entries yields no sections, so the stages end with the
    // header at 2.
    WhatsNewModel model(inputs(Changelog::parse(QStringLiteral("## 1.2\n")).releases()), time);
    model.appear();
    EXPECT_EQ(model.stage(), 1);
    time.advance(200ms);
    EXPECT_EQ(model.stage(), 2);
    EXPECT_EQ(model.lastStage(), 2);
    // 200 + 450 = 650 ms, the same moment for the pill as with notes: its wait depends on its own
    // appearance, not on the sections.
    time.advance(450ms);
    EXPECT_TRUE(model.pill()->showsNew());
    EXPECT_EQ(time.pendingCount(), 0);
}

// At 250 ms the icon and the title are out, while the sections and the pill's new version are
// still waiting. Destroying the model has to cancel those waits.
TEST(WhatsNewReveal, AViewThatGoesStopsItsWaits) {
    FakeTime time(kStart);
    auto model = std::make_unique<WhatsNewModel>(inputs(threeKinds()), time);
    model->appear();
    time.advance(250ms);
    EXPECT_GT(time.pendingCount(), 0);
    model.reset();
    EXPECT_EQ(time.pendingCount(), 0);
    // A wait left behind would fire within these two seconds and reach a model that is gone.
    time.advance(2s);
}

TEST(VersionPill, TextsAndLabels) {
    FakeTime time(kStart);
    VersionPillModel same(QStringLiteral("1.2"), QStringLiteral("1.2"), time);
    EXPECT_FALSE(same.showsArrow());
    EXPECT_EQ(same.accessibleLabel(), QStringLiteral("Version 1.2"));
    // Compared as texts: 1.2 and 1.2.0 are different versions here.
    VersionPillModel update(QStringLiteral("1.2"), QStringLiteral("1.2.0"), time);
    EXPECT_TRUE(update.showsArrow());
    EXPECT_EQ(update.accessibleLabel(), QStringLiteral("Updated from 1.2 to 1.2.0"));
    // A label passed in replaces the one built from the two versions.
    VersionPillModel labelled(QStringLiteral("1.1"), QStringLiteral("1.2"), time, QStringLiteral("Update to 1.2"));
    EXPECT_EQ(labelled.accessibleLabel(), QStringLiteral("Update to 1.2"));
    QSignalSpy spy(&update, &VersionPillModel::showsNewChanged);
    update.appear();
    // The second call must not restart the wait or add another: the change still comes at 450 ms,
    // and the spy counts it once.
    update.appear();
    time.advance(449ms);
    EXPECT_FALSE(update.showsNew());
    time.advance(1ms);
    EXPECT_TRUE(update.showsNew());
    EXPECT_EQ(spy.count(), 1);
}

// Rows are addressed by position here and by kind in isExpanded(). Row 2 holds the fixes, so
// toggling row 2 has to show up under Kind::fixed and leave Kind::new_ alone.
TEST(ReleaseNotesModel, SectionsByKindCollapseToTheirHeader) {
    ReleaseNotesModel notes(threeKinds());
    ASSERT_EQ(notes.count(), 3);
    const auto at = [&](int row, int role) { return notes.data(notes.index(row), role); };
    EXPECT_EQ(at(0, ReleaseNotesModel::TitleRole).toString(), QStringLiteral("Important"));
    EXPECT_EQ(at(1, ReleaseNotesModel::TitleRole).toString(), QStringLiteral("New Features"));
    EXPECT_EQ(at(2, ReleaseNotesModel::TitleRole).toString(), QStringLiteral("Fixes"));
    EXPECT_EQ(at(2, ReleaseNotesModel::SymbolRole).toString(), QStringLiteral("wrench.adjustable.fill"));
    EXPECT_EQ(at(1, ReleaseNotesModel::NotesRole).toStringList(), QStringList{QStringLiteral("Something <i>new</i>")});
    EXPECT_EQ(at(1, ReleaseNotesModel::SpokenNotesRole).toStringList(), QStringList{QStringLiteral("Something new")});
    EXPECT_FALSE(at(0, ReleaseNotesModel::ShownRole).toBool());

    // Set up after the first reads, so it counts just the three changes below: one setRevealed()
    // and two toggles.
    QSignalSpy changed(&notes, &QAbstractItemModel::dataChanged);
    // The number is a count of rows from the top: 2 shows rows 0 and 1 and keeps row 2 hidden.
    notes.setRevealed(2);
    EXPECT_TRUE(at(1, ReleaseNotesModel::ShownRole).toBool());
    EXPECT_FALSE(at(2, ReleaseNotesModel::ShownRole).toBool());

    EXPECT_EQ(at(2, ReleaseNotesModel::StateTextRole).toString(), QStringLiteral("Expanded"));
    notes.toggle(2);
    EXPECT_FALSE(at(2, ReleaseNotesModel::ExpandedRole).toBool());
    EXPECT_EQ(at(2, ReleaseNotesModel::StateTextRole).toString(), QStringLiteral("Collapsed"));
    EXPECT_FALSE(notes.isExpanded(Changelog::Kind::fixed));
    EXPECT_TRUE(notes.isExpanded(Changelog::Kind::new_));
    notes.toggle(2);
    EXPECT_TRUE(at(2, ReleaseNotesModel::ExpandedRole).toBool());
    EXPECT_EQ(changed.count(), 3);
}

// The opener stands in for the desktop and records what gets through. Of the four links only the
// https one may arrive; a script, a local file and a text without a scheme are dropped without a
// call.
TEST(ReleaseNotesModel, LinksOpenOnlyThroughTheAllowList) {
    ReleaseNotesModel notes(threeKinds());
    QList<QUrl> opened;
    notes.setLinkOpener([&](const QUrl& url) { opened.append(url); });
    notes.openLink(QStringLiteral("https://example.org/notes"));
    notes.openLink(QStringLiteral("javascript:alert(1)"));
    notes.openLink(QStringLiteral("file:///etc/passwd"));
    notes.openLink(QStringLiteral("not a url"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/notes"))});
}

// Plain pointers to UTF-8 literals, which the tests convert with fromUtf8().
struct MarkdownCase {
    const char* markdown;
    const char* rendered;
    const char* spoken;  // what a screen reader reads: the words alone
};

// Both tests below run over the same table, so its 11 cases give 22 tests, and a new case must
// state the rendered and the spoken form.
class NoteMarkdownTable : public testing::TestWithParam<MarkdownCase> {};

TEST_P(NoteMarkdownTable, RendersTheSafeSubset) {
    EXPECT_EQ(NoteMarkdown::render(QString::fromUtf8(GetParam().markdown)), QString::fromUtf8(GetParam().rendered))
        << GetParam().markdown;
}

TEST_P(NoteMarkdownTable, ReadsOutTheWordsWithoutMarkup) {
    EXPECT_EQ(NoteMarkdown::spoken(QString::fromUtf8(GetParam().markdown)), QString::fromUtf8(GetParam().spoken))
        << GetParam().markdown;
}

// The rendered form is rich text, so characters with a meaning in HTML come out escaped, while the
// spoken form keeps them as written. A link with a refused scheme shrinks to its text and an image
// to its alternative text. Raw HTML is shown as text instead of taking effect. A hard line break
// turns into <br> on screen and a newline in speech.
INSTANTIATE_TEST_SUITE_P(
    Notes, NoteMarkdownTable,
    testing::Values(
        MarkdownCase{"Plain text", "Plain text", "Plain text"},
        MarkdownCase{"**bold** and *italic* and ~~gone~~", "<b>bold</b> and <i>italic</i> and <s>gone</s>",
                     "bold and italic and gone"},
        MarkdownCase{"Run `khal list`", "Run <code>khal list</code>", "Run khal list"},
        MarkdownCase{"See [the notes](https://example.org/a?b=1&c=2)",
                     "See <a href=\"https://example.org/a?b=1&amp;c=2\">the notes</a>", "See the notes"},
        MarkdownCase{"[Click](javascript:alert(1))", "Click", "Click"},
        MarkdownCase{"[Local](file:///etc/passwd) too", "Local too", "Local too"},
        MarkdownCase{"<b>raw</b> <img src=\"https://example.org/x.png\">",
                     "&lt;b&gt;raw&lt;/b&gt; &lt;img src=&quot;https://example.org/x.png&quot;&gt;",
                     "<b>raw</b> <img src=\"https://example.org/x.png\">"},
        MarkdownCase{"An ![a calendar](https://example.org/pic.png) here", "An a calendar here", "An a calendar here"},
        MarkdownCase{"Tom & Jerry's <3", "Tom &amp; Jerry&#39;s &lt;3", "Tom & Jerry's <3"},
        MarkdownCase{"**[bold link](https://example.org)**", "<a href=\"https://example.org\"><b>bold link</b></a>",
                     "bold link"},
        MarkdownCase{"One line  \nand the next", "One line<br>and the next", "One line\nand the next"}));

// Counts every request any network access manager of the engine makes.
class CountingFactory : public QQmlNetworkAccessManagerFactory {
public:
    // Passes each request on after counting it, so the engine behaves as it would without the
    // counter.
    class Manager : public QNetworkAccessManager {
    public:
        // Keeps a reference to the factory's count, so the factory must outlive its managers.
        explicit Manager(std::atomic<int>& count, QObject* parent) : QNetworkAccessManager(parent), count_(count) {}

    protected:
        // QNetworkAccessManager sends its gets, posts and other operations through this one
        // virtual function, so counting here covers them all.
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
            ++count_;
            return QNetworkAccessManager::createRequest(op, request, data);
        }

    private:
        std::atomic<int>& count_;
    };
    // The engine may call this from more than one thread, which is why the count is atomic. Every
    // manager adds to the same count.
    QNetworkAccessManager* create(QObject* parent) override { return new Manager(count, parent); }
    std::atomic<int> count{0};
};

class WhatsNewView : public test::QuickViewTest {
protected:
    WhatsNewView() {
        // The engine keeps this pointer without owning the factory. It is set in the constructor,
        // before a test loads any QML, so that no manager is made without the counter.
        engine.setNetworkAccessManagerFactory(&network);
    }
    // Takes the window down while the clock and the request counter it relies on still exist.
    ~WhatsNewView() override { onboarding.reset(); }

    // Made on first use and then kept, so a second show within a test goes to the same
    // OnboardingWindow and replaces what it had open.
    OnboardingWindow& window() {
        if (!onboarding) {
            onboarding = std::make_unique<OnboardingWindow>(OnboardingWindow::Services{engine, time, nullptr});
        }
        return *onboarding;
    }
    // Settles the onboarding window's scene.
    void settleOnboarding() { test::settleWindow(onboarding ? onboarding->window() : nullptr); }
    // Clock first, then animations, in steps of at most 16 ms: 200 ms is 12 full steps and one of
    // 8. Without a window it passes on null, so the clock moves on even after a close.
    void advanceBoth(int ms) {
        for (int done = 0; done < ms; done += 16) {
            const int step = std::min(16, ms - done);
            time.advance(std::chrono::milliseconds(step));
            test::advanceWindow(driver, onboarding ? onboarding->window() : nullptr, step);
        }
    }
    // Gives null without a window and also when the item found is not a T, so one check by the
    // caller covers both.
    template <typename T = QQuickItem>
    T* findIn(const char* name) {
        QQuickWindow* w = onboarding ? onboarding->window() : nullptr;
        if (!w) return nullptr;
        return qobject_cast<T*>(findItem(w->contentItem(), QString::fromLatin1(name)));
    }

    CountingFactory network;
    FakeTime time{kStart};
    std::unique_ptr<OnboardingWindow> onboarding;
};

TEST_F(WhatsNewView, ShowsTheHeaderThenTheNotesOneByOneAndMakesNoRequest) {
    WhatsNewLaunch::ReleasesToShow shown{QStringLiteral("1.0"), threeKinds()};
    ASSERT_TRUE(window().showWhatsNew(QStringLiteral("Quillet"), HeroIcon::appIcon(), QColor(0xe8, 0x59, 0x4f),
                                      HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), shown));
    QQuickWindow* w = onboarding->window();
    ASSERT_TRUE(w);
    settleOnboarding();
    EXPECT_EQ(w->title(), QStringLiteral("Quillet"));
    // 460 wide; the offscreen screen is 600 high, so 520 is all it may take.
    const double cap = QGuiApplication::primaryScreen()->availableGeometry().height() - 80.0;
    EXPECT_EQ(w->size(), QSize(460, int(std::min(640.0, cap))));
    // Equal minimum and maximum sizes keep the user from resizing the window; only its content
    // decides.
    EXPECT_EQ(w->minimumSize(), w->size());
    EXPECT_EQ(w->maximumSize(), w->size());

    auto* title = findIn("whatsNewTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("What’s New in Quillet"));
    // No time has been advanced yet, so only the first stage may show.
    EXPECT_TRUE(findIn("iconSlot")->property("shown").toBool());
    EXPECT_FALSE(findIn("titleSlot")->property("shown").toBool());
    advanceBoth(200);
    EXPECT_TRUE(findIn("titleSlot")->property("shown").toBool());
    EXPECT_FALSE(findIn("notesSection0")->property("shown").toBool());
    // The clock now stands at 400 ms: the first section is due, the second not before 490 ms.
    advanceBoth(200);
    EXPECT_TRUE(findIn("notesSection0")->property("shown").toBool());
    EXPECT_FALSE(findIn("notesSection1")->property("shown").toBool());
    // At 1000 ms the last section (580 ms) and the pill's new version (650 ms) are both out, with
    // time left for them to settle.
    advanceBoth(600);
    EXPECT_TRUE(findIn("notesSection2")->property("shown").toBool());
    auto* pill = findIn("versionPill")->property("model").value<VersionPillModel*>();
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->showsNew());
    EXPECT_TRUE(findIn("pillTo")->property("shown").toBool()) << pill->from().toStdString() << pill->to().toStdString();
    test::settleWindow(w);
    const QImage shot = w->grabWindow();
    QDir().mkpath(QStringLiteral("/tmp/kit-shots"));
    shot.save(QStringLiteral("/tmp/kit-shots/whats-new-light.png"));
    // Checked after the scene has been rendered and grabbed, so loads started by drawing would
    // have been counted too.
    EXPECT_EQ(network.count.load(), 0);

    // Collapsing a section keeps its header and turns the chevron down.
    auto* header = findIn("notesHeader2");
    ASSERT_TRUE(header);
    EXPECT_EQ(findIn("notesChevron")->rotation(), 180);
    auto* box = findIn("notesBox2");
    ASSERT_TRUE(box);
    const double open = box->height();
    EXPECT_GT(open, 10);
    // Emits the header's signal by name, so the test does not depend on where the header stands or
    // whether it is scrolled into view.
    QMetaObject::invokeMethod(header, "clicked");
    // Three frames in, the box must be between its full height and nothing, which a jump to either
    // end would fail.
    advanceBoth(48);
    EXPECT_GT(box->height(), 0);  // folding
    EXPECT_LT(box->height(), open);
    advanceBoth(600);
    EXPECT_EQ(header->property("stateText").toString(), QStringLiteral("Collapsed"));
    EXPECT_EQ(box->height(), 0);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(header->isVisible());
    QMetaObject::invokeMethod(header, "clicked");
    advanceBoth(600);
    // Opening again must give back exactly the height measured before, with nothing lost in the
    // fold.
    EXPECT_EQ(box->height(), open);
}

TEST_F(WhatsNewView, AScreenReaderHearsTheTitleAndEveryNoteAsItsWords) {
    // A switch for the whole process. It is turned off again at the end, once the window is gone,
    // so that later tests start without it.
    QAccessible::setActive(true);
    WhatsNewLaunch::ReleasesToShow shown{QStringLiteral("1.0"), threeKinds()};
    ASSERT_TRUE(window().showWhatsNew(QStringLiteral("Quillet"), HeroIcon::appIcon(), QColor(0xe8, 0x59, 0x4f),
                                      HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), shown));
    // Past the last stage, as sections that have not been revealed yet might not be heard.
    advanceBoth(1200);
    const QStringList heard = test::heardTexts(onboarding->window());
    // The notes are written with bold, italics and a link. Expecting "A fix", "Something new" and
    // "Read this" shows that neither tags nor the link's address are read out.
    for (const char* text : {"What’s New in Quillet", "A fix", "Something new", "Read this"}) {
        EXPECT_TRUE(heard.contains(QString::fromUtf8(text))) << text << " in " << heard.join('|').toStdString();
    }
    onboarding.reset();
    QAccessible::setActive(false);
}

TEST_F(WhatsNewView, UnderReducedMotionTheSameStepsComeAsFades) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        MotionSingleton::instance()->setReducedMotion(reduced);
        WhatsNewLaunch::ReleasesToShow shown{QStringLiteral("1.0"), threeKinds()};
        // In the second round the first window is still open, so this call also replaces it.
        ASSERT_TRUE(window().showWhatsNew(QStringLiteral("Quillet"), HeroIcon::appIcon(), Qt::red,
                                          HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), shown));
        settleOnboarding();
        // 13 frames, the first multiple of 16 ms beyond the title's 200 ms.
        advanceBoth(208);
        auto* title = findIn("titleSlot");
        ASSERT_TRUE(title);
        EXPECT_TRUE(title->property("shown").toBool());
        // Catches the title partway through its entrance, so its opacity has to lie strictly
        // between 0 and 1.
        advanceBoth(64);
        const double opacity = title->property("contentOpacity").toDouble();
        EXPECT_GT(opacity, 0);
        EXPECT_LT(opacity, 1);
        // A rise out of a blur, or a plain fade.
        EXPECT_EQ(title->property("blur").toDouble() > 0, !reduced);
        // Compares two truth values: there must be an offset with full motion and none with
        // reduced motion.
        EXPECT_EQ(title->property("offsetY").toDouble() > 0, !reduced);
        advanceBoth(800);
        EXPECT_TRUE(findIn("notesSection2")->property("shown").toBool());
        EXPECT_DOUBLE_EQ(title->property("contentOpacity").toDouble(), 1);
    }
}

TEST_F(WhatsNewView, ANoteWithAnImageLoadsNothingWhereRawRichTextWould) {
    // The counter sees what the engine loads: a rich text with an image
    // makes a request, the rendered note of the same Markdown does not.
    QQmlComponent component(&engine);
    // A window of its own rather than the onboarding one, but made by the fixture's engine, so its
    // requests go through the counter. Both texts use the same rich text format and differ only in
    // what they are given.
    component.setData(R"(import QtQuick
        Window { width: 200; height: 100; visible: true
            property alias raw: raw.text
            property alias note: note.text
            Text { id: raw; textFormat: Text.RichText }
            Text { id: note; y: 50; textFormat: Text.RichText } })",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    view->setProperty("note", NoteMarkdown::render(QStringLiteral("![pic](http://127.0.0.1:9/pic.png)")));
    test::settleWindow(qobject_cast<QQuickWindow*>(view.get()));
    EXPECT_EQ(network.count.load(), 0);
    // The control for the zero above: it shows that the counter does notice an image, so the zero
    // means that the note asked for none.
    view->setProperty("raw", QStringLiteral("<img src=\"http://127.0.0.1:9/pic.png\">"));
    // Loading runs on the real event loop and not on the fake clock, hence a real wait, which ends
    // as soon as a request is seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return network.count.load() > 0; }, 2000));
}

// Sets the implicit size, the one the window follows; width and height are left for the window to
// assign.
void resize(QQuickItem* item, QSizeF size) {
    item->setProperty("implicitWidth", size.width());
    item->setProperty("implicitHeight", size.height());
}

// A content item whose implicit size the test sets.
QQuickItem* sizedItem(QQmlEngine& engine, QSizeF size) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { color: \"steelblue\" }", QUrl());
    // Created without a parent. The caller passes it on as the content of a window, which deletes
    // it on closing.
    auto* item = qobject_cast<QQuickItem*>(component.create());
    resize(item, size);
    return item;
}

// Goes through the ways a window may change size: animated while visible, capped and at once under
// reduced motion, and at once while hidden. resizeAnimation() is null whenever the size changes
// without an animation.
TEST_F(WhatsNewView, TheWindowFollowsItsContentWithTopAndCentreFixed) {
    QPointer<QQuickItem> content;
    window().show(true, {}, [&](const OnboardingWindow::Close&) { return content = sizedItem(engine, {300, 200}); });
    QQuickWindow* w = onboarding->window();
    settleOnboarding();
    EXPECT_EQ(w->size(), QSize(300, 200));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->geometry().center(), QRect(w->geometry()).center());
    EXPECT_NEAR(w->geometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(w->geometry().center().y(), screen.center().y(), 1);
    // The animation's target is compared with this, not with the window's current place, which
    // changes while the spring runs.
    const QRect before = w->geometry();

    resize(content, {360, 260});
    const QVariantAnimation* animation = onboarding->resizeAnimation();
    ASSERT_TRUE(animation);
    const QRect target = animation->endValue().toRect();
    EXPECT_EQ(target.top(), before.top());
    EXPECT_EQ(target.size(), QSize(360, 260));
    // Growing from 300 to 360 moves the left edge 30 to the left, so the centre stays. The half
    // point of tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(target.left() + target.width() / 2.0, before.left() + before.width() / 2.0, 0.5);
    EXPECT_EQ(animation->duration(), MotionAnimation::spring(0.5, 0.7).durationMs());
    // The spring overshoots before it settles.
    const_cast<QVariantAnimation*>(animation)->setCurrentTime(animation->duration() / 3);
    EXPECT_GT(w->width(), 360);
    // Setting the time by hand runs the animation to its end without a clock. The window must then
    // stand exactly on the target despite the overshoot.
    const_cast<QVariantAnimation*>(animation)->setCurrentTime(animation->duration());
    EXPECT_EQ(w->geometry(), target);

    // Taller than the screen allows: capped.
    MotionSingleton::instance()->setReducedMotion(true);
    resize(content, {360, 5000});
    EXPECT_FALSE(onboarding->resizeAnimation());
    // On a screen 600 high this allows 520 of the 5000 asked for, and the content is cut to the
    // same height as the window.
    EXPECT_EQ(w->height(), screen.height() - 80);
    EXPECT_EQ(content->height(), screen.height() - 80);
    // Grown from the middle of the screen, it would leave the bottom: it
    // moves up just enough to stay on the screen.
    EXPECT_LT(w->geometry().top(), target.top());
    // Measures the frame rather than the content, since the window manager's border has to stay on
    // the screen as well.
    EXPECT_EQ(w->frameGeometry().bottom(), screen.bottom());

    // Hidden: at once, without an animation.
    MotionSingleton::instance()->setReducedMotion(false);
    w->hide();
    resize(content, {200, 150});
    EXPECT_FALSE(onboarding->resizeAnimation());
    EXPECT_EQ(w->size(), QSize(200, 150));
}

// Calls the calculation directly, with a made-up screen and frame, because the offscreen platform
// offers only its own.
TEST(OnboardingWindowGeometry, AResizeKeepsTopAndCentreUnlessTheFrameWouldLeaveTheScreen) {
    // A 1280 × 800 screen; the window manager's frame adds 20 above and 1
    // on the other sides.
    const QRect screen(0, 0, 1280, 800);
    const QMargins frame(1, 20, 1, 1);
    // Growing downwards, 235 + 640 and 1 for the frame end at 876, beyond 800, so the top becomes
    // 800 - 1 - 640 = 159. On the second screen, 900 high, the same sum gives 259. A window 900
    // high fits nowhere, so its top goes to 20, just under the title bar.
    const struct {
        const char* what;
        QRect current;
        QSize size;
        QRect available;
        // Sideways the centre is kept first and the edges come second. From 1000 and 200 wide the
        // centre is 1100, so a width of 400 would reach from 900 to 1300; it moves to 1280 - 1 -
        // 400 = 879. At the left edge it would start at -100 and is moved to 1, the width of the
        // frame.
        QRect expected;
    } cases[] = {
        {"no screen: top and centre kept", {410, 235, 460, 330}, {460, 640}, {}, {410, 235, 460, 640}},
        {"fits: top and centre kept", {410, 100, 460, 330}, {460, 640}, screen, {410, 100, 460, 640}},
        {"grows past the bottom: moves up", {410, 235, 460, 330}, {460, 640}, screen, {410, 159, 460, 640}},
        {"shrinks: stays", {410, 159, 460, 640}, {460, 330}, screen, {410, 159, 460, 330}},
        {"taller than the screen: the title bar stays on it", {410, 235, 460, 330}, {460, 900}, screen,
         {410, 20, 460, 900}},
        {"past the right edge: moves left", {1000, 100, 200, 200}, {400, 200}, screen, {879, 100, 400, 200}},
        {"past the left edge: moves right", {0, 100, 200, 200}, {400, 200}, screen, {1, 100, 400, 200}},
        {"a second screen to the right", {1500, 300, 460, 330}, {460, 640}, QRect(1280, 0, 1920, 900),
         {1500, 259, 460, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnboardingWindow::resizedGeometry(c.current, c.size, c.available, frame), c.expected);
    }
}

TEST_F(WhatsNewView, EachWayOfClosingRunsOnCloseOnce) {
    // One counter for each way of closing, so a callback that runs twice or for the wrong window
    // can be told apart.
    int closes[3] = {0, 0, 0};
    QPointer<QQuickItem> content;
    OnboardingWindow::Close closeAction;
    const auto open = [&](int which) {
        // `which` is captured by value, as the callback runs after this lambda has returned;
        // `closes` outlives it and is taken by reference.
        window().show(false, [&closes, which] { ++closes[which]; }, [&](const OnboardingWindow::Close& close) {
            // Kept beyond the builder so that the test can call it later, even after its window is
            // gone.
            closeAction = close;
            return content = sizedItem(engine, {200, 100});
        });
        settleOnboarding();
        // A QPointer turns null when the window is deleted, which lets the test see when that
        // happens.
        return QPointer<QQuickWindow>(onboarding->window());
    };

    // The close button.
    QPointer<QQuickWindow> first = open(0);
    first->close();
    EXPECT_EQ(closes[0], 1);
    EXPECT_FALSE(content);  // at once
    EXPECT_FALSE(onboarding->window());
    EXPECT_TRUE(first);  // the window itself goes a moment later
    // Deferred deletions wait in the event queue, so they are delivered here by hand to make the
    // window go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    // The content's close action, on the next turn of the event loop.
    QPointer<QQuickWindow> second = open(1);
    closeAction();
    // The action only queues the close. Content that calls it from its own click handler is
    // therefore not destroyed while the handler still runs.
    EXPECT_EQ(closes[1], 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes[1], 1);
    EXPECT_FALSE(content);
    closeAction();  // gone: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(closes[1], 1);

    // Replacement by the next window: the old one closes before the new one.
    QPointer<QQuickWindow> third = open(2);
    int seenWhenReplaced = -1;
    // The builder records the old window's count at the moment the new content is made. The 1 seen
    // there proves the order; the initial -1 would show that the builder never ran.
    window().show(false, [] {}, [&](const OnboardingWindow::Close&) {
        seenWhenReplaced = closes[2];
        return sizedItem(engine, {100, 100});
    });
    EXPECT_EQ(seenWhenReplaced, 1);
    EXPECT_EQ(closes[2], 1);
    EXPECT_NE(onboarding->window(), third.data());
    third->close();  // already closed: nothing more
    EXPECT_EQ(closes[2], 1);
    EXPECT_EQ(closes[0] + closes[1], 2);
}

// The check compares the running version with the one stored at the last opening. Here 1.4 runs
// after 1.2, and the changelog reaches from 1.2 up to 1.5, which is newer than the running
// version.
TEST_F(WhatsNewView, TheLaunchCheckClosesAnOpenWindowFirstAndShowsNothingWithoutNews) {
    WhatsNewLaunch::setCurrentVersionForTesting(QStringLiteral("1.4"));
    Defaults defaults(test::configHome() + QStringLiteral("/quillet/preferences.json"));
    defaults.setValue(QStringLiteral("lastOpenedVersion"), QStringLiteral("1.2"));
    const Changelog changelog = Changelog::parse(QStringLiteral("## 1.5\n### New\n- a\n## 1.4\n### New\n- b\n"
                                                                "## 1.3\n### Fixes\n- c\n## 1.2\n### New\n- d\n"));
    int welcomeClosed = 0;
    // Plays the part of a welcome window that is still open when the check runs.
    window().show(false, [&] { ++welcomeClosed; }, [&](const OnboardingWindow::Close&) {
        return sizedItem(engine, {300, 300});
    });
    const auto check = [&] {
        return window().showWhatsNewIfNeeded(QStringLiteral("Quillet"), HeroIcon::appIcon(), Qt::red,
                                             HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave), changelog,
                                             defaults, QStringLiteral("test"));
    };
    EXPECT_TRUE(check());
    EXPECT_EQ(welcomeClosed, 1);
    // Storing the running version is what makes the second check below find nothing new.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("lastOpenedVersion")), QStringLiteral("1.4"));
    auto* title = findIn("whatsNewTitle");
    ASSERT_TRUE(title);
    // The pill reads from the last version to the running one.
    EXPECT_EQ(findIn("pillFrom")->property("text").toString(), QStringLiteral("1.2"));
    QQuickWindow* whatsNew = onboarding->window();
    // Nothing to show also means nothing to close: the window already open has to stay the same
    // one.
    EXPECT_FALSE(check());  // the same version again: nothing new
    EXPECT_EQ(onboarding->window(), whatsNew);
    // The override is static and would otherwise carry over into later tests.
    WhatsNewLaunch::setCurrentVersionForTesting(std::nullopt);
}

}  // namespace

namespace {

using AppIconHeroView = WhatsNewView;

// Uses the window, find() and advance() of the base fixture rather than the onboarding window,
// since the hero is tested alone. The sequence is first appearance, one celebration, then another
// under reduced motion.
TEST_F(AppIconHeroView, PulsesOncePerCelebrationAndNotOnItsFirstAppearance) {
    QImage icon(64, 64, QImage::Format_ARGB32);
    // One solid colour, so that a single pixel is enough to recognise the icon in the screenshot.
    icon.fill(QColor(0xe8, 0x59, 0x4f));
    HeroArtwork artwork(HeroIcon::fromImage(icon), Qt::red, HeroBackdrop::wallpaper(std::nullopt, HeroWallpaperLook::wave));
    ASSERT_TRUE(show(R"(import QtQuick
        import Quillet.Onboarding
        Window {
            id: win
            width: 300; height: 200; color: "white"
            property alias celebration: hero.celebration
            required property HeroArtwork artwork
            AppIconHero { id: hero; objectName: "hero"; artwork: win.artwork; size: 96 }
        })",
                     {{QStringLiteral("artwork"), QVariant::fromValue<QObject*>(&artwork)}}));
    auto* hero = find("hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->implicitWidth(), 176);
    EXPECT_EQ(hero->implicitHeight(), 136);
    auto* frame = find("heroIconFrame");
    auto* image = find("heroIconImage");
    ASSERT_TRUE(frame && image);
    EXPECT_EQ(image->width(), 1.22 * 96);
    // Maps two points 96 apart into the hero and takes their distance, which includes any scaling
    // on the way. 96 means no scaling; at a scale of 0.9 it would be 86.4.
    const auto scale = [&] { return frame->mapToItem(hero, QPointF(96, 96)).x() - frame->mapToItem(hero, QPointF(0, 0)).x(); };
    EXPECT_DOUBLE_EQ(scale(), 96);
    advance(400);
    EXPECT_DOUBLE_EQ(scale(), 96);  // nothing on the first appearance
    const QImage shot = screenshot(QStringLiteral("app-icon-hero"));
    // (88, 68) is the middle of the hero's 176 × 136.
    EXPECT_EQ(shot.pixelColor(88, 68), QColor(0xe8, 0x59, 0x4f));  // the icon, 1.22 × 96 wide, centred

    // Qualified because the fixture's own window() function hides the base class's member of that
    // name.
    QuickViewTest::window->setProperty("celebration", 1);
    advance(96);
    EXPECT_LT(scale(), 96);  // the dip
    advance(288);
    EXPECT_GT(scale(), 96);  // the overshoot
    // Well after the pulse, the icon must be back at exactly its size, with no leftover scale.
    advance(800);
    EXPECT_DOUBLE_EQ(scale(), 96);

    MotionSingleton::instance()->setReducedMotion(true);
    QuickViewTest::window->setProperty("celebration", 2);
    // Samples 960 ms in ten places instead of only the end, as a pulse that had already settled
    // would go unseen there.
    for (int i = 0; i < 10; ++i) {
        advance(96);
        EXPECT_DOUBLE_EQ(scale(), 96);
    }
}

}  // namespace
