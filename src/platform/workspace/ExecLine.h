#pragma once

// The command line of a desktop entry's Exec key, split into arguments and
// expanded into an argument vector for QProcess. No shell ever sees it.
//
// Splitting: arguments are separated by blanks; double quotes group, and
// inside them "\"", "\`", "\$" and "\\" stand for the character; single quotes
// group with no escapes; outside quotes a backslash takes the next character
// as it is. An unterminated quote makes the line malformed.
//
// Field codes: %f/%F take the target as a local path (only a file URL can be
// one), %u/%U as a URL, %i becomes "--icon <Icon>", %c the Name, %k the entry's
// file, %% a "%"; the deprecated %d %D %n %N %v %m and unknown codes vanish. A
// code that stands alone as an argument and expands to nothing removes the
// argument. The target is only placed outside quotes: a line that would put
// it inside a quoted argument (as in `sh -c "app %u"`, where it would become
// part of a script) is refused. A line without a file or URL code gets the
// target appended as its last argument.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace quillet::workspace {

struct DesktopEntry;

class ExecLine {
public:
    // One stretch of an argument's text, and whether it stood in quotes.
    struct Piece {
        QString text;
        bool quoted = false;
        bool operator==(const Piece&) const = default;
    };
    using Argument = QList<Piece>;

    // nullopt when the line is malformed or holds no argument.
    static std::optional<ExecLine> parse(const QString& exec);

    const QList<Argument>& arguments() const { return arguments_; }

    // The program and its arguments for `entry` (whose Name, Icon and file
    // fill %c, %i and %k) with `target` in place of its file or URL code.
    // nullopt when the line cannot take the target: a non-file URL where only
    // files are accepted, or the target inside quotes.
    std::optional<QStringList> expand(const DesktopEntry& entry, const std::optional<QUrl>& target) const;

    // parse() then expand() on entry.exec.
    static std::optional<QStringList> argumentsFor(const DesktopEntry& entry, const std::optional<QUrl>& target);

private:
    QList<Argument> arguments_;
};

}  // namespace quillet::workspace
