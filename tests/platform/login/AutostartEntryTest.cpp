/*
 * Checks the login entry against real files in a private folder tree. The fixture lays out a user
 * folder, two system folders and an executable, and entry() builds the object under test from
 * them. Tests write desktop files or call enable() and disable(), then look at state() and at the
 * files left behind. What enable() writes is also read back through the desktop entry and Exec
 * parsers, so that writer and readers must agree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/login/AutostartEntry.h"
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/ExecLine.h"
#include "platform/workspace/KeyFile.h"
#include "support/TestEnvironment.h"

namespace quillet {
namespace {

// The name is the same in every folder; that is how a user's file takes the place of a system one.
const QString kFile = QStringLiteral("com.fernhollow.Quillet.desktop");

// Returns nothing because ASSERT_TRUE needs a void function. A failed open ends this helper but
// not the calling test.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing file and an empty one both read as empty bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AutostartEntryTest : public testing::Test {
protected:
    AutostartEntryTest() { prepare(); }

    // Folders and executable inside the current private environment.
    void prepare() {
        // The root is asked for on each call, so prepare() can run again after the environment was
        // reset.
        const QString root = test::privateRoot();
        locations.userFolder = test::configHome() + "/autostart";
        locations.systemFolders = {root + "/etc-a/autostart", root + "/etc-b/autostart"};
        // The space in the folder name makes an unquoted Exec value fall apart into two arguments.
        program = root + "/bin dir/quillet";
        writeFile(program, "#!/bin/sh\n");
        // Without the execute permission the state would be ExecutableMissing in every test.
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    }

    // Built anew on each call, so a test may change locations or program first and the next call
    // sees it.
    AutostartEntry entry() const { return AutostartEntry(kFile, "Quillet", program, locations); }
    QString userFile() const { return locations.userFolder + "/" + kFile; }
    QString systemFile(int i) const { return locations.systemFolders.at(i) + "/" + kFile; }

    AutostartEntry::Locations locations;
    QString program;
};

// The variants below append a line to this text, which works because the Desktop Entry group is
// its last one. It has to be defined before them.
const QByteArray kOn = "[Desktop Entry]\nType=Application\nName=Quillet\nExec=quillet\n";
const QByteArray kHidden = kOn + "Hidden=true\n";
const QByteArray kGnomeOff = kOn + "X-GNOME-Autostart-enabled=false\n";
const QByteArray kGnomeOn = kOn + "X-GNOME-Autostart-enabled=true\n";
const QByteArray kNoGroup = "[Something Else]\nExec=quillet\n";

// The first file found, user folder before the system folders in their order, decides alone; keys
// are not merged. So a user entry that lacks Hidden turns on what a system entry hides. A case
// without a value writes no file there.
TEST_F(AutostartEntryTest, TheEntryThatCountsDecidesTheState) {
    using S = AutostartEntry::State;
    struct Case {
        const char* name;
        std::optional<QByteArray> user, systemA, systemB;
        S expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, S::Disabled},
        {"user entry", kOn, {}, {}, S::Enabled},
        {"user entry, GNOME switch on", kGnomeOn, {}, {}, S::Enabled},
        {"user entry hidden", kHidden, {}, {}, S::Disabled},
        {"user entry, GNOME switch off", kGnomeOff, {}, {}, S::Disabled},
        {"user entry without its group", kNoGroup, {}, {}, S::Disabled},
        {"system entry", {}, kOn, {}, S::Enabled},
        {"second system folder", {}, {}, kOn, S::Enabled},
        {"first system folder wins", {}, kHidden, kOn, S::Disabled},
        {"user hides the system entry", kHidden, kOn, {}, S::Disabled},
        {"user turns a hidden system entry on", kOn, kHidden, {}, S::Enabled},
        {"user turns a switched-off system entry on", kOn, kGnomeOff, kGnomeOff, S::Enabled},
    };
    for (const Case& c : cases) {
        // Files of the case before would otherwise decide this one. The folders and the executable
        // are then set up again.
        test::resetPrivateEnvironment();
        prepare();
        if (c.user) writeFile(userFile(), *c.user);
        if (c.systemA) writeFile(systemFile(0), *c.systemA);
        if (c.systemB) writeFile(systemFile(1), *c.systemB);
        EXPECT_EQ(entry().state(), c.expected) << c.name;
    }
}

TEST_F(AutostartEntryTest, EnableWritesAnEntryThatStartsThisExecutable) {
    EXPECT_EQ(entry().enable(), std::nullopt);
    EXPECT_EQ(entry().state(), AutostartEntry::State::Enabled);
    const auto keys = workspace::KeyFile::load(userFile());
    EXPECT_EQ(keys.value("Desktop Entry", "Type"), "Application");
    EXPECT_EQ(keys.value("Desktop Entry", "Name"), "Quillet");
    // The value is quoted, so the space in the path stays inside one argument.
    EXPECT_EQ(keys.value("Desktop Entry", "Exec"), "\"" + program + "\"");
    const auto desktop = workspace::DesktopEntry::load(userFile(), kFile);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(workspace::ExecLine::argumentsFor(*desktop, std::nullopt), QStringList{program});
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(locations.userFolder).entryList(QDir::Files | QDir::Hidden), QStringList{kFile});
}

TEST_F(AutostartEntryTest, AUserInstallLogsInThroughItsCurrentLink) {
    // A user install of version 1.2.0 with `current` pointing at it.
    const QString root = qEnvironmentVariable("XDG_DATA_HOME") + "/quillet/app";
    const QString versioned = root + "/versions/1.2.0/bin/quillet";
    writeFile(versioned, "#!/bin/sh\n");
    QFile::setPermissions(versioned, QFile::permissions(versioned) | QFileDevice::ExeOwner);
    // The link target is relative and resolves from the folder the link is in, so current leads to
    // versions/1.2.0 beside it.
    ASSERT_TRUE(QFile::link("versions/1.2.0", root + "/current"));
    const QString current = root + "/current/bin/quillet";

    // A path inside the versioned folder is exchanged for the same program under the link, and a
    // path already going through the link stays as it is.
    EXPECT_EQ(AutostartEntry::loginProgram(versioned), current);
    EXPECT_EQ(AutostartEntry::loginProgram(current), current);
    // Any other copy starts as itself.
    EXPECT_EQ(AutostartEntry::loginProgram(program), program);
    EXPECT_EQ(AutostartEntry::loginProgram("/usr/bin/quillet"), "/usr/bin/quillet");

    // The entry it writes starts `current`, so the next login after an
    // update starts the new version.
    const AutostartEntry userEntry(kFile, "Quillet", AutostartEntry::loginProgram(versioned), locations);
    ASSERT_EQ(userEntry.enable(), std::nullopt);
    EXPECT_EQ(userEntry.state(), AutostartEntry::State::Enabled);
    const auto desktop = workspace::DesktopEntry::load(userFile(), kFile);
    ASSERT_TRUE(desktop);
    EXPECT_EQ(workspace::ExecLine::argumentsFor(*desktop, std::nullopt), QStringList{current});
}

// Two layers are undone in turn: unescapeString removes the key file's escapes, then argumentsFor
// removes the Exec quoting. Each path has to come back as exactly one argument, even where it
// contains quotes or %u, which would otherwise be taken as a field code.
TEST_F(AutostartEntryTest, ExecValueQuotesEveryPathSoThatItReadsBackTheSame) {
    const QStringList paths = {
        "/usr/bin/quillet",
        "/opt/My Apps/quillet",
        "/home/a\"b/quillet",
        "/home/$HOME/`id`/quillet",
        "/home/back\\slash/quillet",
        "/home/100%/%u/quillet",
        "/home/semi;colon&amp|pipe~(x)*?#'q'/quillet",
        "/home/tab\tand\nnewline/quillet",
        "/home/ünïcødé/quillet",
    };
    for (const QString& path : paths) {
        workspace::DesktopEntry desktop;
        desktop.exec = workspace::KeyFile::unescapeString(AutostartEntry::execValue(path));
        EXPECT_EQ(workspace::ExecLine::argumentsFor(desktop, std::nullopt), QStringList{path}) << path.toStdString();
        // A raw line break would end the key's line in the file and cut the value off.
        EXPECT_FALSE(AutostartEntry::execValue(path).contains('\n'));
    }
    // Traced for one path: Exec quoting puts a backslash before the dollar sign, doubles the
    // backslash and doubles the percent sign. The key file layer then doubles every backslash, so
    // the file has two before the dollar sign and four before the e. The C++ literal doubles them
    // once more.
    EXPECT_EQ(AutostartEntry::execValue("/a b/c$d\\e%f"), "\"/a b/c\\\\$d\\\\\\\\e%%f\"");
}

TEST_F(AutostartEntryTest, DisableRemovesOurFileWhenNoSystemEntryExists) {
    ASSERT_EQ(entry().enable(), std::nullopt);
    EXPECT_EQ(entry().disable(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(userFile()));
    EXPECT_EQ(entry().state(), AutostartEntry::State::Disabled);
    // Again: nothing to remove, no failure.
    EXPECT_EQ(entry().disable(), std::nullopt);
}

// Deleting the user's file would let the system entry count again, so disabling writes a user file
// with Hidden=true instead.
TEST_F(AutostartEntryTest, DisableHidesASystemEntry) {
    writeFile(systemFile(1), kOn);
    ASSERT_EQ(entry().state(), AutostartEntry::State::Enabled);
    EXPECT_EQ(entry().disable(), std::nullopt);
    EXPECT_EQ(entry().state(), AutostartEntry::State::Disabled);
    const auto keys = workspace::KeyFile::load(userFile());
    EXPECT_TRUE(keys.boolean("Desktop Entry", "Hidden"));
    EXPECT_EQ(readFile(systemFile(1)), kOn);  // the system's file is never touched
    // Turning it on again replaces the hidden entry with ours.
    EXPECT_EQ(entry().enable(), std::nullopt);
    EXPECT_EQ(entry().state(), AutostartEntry::State::Enabled);
    EXPECT_FALSE(workspace::KeyFile::load(userFile()).boolean("Desktop Entry", "Hidden"));
}

TEST_F(AutostartEntryTest, MissingExecutableIsNotFoundAndCannotBeEnabled) {
    QFile::remove(program);
    // The missing program is reported although no entry exists in any folder.
    EXPECT_EQ(entry().state(), AutostartEntry::State::ExecutableMissing);
    EXPECT_EQ(entry().enable(), QStringLiteral("The login item couldn’t be found."));
    // The program is checked before anything is written, so a refused enable() leaves no entry
    // behind.
    EXPECT_FALSE(QFileInfo::exists(userFile()));
    // A file that cannot be executed is no program either.
    writeFile(program, "data");
    // Sets the whole permission set, which drops the execute bits; the file exists and still
    // counts as missing.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(entry().state(), AutostartEntry::State::ExecutableMissing);
}

TEST_F(AutostartEntryTest, UnwritableFolderIsReported) {
    // A plain file in the path makes creating the folder fail for every user, where a permission
    // bit would not stop root.
    writeFile(test::privateRoot() + "/blocker", "a file where the folder should be");
    locations.userFolder = test::privateRoot() + "/blocker/autostart";
    const auto error = entry().enable();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, QStringLiteral("The autostart folder couldn’t be created."));
}

TEST_F(AutostartEntryTest, StandardLocationsFollowTheEnvironment) {
    qputenv("XDG_CONFIG_DIRS", "/etc/one:relative/two::/etc/three");
    const auto locations = AutostartEntry::standardLocations();
    EXPECT_EQ(locations.userFolder, test::configHome() + "/autostart");
    // The relative and the empty part of the list are dropped, and the other two keep their order,
    // which is also their rank.
    EXPECT_EQ(locations.systemFolders, (QStringList{"/etc/one/autostart", "/etc/three/autostart"}));
    qunsetenv("XDG_CONFIG_DIRS");
    // With the variable unset, the standard folder /etc/xdg is used.
    EXPECT_EQ(AutostartEntry::standardLocations().systemFolders, QStringList{"/etc/xdg/autostart"});
}

}  // namespace
}  // namespace quillet
