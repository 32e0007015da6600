/*
 * Turns an Exec string into an argument list in two steps. parse() splits it into arguments made
 * of quoted and unquoted pieces, then expand() replaces the field codes piece by piece. Splitting
 * comes first, so blanks or quotes inside a target, name or path can never create further
 * arguments. An Expansion object carries the placement and failure flags across all arguments of
 * one line.
 */
#include "platform/workspace/ExecLine.h"

#include "platform/workspace/DesktopEntry.h"

namespace quillet::workspace {
namespace {

// Newlines and tabs can occur here because the key file's string escapes are undone before the
// line is parsed.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

bool isFileCode(QChar c) { return c == QLatin1Char('f') || c == QLatin1Char('F'); }
bool isUrlCode(QChar c) { return c == QLatin1Char('u') || c == QLatin1Char('U'); }

// What the target becomes for a file or URL code: a local path for %f/%F
// (nullopt when the target is no local file), the encoded URL for %u/%U.
std::optional<QString> targetText(QChar code, const QUrl& target) {
    if (isFileCode(code)) {
        if (!target.isLocalFile()) return std::nullopt;
        return target.toLocalFile();
    }
    return target.toString(QUrl::FullyEncoded);
}

// Expansion state shared by the arguments of one line.
struct Expansion {
    // Both members are references, so an Expansion must not outlive the entry and target it was
    // made from.
    const DesktopEntry& entry;
    const std::optional<QUrl>& target;
    bool targetPlaced = false;
    bool failed = false;

    // Text for a code inside an argument (never more than one argument).
    QString inlineCode(QChar code, bool quoted) {
        if (isFileCode(code) || isUrlCode(code)) {
            if (!target) return {};
            // Without a target the quoted code has already vanished above, so the same line can
            // still start the application alone.
            if (quoted) {
                failed = true;
                return {};
            }
            targetPlaced = true;
            const auto text = targetText(code, *target);
            if (!text) failed = true;
            return text.value_or(QString());
        }
        switch (code.unicode()) {
            case '%': return QStringLiteral("%");
            case 'c': return entry.name;
            case 'k': return entry.filePath;
            default: return {};  // %i inside text, deprecated and unknown codes
        }
    }

    // Arguments for a code that is a whole argument by itself.
    QStringList wholeCode(QChar code) {
        // %i is the one code that yields two arguments, which is why it is handled here and not in
        // inlineCode().
        if (code == QLatin1Char('i')) {
            if (entry.icon.isEmpty()) return {};
            return {QStringLiteral("--icon"), entry.icon};
        }
        const QString text = inlineCode(code, false);
        // Dropping the argument keeps `viewer %f` without a target as [viewer], not [viewer, ""].
        if (text.isEmpty()) return {};
        return {text};
    }

    QString expandPiece(const ExecLine::Piece& piece) {
        QString out;
        const QString& t = piece.text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            // A "%" at the end of a piece has no code letter after it and stays as text; a code
            // never spans two pieces.
            if (t[i] == QLatin1Char('%') && i + 1 < t.size()) {
                out += inlineCode(t[++i], piece.quoted);
            } else {
                out += t[i];
            }
        }
        return out;
    }
};

}  // namespace

// Collects characters in `text`, closes them into a piece whenever the quoting changes, and closes
// the argument at a blank. For example, `app --t="a b"c` gives [app] and [--t=, a b (quoted), c],
// which expand() joins to "--t=a bc".
std::optional<ExecLine> ExecLine::parse(const QString& exec) {
    ExecLine line;
    Argument current;
    bool inArgument = false;
    QString text;
    auto flushPiece = [&](bool quoted) {
        // An empty quoted piece is kept, so `""` remains an argument of its own; empty unquoted
        // text is just the gap between quotes.
        if (!text.isEmpty() || quoted) current.append(Piece{text, quoted});
        text.clear();
    };
    auto flushArgument = [&] {
        flushPiece(false);
        // The flag keeps runs of blanks from adding empty arguments.
        if (inArgument) line.arguments_.append(current);
        current.clear();
        inArgument = false;
    };

    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (isBlank(c)) {
            flushArgument();
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            flushPiece(false);
            const bool doubleQuoted = c == QLatin1Char('"');
            bool closed = false;
            for (++i; i < exec.size(); ++i) {
                const QChar q = exec[i];
                if (q == c) {
                    closed = true;
                    break;
                }
                // Before any other character the backslash stays in the text: "a\b" keeps both.
                if (doubleQuoted && q == QLatin1Char('\\') && i + 1 < exec.size() &&
                    QStringView(u"\"`$\\").contains(exec[i + 1])) {
                    text += exec[++i];
                    continue;
                }
                text += q;
            }
            if (!closed) return std::nullopt;
            flushPiece(true);
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            text += exec[++i];
            continue;
        }
        text += c;
    }
    // The last argument has no blank after it to close it.
    flushArgument();
    if (line.arguments_.isEmpty()) return std::nullopt;
    return line;
}

std::optional<QStringList> ExecLine::expand(const DesktopEntry& entry, const std::optional<QUrl>& target) const {
    Expansion expansion{entry, target};
    QStringList out;
    for (const Argument& argument : arguments_) {
        // Only an unquoted two-character piece counts as a lone code. `%f` may disappear entirely,
        // while `--file=%f` without a target still leaves "--file=".
        const bool singleCode = argument.size() == 1 && !argument.front().quoted &&
                                argument.front().text.size() == 2 &&
                                argument.front().text[0] == QLatin1Char('%');
        if (singleCode) {
            out += expansion.wholeCode(argument.front().text[1]);
        } else {
            QString text;
            for (const Piece& piece : argument) text += expansion.expandPiece(piece);
            out += text;
        }
        // One refused code rejects the whole line, so no partly expanded command is returned.
        if (expansion.failed) return std::nullopt;
    }
    // With no code to take it, the target goes last: `viewer` with the file /tmp/a b.pdf gives
    // [viewer, /tmp/a b.pdf].
    if (target && !expansion.targetPlaced) {
        out += target->isLocalFile() ? target->toLocalFile() : target->toString(QUrl::FullyEncoded);
    }
    // Ensures the caller a non-empty first element to use as the program.
    if (out.isEmpty() || out.front().isEmpty()) return std::nullopt;
    return out;
}

std::optional<QStringList> ExecLine::argumentsFor(const DesktopEntry& entry, const std::optional<QUrl>& target) {
    const auto line = parse(entry.exec);
    if (!line) return std::nullopt;
    return line->expand(entry, target);
}

}  // namespace quillet::workspace
