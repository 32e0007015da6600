/*
 * Checks how applications are found by id and by MIME type on a made-up desktop of small files.
 * Each test writes desktop entries and mimeapps.list files into private user and system folders
 * and then asks what the lookup finds. Files and environment variables also change between two
 * questions to the same object, so answers have to follow the present state without a reload. The
 * expected winners follow from precedence: the user's folders come before the system's, and
 * configuration folders before data folders.
 */
#include <gtest/gtest.h>

#include "platform/workspace/ApplicationDirectory.h"
#include "platform/workspace/DesktopFixture.h"

using quillet::workspace::ApplicationDirectory;
using quillet::workspace::XdgDirectories;

namespace {

class ApplicationDirectoryTest : public quillet::test::DesktopFixture {
protected:
    // Turns "no default" into an empty string, so that a test can compare ids without first
    // checking for a value.
    QString defaultId(const QString& mimeType) const {
        const auto entry = directory.defaultApplication(mimeType);
        return entry ? entry->id : QString();
    }

    // Built with the fixture object, before SetUp sets the XDG variables. The lookups below pass
    // only if the environment is read when a question is asked, not when this object is made.
    ApplicationDirectory directory;
};

const QString kCalendar = QStringLiteral("text/calendar");

}  // namespace

// Relative and empty items are dropped from the folder list and a trailing slash goes, so the four
// items here leave two. Desktop names come out in lower case, as the list file names need them.
TEST_F(ApplicationDirectoryTest, ReadsTheXdgVariablesWithTheirDefaults) {
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    qputenv("XDG_CONFIG_DIRS", "relative/ignored:/etc/one::/etc/two/");
    const XdgDirectories dirs = XdgDirectories::fromEnvironment();
    EXPECT_EQ(dirs.configDirs, (QStringList{QStringLiteral("/etc/one"), QStringLiteral("/etc/two")}));
    EXPECT_EQ(dirs.desktopNames, (QStringList{QStringLiteral("ubuntu"), QStringLiteral("gnome")}));
    // Within one folder the desktop-specific lists come first, in the order of the desktop names,
    // and then the plain one. Only after that does the next folder follow.
    EXPECT_EQ(dirs.mimeAppsLists().mid(0, 4),
              (QStringList{configHome() + QStringLiteral("/ubuntu-mimeapps.list"),
                           configHome() + QStringLiteral("/gnome-mimeapps.list"),
                           configHome() + QStringLiteral("/mimeapps.list"),
                           QStringLiteral("/etc/one/ubuntu-mimeapps.list")}));
    // The applications folders of the data directories close the search, the least important one
    // last.
    EXPECT_EQ(dirs.mimeAppsLists().last(), systemApplications(1) + QStringLiteral("/mimeapps.list"));

    // An unset variable and one with a relative path are treated alike: both give way to the
    // standard default.
    qunsetenv("XDG_DATA_DIRS");
    qputenv("XDG_CONFIG_HOME", "not/absolute");
    const XdgDirectories fallback = XdgDirectories::fromEnvironment();
    EXPECT_EQ(fallback.dataDirs, (QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}));
    EXPECT_EQ(fallback.configHome, quillet::test::homeDir() + QStringLiteral("/.config"));
}

TEST_F(ApplicationDirectoryTest, FindsEntriesByIdWithTheMostImportantFolderWinning) {
    // The losing entry is written first, so the winner cannot be explained by the order of
    // writing. The exec text tells which file was found.
    writeApp(systemApplications(1), QStringLiteral("org.example.Cal.desktop"), QStringLiteral("system-one"));
    writeApp(systemApplications(0), QStringLiteral("org.example.Cal.desktop"), QStringLiteral("system-zero"));
    writeApp(systemApplications(0), QStringLiteral("vendor/tool.desktop"), QStringLiteral("tool"));
    EXPECT_EQ(directory.entry(QStringLiteral("org.example.Cal.desktop"))->exec, QStringLiteral("system-zero"));
    // The ".desktop" ending may be left out of an id.
    EXPECT_EQ(directory.entry(QStringLiteral("org.example.Cal"))->exec, QStringLiteral("system-zero"));
    // A subfolder becomes part of the id with a dash in place of the slash: vendor/tool.desktop is
    // found as vendor-tool.desktop.
    EXPECT_EQ(directory.entry(QStringLiteral("vendor-tool.desktop"))->exec, QStringLiteral("tool"));

    writeApp(userApplications(), QStringLiteral("org.example.Cal.desktop"), QStringLiteral("user"));
    EXPECT_EQ(directory.entry(QStringLiteral("org.example.Cal.desktop"))->exec, QStringLiteral("user"));

    // A hidden entry of the user deletes the application, even where a system
    // folder still has it.
    writeApp(userApplications(), QStringLiteral("org.example.Cal.desktop"), QStringLiteral("user"), {},
             QStringLiteral("Hidden=true\n"));
    EXPECT_FALSE(directory.entry(QStringLiteral("org.example.Cal.desktop")));

    // Ids are never paths.
    for (const char* id : {"", "vendor/tool.desktop", "../applications/vendor-tool.desktop", "missing.desktop"}) {
        // vendor/tool.desktop does exist as a file below the applications folder, yet it is
        // refused as an id. Only the form with the dash names it.
        EXPECT_FALSE(directory.entry(QString::fromUtf8(id))) << id;
    }
}

