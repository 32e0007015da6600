/*
 * Builds a DesktopEntry from the main group of a parsed key file and decides whether it can be
 * launched. Loading does not filter: hidden entries and other types are returned too, and
 * isLaunchable() judges them afterwards.
 */
#include "platform/workspace/DesktopEntry.h"

#include <QStandardPaths>

#include "platform/workspace/KeyFile.h"

namespace quillet::workspace {
namespace {

const QString kGroup = QStringLiteral("Desktop Entry");

}  // namespace

// An unreadable file parses as an empty KeyFile, which has no group and so ends as nullopt.
std::optional<DesktopEntry> DesktopEntry::load(const QString& filePath, const QString& id) {
    return fromKeyFile(KeyFile::load(filePath), filePath, id);
}

std::optional<DesktopEntry> DesktopEntry::fromKeyFile(const KeyFile& file, const QString& filePath,
                                                      const QString& id) {
    if (!file.hasGroup(kGroup)) return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    entry.filePath = filePath;
    // A missing key and an empty one both end as an empty string, so later checks need only
    // isEmpty().
    entry.name = file.string(kGroup, QStringLiteral("Name")).value_or(QString());
    entry.exec = file.string(kGroup, QStringLiteral("Exec")).value_or(QString());
    entry.tryExec = file.string(kGroup, QStringLiteral("TryExec")).value_or(QString());
    entry.icon = file.string(kGroup, QStringLiteral("Icon")).value_or(QString());
    entry.workingDirectory = file.string(kGroup, QStringLiteral("Path")).value_or(QString());
    entry.mimeTypes = file.list(kGroup, QStringLiteral("MimeType"));
    entry.hidden = file.boolean(kGroup, QStringLiteral("Hidden"));
    entry.terminal = file.boolean(kGroup, QStringLiteral("Terminal"));
    entry.isApplication = file.value(kGroup, QStringLiteral("Type")) == QStringLiteral("Application");
    return entry;
}

// The field tests come first because the TryExec search touches the file system. That search runs
// on every call, so the answer can change while the entry stays the same.
bool DesktopEntry::isLaunchable() const {
    if (!isApplication || hidden || exec.trimmed().isEmpty()) return false;
    if (tryExec.isEmpty()) return true;
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

}  // namespace quillet::workspace
