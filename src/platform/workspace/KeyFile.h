#pragma once

// A reader of the freedesktop key-file format shared by desktop entries and
// mimeapps.list: "[Group]" headers, "Key=Value" lines, "#" comments. Values
// are kept as written; `unescapeString` and `splitList` apply the format's
// escapes ("\s", "\n", "\t", "\r", "\\" and, in lists, "\;").

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace quillet::workspace {

class KeyFile {
public:
    // An empty key file when the file cannot be read.
    static KeyFile load(const QString& filePath);
    static KeyFile parse(const QString& text);

    bool isEmpty() const { return groups_.isEmpty(); }
    bool hasGroup(const QString& group) const { return groups_.contains(group); }
    // The raw value; the first occurrence wins when a key repeats in a group.
    std::optional<QString> value(const QString& group, const QString& key) const;
    // Keys of a group in file order.
    QStringList keys(const QString& group) const;

    // The value with the string escapes undone.
    std::optional<QString> string(const QString& group, const QString& key) const;
    // A ";"-separated list, empty items dropped.
    QStringList list(const QString& group, const QString& key) const;
    // "true" is true; anything else (or absent) is false.
    bool boolean(const QString& group, const QString& key) const;

    static QString unescapeString(const QString& raw);
    static QStringList splitList(const QString& raw);

private:
    QHash<QString, QList<std::pair<QString, QString>>> groups_;
};

}  // namespace quillet::workspace
