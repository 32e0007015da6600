/*
 * Follows a URL, an application id or a folder from the opener down to the LaunchRequest that
 * would start a program. Desktop entries are written into the fixture's application folders, the
 * openers look up a handler there and expand its Exec line, and a RecordingLauncher stores the
 * request instead of running it. The tests therefore check two things: the OpenResult given to the
 * caller, and whether a request reached the launcher. Refusals and missing handlers must leave the
 * recorder empty, while a launcher that reports failure still leaves its request behind.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include "platform/log/Log.h"
#include "platform/workspace/DesktopFixture.h"
#include "platform/workspace/FolderOpener.h"
#include "platform/workspace/Launcher.h"
#include "platform/workspace/UrlOpener.h"

using namespace quillet::workspace;

namespace {

// Full path of a program found on PATH. The entries name it just "true", so comparing a request
// with this value shows that the program was resolved before launch.
const QString kTrue = QStandardPaths::findExecutable(QStringLiteral("true"));

class UrlOpenerTest : public quillet::test::DesktopFixture {
protected:
    // The base fixture has to be set up first. If the program is missing, the fatal assertion
    // keeps the test body from running.
    void SetUp() override {
        DesktopFixture::SetUp();
        ASSERT_FALSE(kTrue.isEmpty());
    }

    // A handler for every allowed scheme, each telling which one it is.
    void installHandlers() {
        // The scheme goes into the file name, the flag and the MIME type alike. For "tel" that
        // gives tel-handler.desktop with "true --tel %u", so a request reveals which entry was
        // picked.
        for (const QString& scheme : UrlOpener::allowedSchemes()) {
            writeApp(userApplications(), scheme + QStringLiteral("-handler.desktop"),
                     QStringLiteral("true --%1 %u").arg(scheme), {QStringLiteral("x-scheme-handler/") + scheme});
        }
    }

    // Must stay above opener, which keeps using its address: members are destroyed in reverse
    // order.
    RecordingLauncher recorder;
    UrlOpener opener{ApplicationLauncher(ApplicationDirectory(), &recorder)};
};

}  // namespace

TEST_F(UrlOpenerTest, OpensAllowedSchemesWithTheirHandler) {
    installHandlers();
    struct Case {
        const char* url;
        const char* handler;
        const char* argument;
    };
    // Addresses must arrive with their escapes and query untouched. The last row is the exception:
    // scheme and host are lowercased, while the path keeps its capital P.
    for (const Case& c : std::initializer_list<Case>{
             {"https://example.com/join?id=1", "https", "https://example.com/join?id=1"},
             {"http://example.com", "http", "http://example.com"},
             {"mailto:someone@example.com?subject=Hi%20there", "mailto", "mailto:someone@example.com?subject=Hi%20there"},
             {"tel:+49301234567", "tel", "tel:+49301234567"},
             {"geo:52.52,13.405?q=Berlin", "geo", "geo:52.52,13.405?q=Berlin"},
             {"zoommtg://zoom.us/join?action=join&confno=123", "zoommtg", "zoommtg://zoom.us/join?action=join&confno=123"},
             {"zoomus://zoom.us/join?confno=123", "zoomus", "zoomus://zoom.us/join?confno=123"},
             {"msteams://teams.microsoft.com/l/meetup-join/x", "msteams", "msteams://teams.microsoft.com/l/meetup-join/x"},
             {"HTTPS://Example.com/Path", "https", "https://example.com/Path"},
         }) {
        // Cleared for each row, so that the size check below counts this row's launch alone.
        recorder.requests.clear();
        const auto url = UrlOpener::parse(QString::fromUtf8(c.url));
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(opener.open(*url), OpenResult::Opened) << c.url;
        ASSERT_EQ(recorder.requests.size(), 1u) << c.url;
        const LaunchRequest& request = recorder.requests.front();
        EXPECT_EQ(request.program, kTrue);
        EXPECT_EQ(request.arguments, (QStringList{QStringLiteral("--") + QString::fromUtf8(c.handler), QString::fromUtf8(c.argument)}));
        EXPECT_EQ(request.desktopEntryId, QString::fromUtf8(c.handler) + QStringLiteral("-handler.desktop"));
    }
}

TEST_F(UrlOpenerTest, RefusesOtherSchemesAndLogsThem) {
    installHandlers();
    // Handlers are installed for the refused schemes as well. Without them a broken scheme check
    // could hide behind a missing handler; with them, it would launch something and fail the test.
    for (const char* scheme : {"file", "javascript", "data", "ftp", "webcal", "x-apple.systempreferences", "ical", "smb"}) {
        writeApp(userApplications(), QString::fromUtf8(scheme) + QStringLiteral("-handler.desktop"), QStringLiteral("true %u"),
                 {QStringLiteral("x-scheme-handler/") + QString::fromUtf8(scheme)});
    }
    const char* refused[] = {
        "file:///home/me/.local/share/calendars/Calendar/event.ics",
        "javascript:alert(1)",
        "data:text/plain,hello",
        "ftp://example.com/file",
        "webcal://example.com/feed.ics",
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars",
        "ical://ekevent/123?method=show&options=more",
        "smb://server/share",
    };
    for (const char* text : refused) {
        // A fresh capture for each row, so exactly one record belongs to each refusal.
        quillet::log::LogCapture capture;
        const auto url = UrlOpener::parse(QString::fromUtf8(text));
        // Parsing accepts these addresses. The scheme is judged in open, so a successful parse
        // does not mean that a URL may be opened.
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(opener.open(*url), OpenResult::NotAllowed) << text;
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].category, QStringLiteral("Workspace"));
        EXPECT_EQ(records[0].subsystem, QStringLiteral("com.fernhollow.Quillet"));
        EXPECT_EQ(records[0].level, quillet::log::Level::Error);
        // The scheme is shown, the address itself is not.
        EXPECT_EQ(records[0].message, QStringLiteral("Refused to open a URL with the scheme %1: <private>").arg(url->scheme()));
    }
    EXPECT_TRUE(recorder.requests.empty());
}

TEST_F(UrlOpenerTest, TellsWhatIsNotAUrl) {
    // These fail for different reasons: no scheme, a blank in the host, or an IPv6 bracket that is
    // never closed.
    for (const char* text : {"", "example.com/path", "//example.com", "just words", "http://exa mple.com", "https://[::1"}) {
        EXPECT_FALSE(UrlOpener::parse(QString::fromUtf8(text))) << text;
    }
    EXPECT_TRUE(UrlOpener::parse(QStringLiteral("mailto:a@example.com")));
    quillet::log::LogCapture capture;
    // A QUrl can be built without going through parse, so open has to make its own check for an
    // empty or relative URL. Each of the two refusals is logged once.
    EXPECT_EQ(opener.open(QUrl()), OpenResult::NotAUrl);
    EXPECT_EQ(opener.open(QUrl(QStringLiteral("relative/path"))), OpenResult::NotAUrl);
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_TRUE(recorder.requests.empty());
}

TEST_F(UrlOpenerTest, FailsWhenNoHandlerExistsOrItCannotStart) {
    const QUrl zoom(QStringLiteral("zoommtg://zoom.us/join?confno=1"));
    EXPECT_FALSE(opener.hasHandler(QStringLiteral("zoommtg")));
    EXPECT_EQ(opener.open(zoom), OpenResult::NotFound);

    // The handler exists but its program does not. That is LaunchFailed, not NotFound, and
    // hasHandler still says yes because it looks at the entry's MIME types and not at its program.
    writeApp(userApplications(), QStringLiteral("zoom.desktop"), QStringLiteral("quillet-no-such-zoom %u"),
             {QStringLiteral("x-scheme-handler/zoommtg")});
    // Scheme lookup ignores case: the entry declares "zoommtg" in lower case.
    EXPECT_TRUE(opener.hasHandler(QStringLiteral("ZoomMtg")));
    EXPECT_EQ(opener.open(zoom), OpenResult::LaunchFailed);

    // The same file is written again, so the opener must see the new content and not the Exec line
    // it read before.
    writeApp(userApplications(), QStringLiteral("zoom.desktop"), QStringLiteral("true %f"),
             {QStringLiteral("x-scheme-handler/zoommtg")});
    EXPECT_EQ(opener.open(zoom), OpenResult::LaunchFailed);  // takes files only
    // Both failures so far happened while the request was being built, before the launcher was
    // asked.
    EXPECT_TRUE(recorder.requests.empty());

    writeApp(userApplications(), QStringLiteral("zoom.desktop"), QStringLiteral("true %u"),
             {QStringLiteral("x-scheme-handler/zoommtg")});
    // Now the entry is usable and the launcher itself reports failure. The request is still
    // recorded, which tells this case apart from the two above.
    recorder.succeeds = false;
    EXPECT_EQ(opener.open(zoom), OpenResult::LaunchFailed);
    EXPECT_EQ(recorder.requests.size(), 1u);
}

TEST_F(UrlOpenerTest, ReportsToTheCompletionInALaterTurn) {
    installHandlers();
    std::vector<bool> results;
    // The callbacks hold a reference to results, so the pending events have to be processed before
    // this function returns.
    opener.open(QUrl(QStringLiteral("https://example.com")), [&](bool ok) { results.push_back(ok); });
    opener.open(QUrl(QStringLiteral("file:///etc/passwd")), [&](bool ok) { results.push_back(ok); });
    // A null completion is allowed and must not be called later. The launch itself still happens,
    // which makes the second request counted below.
    opener.open(QUrl(QStringLiteral("https://example.com")), nullptr);
    // Nothing may be reported from inside open, not even the refusal of the file URL, whose
    // outcome is known at once. Callers can rely on open having returned first.
    EXPECT_TRUE(results.empty());
    QCoreApplication::processEvents();
    // Reports come in the order of the calls, and a refusal reports false just like a failed
    // launch.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(recorder.requests.size(), 2u);
}

TEST_F(UrlOpenerTest, TheSystemLauncherRecordsWhileACaptureLives) {
    installHandlers();
    // No launcher is passed here, so requests go to the shared system launcher, where the captures
    // below intercept them.
    const UrlOpener systemOpener;
    {
        LaunchCapture outer;
        {
            LaunchCapture inner;
            // Failure is set for this capture alone. Once it is gone, the same call succeeds under
            // the outer one.
            inner.setSucceeds(false);
            EXPECT_EQ(systemOpener.open(QUrl(QStringLiteral("tel:123"))), OpenResult::LaunchFailed);
            EXPECT_EQ(inner.requests().size(), 1u);
        }
        EXPECT_EQ(systemOpener.open(QUrl(QStringLiteral("tel:123"))), OpenResult::Opened);
        // The inner request was not passed on, so the outer capture holds only the launch made
        // after the inner block ended.
        ASSERT_EQ(outer.requests().size(), 1u);
        EXPECT_EQ(outer.requests().front().arguments, (QStringList{QStringLiteral("--tel"), QStringLiteral("tel:123")}));
    }
    // Captures can only work if there is one shared launcher, so repeated calls must return the
    // same object.
    EXPECT_EQ(&Launcher::system(), &Launcher::system());
}

TEST_F(UrlOpenerTest, OpensApplicationsWithoutHandingThemFiles) {
    // Opened without files, %F must vanish completely: the expected arguments hold just
    // "--calendar", with no empty string after it. The Path key becomes the working directory of
    // the request.
    writeApp(userApplications(), QStringLiteral("org.example.Calendar.desktop"), QStringLiteral("true --calendar %F"),
             {QStringLiteral("text/calendar")}, QStringLiteral("Path=/\n"));
    writeApp(userApplications(), QStringLiteral("term.desktop"), QStringLiteral("true --in-terminal"), {},
             QStringLiteral("Terminal=true\n"));
    const ApplicationLauncher launcher(ApplicationDirectory(), &recorder);

    EXPECT_EQ(launcher.openDefaultApplication(QStringLiteral("text/calendar")), OpenResult::Opened);
    // The id may be given without its .desktop ending, while "term.desktop" further down is given
    // with it. The request carries the full id.
    EXPECT_EQ(launcher.openApplication(QStringLiteral("org.example.Calendar")), OpenResult::Opened);
    ASSERT_EQ(recorder.requests.size(), 2u);
    // Opening by MIME type and opening by id must lead to the same request in every field.
    for (const LaunchRequest& request : recorder.requests) {
        EXPECT_EQ(request, (LaunchRequest{kTrue, {QStringLiteral("--calendar")}, QStringLiteral("/"),
                                          QStringLiteral("org.example.Calendar.desktop")}));
    }

    EXPECT_EQ(launcher.openApplication(QStringLiteral("com.apple.reminders")), OpenResult::NotFound);
    EXPECT_EQ(launcher.openDefaultApplication(QStringLiteral("text/x-vtodo")), OpenResult::NotFound);
    EXPECT_FALSE(launcher.hasDefaultApplication(QStringLiteral("text/x-vtodo")));
    EXPECT_TRUE(launcher.hasDefaultApplication(QStringLiteral("text/calendar")));

    recorder.requests.clear();
    // The result depends on the machine. Without a terminal program an entry with Terminal=true
    // fails to launch and is not run without one.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    const OpenResult inTerminal = launcher.openApplication(QStringLiteral("term.desktop"));
    if (terminal.isEmpty()) {
        EXPECT_EQ(inTerminal, OpenResult::LaunchFailed);
    } else {
        ASSERT_EQ(inTerminal, OpenResult::Opened);
        EXPECT_EQ(recorder.requests.front().program, terminal);
        // The command follows -e as separate arguments, with the program as the entry writes it
        // and not as a full path. No quoting is needed this way.
        EXPECT_EQ(recorder.requests.front().arguments,
                  (QStringList{QStringLiteral("-e"), QStringLiteral("true"), QStringLiteral("--in-terminal")}));
    }
}

TEST_F(UrlOpenerTest, OpensFoldersOnlyInTheFileManager) {
    // The blank in the folder name matters: it has to be encoded in the URL form and left alone in
    // the path form.
    const QString folder = quillet::test::privateRoot() + QStringLiteral("/My Calendars");
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/event.ics"), QStringLiteral("BEGIN:VCALENDAR\nEND:VCALENDAR\n"));
    const FolderOpener folders(ApplicationLauncher(ApplicationDirectory(), &recorder));

    EXPECT_EQ(folders.open(folder), OpenResult::NotFound);  // no file manager yet

    writeApp(systemApplications(0), QStringLiteral("files.desktop"), QStringLiteral("true --select %U"),
             {QStringLiteral("inode/directory")});
    EXPECT_EQ(folders.open(folder), OpenResult::Opened);
    // The file exists, so it is refused for being no folder. A missing path and an empty one both
    // count as not found instead.
    EXPECT_EQ(folders.open(folder + QStringLiteral("/event.ics")), OpenResult::NotAllowed);
    EXPECT_EQ(folders.open(folder + QStringLiteral("/missing")), OpenResult::NotFound);
    EXPECT_EQ(folders.open(QString()), OpenResult::NotFound);
    ASSERT_EQ(recorder.requests.size(), 1u);
    // %U asks for URLs, so the folder arrives as a file URL with its blank written as %20. The
    // single request also proves that the three failed calls launched nothing.
    EXPECT_EQ(recorder.requests.front().arguments,
              (QStringList{QStringLiteral("--select"), QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)}));

    // A file manager that takes paths gets the path.
    writeApp(systemApplications(0), QStringLiteral("files.desktop"), QStringLiteral("true %f"),
             {QStringLiteral("inode/directory")});
    recorder.requests.clear();
    // The trailing slash is removed before the path is handed over.
    EXPECT_EQ(folders.open(folder + QStringLiteral("/")), OpenResult::Opened);
    EXPECT_EQ(recorder.requests.front().arguments, QStringList{folder});
}
