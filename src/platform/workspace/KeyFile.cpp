/*
 * Parses key-file text into groups of raw key and value pairs, and decodes values only when they
 * are asked for. value() returns the raw text; string() and list() build on it and undo the
 * escapes, each by its own rules. Keeping values raw until then lets list() tell a separating ";"
 * from an escaped one.
 */
#include "platform/workspace/KeyFile.h"

#include <QFile>

namespace quillet::workspace {
namespace {

// Undoes the string escapes; with `inList`, "\;" becomes ";" too. Unknown
// escapes are kept as written.
QString unescape(QStringView raw, bool inList) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const QChar n = raw[++i];
        switch (n.unicode()) {
            case 's': out += QLatin1Char(' '); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case ';':
                if (inList) {
                    out += QLatin1Char(';');
                } else {
                    // Outside lists "\;" is no escape, so both characters stay.
                    out += QLatin1Char('\\');
                    out += n;
                }
                break;
            default:
                out += QLatin1Char('\\');
                out += n;
        }
    }
    return out;
}

}  // namespace

KeyFile KeyFile::load(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parse(QString::fromUtf8(file.readAll()));
}

KeyFile KeyFile::parse(const QString& text) {
    KeyFile result;
    QString group;
    bool inGroup = false;
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        // Trimming also removes the "\r" of CRLF line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).toString();
            inGroup = true;
            // Creates the group even when no keys follow, so hasGroup() finds it. A repeated
            // header adds to the existing group.
            result.groups_[group];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines before the first header, lines without "=" and lines with an empty key. Only
        // the first "=" splits, so `Exec=app --x=1` keeps "app --x=1" as its value.
        if (!inGroup || eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toString();
        const QString value = line.mid(eq + 1).trimmed().toString();
        result.groups_[group].append({key, value});
    }
    return result;
}

std::optional<QString> KeyFile::value(const QString& group, const QString& key) const {
    const auto it = groups_.constFind(group);
    if (it == groups_.constEnd()) return std::nullopt;
    // The key must match exactly, so "Name[de]" is never returned for "Name".
    for (const auto& [k, v] : *it) {
        if (k == key) return v;
    }
    return std::nullopt;
}

QStringList KeyFile::keys(const QString& group) const {
    QStringList out;
    const auto it = groups_.constFind(group);
    if (it == groups_.constEnd()) return out;
    for (const auto& entry : *it) {
        // Lists a repeated key once, at its first position, which is also the occurrence value()
        // returns.
        if (!out.contains(entry.first)) out.append(entry.first);
    }
    return out;
}

std::optional<QString> KeyFile::string(const QString& group, const QString& key) const {
    const auto raw = value(group, key);
    if (!raw) return std::nullopt;
    return unescapeString(*raw);
}

QStringList KeyFile::list(const QString& group, const QString& key) const {
    const auto raw = value(group, key);
    return raw ? splitList(*raw) : QStringList{};
}

bool KeyFile::boolean(const QString& group, const QString& key) const {
    // The comparison is exact: "True" and "1" count as false.
    return value(group, key) == QStringLiteral("true");
}

QString KeyFile::unescapeString(const QString& raw) { return unescape(raw, false); }

QStringList KeyFile::splitList(const QString& raw) {
    QStringList items;
    qsizetype start = 0;
    // Runs one step past the end so that a last item without a closing ";" is stored too. For
    // `a;b\;c;` the items are "a" and "b;c", and the empty rest after the final ";" is dropped.
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        if (i + 1 < raw.size() && raw[i] == QLatin1Char('\\')) {
            ++i;  // the escaped character never ends an item
            continue;
        }
        if (i == raw.size() || raw[i] == QLatin1Char(';')) {
            // Unescaping waits until the item is cut out; done earlier, "\;" would look like a
            // separator.
            const QString item = unescape(QStringView(raw).mid(start, i - start), true).trimmed();
            if (!item.isEmpty()) items.append(item);
            start = i + 1;
        }
    }
    return items;
}

}  // namespace quillet::workspace
