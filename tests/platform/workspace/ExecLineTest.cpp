/*
 * Checks how the Exec line of a desktop entry becomes a list of arguments, with or without a
 * target to open. The helpers wrap each line in the same fixed entry, so the tables need only the
 * line, the target and the expected arguments. A result without a value means the line was
 * refused, which is not the same as a list holding an empty argument. Characters a shell would act
 * on come out as plain text.
 */
#include <gtest/gtest.h>

#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/ExecLine.h"

using quillet::workspace::DesktopEntry;
using quillet::workspace::ExecLine;

namespace {

// Name, icon and path are the values that %c, %i and %k expand to in the tables below.
DesktopEntry entryWith(const QString& exec) {
    DesktopEntry entry;
    entry.id = QStringLiteral("app.desktop");
    entry.filePath = QStringLiteral("/apps/app.desktop");
    entry.name = QStringLiteral("My App");
    entry.icon = QStringLiteral("app-icon");
    entry.exec = exec;
    entry.isApplication = true;
    return entry;
}

std::optional<QStringList> expand(const char* exec, const std::optional<QUrl>& target = std::nullopt) {
    return ExecLine::argumentsFor(entryWith(QString::fromUtf8(exec)), target);
}

QStringList args(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out.append(QString::fromUtf8(item));
    return out;
}

}  // namespace

// Inside double quotes a backslash escapes a quote, a dollar sign, a backtick or another
// backslash, while "\n" stays as two characters. Quotes group without splitting, so pre"mid"post
// is one argument, and "" is an argument of its own.
TEST(ExecLine, SplitsOnBlanksAndHonoursQuotes) {
    struct Case {
        const char* exec;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"app", args({"app"})},
        {"  app   --flag\tvalue  ", args({"app", "--flag", "value"})},
        {R"("/opt/My App/bin/app" --x)", args({"/opt/My App/bin/app", "--x"})},
        {R"(app "say \"hi\"" "\$HOME" "\`cmd\`" "back\\slash")", args({"app", "say \"hi\"", "$HOME", "`cmd`", "back\\slash"})},
        {R"(app "keep \n as is")", args({"app", "keep \\n as is"})},
        {R"(app 'single $quoted' it\ self)", args({"app", "single $quoted", "it self"})},
        {R"(app "" end)", args({"app", "", "end"})},
        {R"(app pre"mid"post)", args({"app", "premidpost"})},
        {"app $HOME ~ * ; | > x", args({"app", "$HOME", "~", "*", ";", "|", ">", "x"})},
    };
    for (const Case& c : cases) {
        // The expected list is wrapped as an optional, so a refused line shows up as a mismatch
        // instead of an access to a missing value.
        EXPECT_EQ(expand(c.exec), std::optional<QStringList>(c.expected)) << c.exec;
    }
}

// Besides unclosed quotes, a line must name a program: "" alone parses to one empty word and is
// refused, though the same word is fine as a later argument.
TEST(ExecLine, RefusesMalformedLines) {
    for (const char* exec : {"", "   ", R"(app "open)", "app 'open", R"("")"}) {
        EXPECT_FALSE(expand(exec)) << exec;
    }
}

TEST(ExecLine, ExpandsFieldCodes) {
    const QUrl web(QStringLiteral("https://example.com/a b?q=1&x=$(id)"));
    // The same target shows the difference between the codes: %f gives the plain path with its
    // space, %u the encoded URL. Either stays a single argument, as splitting happens before the
    // target goes in.
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/me/My Folder"));
    struct Case {
        const char* exec;
        std::optional<QUrl> target;
        std::optional<QStringList> expected;
    };
    const std::vector<Case> cases = {
        {"app %u", web, args({"app", "https://example.com/a%20b?q=1&x=$(id)"})},
        {"app %U", web, args({"app", "https://example.com/a%20b?q=1&x=$(id)"})},
        {"app %u", file, args({"app", "file:///home/me/My%20Folder"})},
        {"app %f", file, args({"app", "/home/me/My Folder"})},
        {"app %F", file, args({"app", "/home/me/My Folder"})},
        {"app --url=%u", web, args({"app", "--url=https://example.com/a%20b?q=1&x=$(id)"})},
        // Nothing to open: the codes go, and so do arguments made only of them.
        {"app %U --new-window", std::nullopt, args({"app", "--new-window"})},
        {"app --file=%f", std::nullopt, args({"app", "--file="})},
        {"app %i %c %k", std::nullopt, args({"app", "--icon", "app-icon", "My App", "/apps/app.desktop"})},
        {"app name=%c", std::nullopt, args({"app", "name=My App"})},
        {"app 100%% %d %D %n %N %v %m %z x", std::nullopt, args({"app", "100%", "x"})},
        {"app trailing%", std::nullopt, args({"app", "trailing%"})},
        // No file or URL code: the target comes last.
        {"app --open", web, args({"app", "--open", "https://example.com/a%20b?q=1&x=$(id)"})},
        {"app", file, args({"app", "/home/me/My Folder"})},
        // Only local files fit %f.
        {"app %f", web, std::nullopt},
        // The target never goes inside quotes (a shell script, for one).
        {R"(sh -c "app %u")", web, std::nullopt},
        {R"(sh -c 'app %f')", file, std::nullopt},
        {R"(sh -c "app %u")", std::nullopt, args({"sh", "-c", "app "})},
        // The safe way to hand a script an argument works.
        {R"(sh -c 'exec app "$1"' sh %u)", web, args({"sh", "-c", "exec app \"$1\"", "sh", "https://example.com/a%20b?q=1&x=$(id)"})},
    };
    // Note that %i expands to two arguments, "--icon" and the icon's name, while %c stays one even
    // with a space in the name.
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.exec, c.target), c.expected) << c.exec;
    }
}

// With no icon, %i leaves nothing behind, not even "--icon", which would otherwise take "--x" as
// its value.
TEST(ExecLine, LeavesOutTheIconWhenTheEntryHasNone) {
    DesktopEntry entry = entryWith(QStringLiteral("app %i --x"));
    entry.icon.clear();
    EXPECT_EQ(ExecLine::argumentsFor(entry, std::nullopt), args({"app", "--x"}));
}
