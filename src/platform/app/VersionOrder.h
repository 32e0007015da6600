#pragma once

// The order of version texts that everything about releases uses: the
// release notes, the launch bookkeeping and the update engine, which
// compares the feed's versions with the running one and the system's
// Debian version with what a release needs.

#include <QList>
#include <QString>
#include <optional>

namespace quillet {

// A version text read for the order: its numeric components and its
// pre-release text, when it has one.
struct ParsedVersion {
    QList<qint64> components;
    std::optional<QString> preRelease;
    bool operator==(const ParsedVersion&) const = default;
};

// Blanks around the text are ignored. The numeric components are the pieces
// between full stops up to the first "-" or "+" (empty pieces are dropped),
// each read as the value of its leading ASCII digits (0 without any, or when
// they do not fit 64 bits). After a "-" comes the pre-release, up to a "+";
// after the "+" is build metadata, which is ignored.
ParsedVersion parseVersion(const QString& version);

// -1 when `a` is older than `b`, 0 when they are the same version, 1 when
// newer. Numeric components first (missing ones count 0), then a
// pre-release before its release, and two pre-releases text by text with
// runs of digits compared by their value.
int compareVersions(const QString& a, const QString& b);

}  // namespace quillet
