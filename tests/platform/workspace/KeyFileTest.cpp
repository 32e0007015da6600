/*
 * Feeds key file text through KeyFile::parse and checks what the group, key and list lookups
 * return, then builds DesktopEntry objects from the parsed result. Parsing leaves values raw:
 * string escapes and list splitting are separate static steps, tested on their own. The entry
 * tests go the whole way from text to KeyFile to entry, and end at isLaunchable, which also
 * depends on whether the TryExec program can be found on the machine.
 */
#include <gtest/gtest.h>

#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/KeyFile.h"

using quillet::workspace::DesktopEntry;
using quillet::workspace::KeyFile;

// The text mixes line endings and noise on purpose. Lines before the first group, comments
// (indented ones too) and lines without an equals sign are dropped without failing the parse.
TEST(KeyFile, ReadsGroupsKeysAndCommentsWithTheFirstValueWinning) {
    const KeyFile file = KeyFile::parse(QStringLiteral(
        "# comment\n"
        "Orphan=ignored\n"
        "[Default Applications]\n"
        "text/calendar = a.desktop;b.desktop;\n"
        "  # indented comment\n"
        "text/calendar=repeated.desktop\n"
        "not a key line\n"
        "[Added Associations]\r\n"
        "inode/directory=files.desktop\r\n"
        "[Empty]\n"));
    EXPECT_TRUE(file.hasGroup(QStringLiteral("Empty")));
    EXPECT_FALSE(file.hasGroup(QStringLiteral("Missing")));
    // Blanks around the equals sign are trimmed, the later "repeated.desktop" does not replace the
    // first value, and the closing semicolon adds no empty third item.
    EXPECT_EQ(file.list(QStringLiteral("Default Applications"), QStringLiteral("text/calendar")),
              (QStringList{QStringLiteral("a.desktop"), QStringLiteral("b.desktop")}));
    // The repeated key is listed once, and the line that is not a key leaves no trace.
    EXPECT_EQ(file.keys(QStringLiteral("Default Applications")), QStringList{QStringLiteral("text/calendar")});
    // This group uses CRLF, so a carriage return left on the line would show up here in the group
    // name or the value.
    EXPECT_EQ(file.value(QStringLiteral("Added Associations"), QStringLiteral("inode/directory")),
              QStringLiteral("files.desktop"));
    EXPECT_FALSE(file.value(QStringLiteral("Default Applications"), QStringLiteral("Orphan")));
}

TEST(KeyFile, UndoesStringAndListEscapes) {
    struct Case {
        const char* raw;
        const char* expected;
    };
    // Unknown escapes such as \x keep their backslash, and so does a lone one at the end. \; also
    // stays as it is, because only splitList gives it a meaning.
    for (const Case& c : std::initializer_list<Case>{
             {R"(a\sb)", "a b"},
             {R"(line\nnext\ttab\rret)", "line\nnext\ttab\rret"},
             {R"(back\\slash)", "back\\slash"},
             {R"(keep\x)", "keep\\x"},
             {R"(semi\;colon)", "semi\\;colon"},
             {R"(trailing\)", "trailing\\"},
         }) {
        EXPECT_EQ(KeyFile::unescapeString(QString::fromUtf8(c.raw)), QString::fromUtf8(c.expected)) << c.raw;
    }
    // An escaped semicolon joins "two" and "half" into one item, while the item holding just a
    // blank is dropped.
    EXPECT_EQ(KeyFile::splitList(QStringLiteral(R"(one;two\;half; ;three;)")),
              (QStringList{QStringLiteral("one"), QStringLiteral("two;half"), QStringLiteral("three")}));
    EXPECT_EQ(KeyFile::splitList(QStringLiteral(R"(end\)")), QStringList{QStringLiteral("end\\")});
    EXPECT_TRUE(KeyFile::splitList(QString()).isEmpty());
}

TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly) {
    const KeyFile file = KeyFile::parse(QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Calendar\n"
        "Name[de]=Kalender\n"
        "Exec=cal\\s--new %U\n"
        "Icon=calendar\n"
        "MimeType=text/calendar;x-scheme-handler/webcal;\n"
        "Terminal=true\n"
        "[Desktop Action New]\n"
        "Exec=other\n"));
    // Name[de] must not replace Name, \s in Exec must become a blank, and the Exec of the later
    // action group must not leak in.
    const auto entry = DesktopEntry::fromKeyFile(file, QStringLiteral("/x/cal.desktop"), QStringLiteral("cal.desktop"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Calendar"));
    EXPECT_EQ(entry->exec, QStringLiteral("cal --new %U"));
    EXPECT_EQ(entry->mimeTypes, (QStringList{QStringLiteral("text/calendar"), QStringLiteral("x-scheme-handler/webcal")}));
    EXPECT_TRUE(entry->terminal);
    EXPECT_TRUE(entry->isApplication);
    EXPECT_TRUE(entry->isLaunchable());

    // Without a [Desktop Entry] group there is no entry at all, rather than an empty one.
    EXPECT_FALSE(DesktopEntry::fromKeyFile(KeyFile::parse(QStringLiteral("[Other]\nExec=x\n")), {}, {}));
}

TEST(DesktopEntry, IsLaunchableOnlyAsAnInstalledApplication) {
    struct Case {
        const char* text;
        bool launchable;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"Type=Application\nExec=true\n", true},
             {"Type=Link\nExec=true\nURL=https://example.com\n", false},
             {"Type=Application\nExec=true\nHidden=true\n", false},
             {"Type=Application\nExec=  \n", false},
             {"Type=Application\n", false},
             {"Type=Application\nExec=true\nTryExec=true\n", true},
             {"Type=Application\nExec=true\nTryExec=quillet-no-such-program\n", false},
             {"Type=Application\nExec=true\nTryExec=/nonexistent/quillet\n", false},
         }) {
        // Each row holds only the body, so the group header is put in front. An entry must come
        // back even for rows that cannot be launched: being readable and being launchable are
        // separate questions.
        const auto entry = DesktopEntry::fromKeyFile(
            KeyFile::parse(QStringLiteral("[Desktop Entry]\n") + QString::fromUtf8(c.text)), {}, {});
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->isLaunchable(), c.launchable) << c.text;
    }
}