TEST_F(ApplicationDirectoryTest, TakesTheFirstInstalledDefaultInFileOrder) {
    // Only this entry declares the type. The other three can become the default solely through a
    // list that names them, so each result shows which list was used.
    writeApp(systemApplications(0), QStringLiteral("sys.desktop"), QStringLiteral("sys"), {kCalendar});
    writeApp(systemApplications(0), QStringLiteral("mine.desktop"), QStringLiteral("mine"));
    writeApp(systemApplications(0), QStringLiteral("admin.desktop"), QStringLiteral("admin"));
    writeApp(systemApplications(0), QStringLiteral("gnome.desktop"), QStringLiteral("gnome"));

    // Nothing configured: the one that declares the type.
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("sys.desktop"));

    writeFile(systemApplications(1) + QStringLiteral("/mimeapps.list"),
              QStringLiteral("[Default Applications]\ntext/calendar=admin.desktop\n"));
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("admin.desktop"));

    // The first name has no desktop entry, so the search moves on to the next name in the same
    // line. This configuration folder also outranks the data folder's list, which still names
    // admin.desktop.
    writeFile(systemConfig() + QStringLiteral("/mimeapps.list"),
              QStringLiteral("[Default Applications]\ntext/calendar=uninstalled.desktop;mine.desktop;\n"));
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("mine.desktop"));

    // A desktop-specific file counts only on that desktop.
    writeFile(configHome() + QStringLiteral("/gnome-mimeapps.list"),
              QStringLiteral("[Default Applications]\ntext/calendar=gnome.desktop\n"));
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("mine.desktop"));
    // The name is given in capitals and still matches gnome-mimeapps.list. The user's file then
    // outranks the system's choice of mine.desktop.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("gnome.desktop"));

    EXPECT_EQ(defaultId(QStringLiteral("application/x-unknown")), QString());
    EXPECT_EQ(defaultId(QString()), QString());
}

TEST_F(ApplicationDirectoryTest, RemovedAssociationsAndUnusableEntriesAreSkipped) {
    writeApp(systemApplications(0), QStringLiteral("a.desktop"), QStringLiteral("a"), {kCalendar});
    writeApp(systemApplications(0), QStringLiteral("b.desktop"), QStringLiteral("b"), {kCalendar});
    // The entry declares the type, but its TryExec names a program that cannot be found, so it
    // counts as not usable.
    writeApp(systemApplications(0), QStringLiteral("c.desktop"), QStringLiteral("c"), {kCalendar},
             QStringLiteral("TryExec=quillet-no-such-program\n"));
    writeApp(systemApplications(0), QStringLiteral("added.desktop"), QStringLiteral("added"));
    EXPECT_EQ(directory.applicationsFor(kCalendar), (QStringList{QStringLiteral("a.desktop"), QStringLiteral("b.desktop")}));

    // Adding c.desktop by hand does not bring it back, as its program is still missing.
    // added.desktop needs this list because its entry declares no type.
    writeFile(configHome() + QStringLiteral("/mimeapps.list"),
              QStringLiteral("[Added Associations]\ntext/calendar=added.desktop;c.desktop;\n"
                             "[Removed Associations]\ntext/calendar=a.desktop;\n"));
    writeFile(systemConfig() + QStringLiteral("/mimeapps.list"),
              QStringLiteral("[Default Applications]\ntext/calendar=a.desktop;b.desktop\n"));
    // Applications the user added come before those that merely declare the type.
    EXPECT_EQ(directory.applicationsFor(kCalendar),
              (QStringList{QStringLiteral("added.desktop"), QStringLiteral("b.desktop")}));
    // The user removed a.desktop above the file that makes it the default.
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("b.desktop"));

    // With no default configured, the first application associated with the type is taken, which
    // is now the added one.
    writeFile(systemConfig() + QStringLiteral("/mimeapps.list"), QStringLiteral("[Default Applications]\n"));
    EXPECT_EQ(defaultId(kCalendar), QStringLiteral("added.desktop"));
}

TEST_F(ApplicationDirectoryTest, ExplicitDirectoriesIgnoreTheEnvironment) {
    writeApp(systemApplications(0), QStringLiteral("a.desktop"), QStringLiteral("a"), {kCalendar});
    // Only the fields set here count. The entry written above lies in a folder that XDG_DATA_DIRS
    // names, so finding it would mean the environment had been read after all.
    XdgDirectories dirs;
    dirs.dataHome = quillet::test::privateRoot() + QStringLiteral("/elsewhere");
    const ApplicationDirectory elsewhere(dirs);
    EXPECT_FALSE(elsewhere.defaultApplication(kCalendar));
    EXPECT_TRUE(elsewhere.installedFiles().isEmpty());

    // The same folder given explicitly is searched. Each result pairs an id with the full path of
    // its file.
    dirs.dataDirs = {systemData(0)};
    EXPECT_EQ(ApplicationDirectory(dirs).installedFiles(),
              (QList<std::pair<QString, QString>>{{QStringLiteral("a.desktop"), systemApplications(0) + QStringLiteral("/a.desktop")}}));
}
