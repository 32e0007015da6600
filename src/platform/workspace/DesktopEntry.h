#pragma once

// One application desktop entry (a ".desktop" file) as far as launching needs
// it. `id` is the desktop-file id: the path below an "applications" folder
// with "/" turned into "-" ("vendor/app.desktop" → "vendor-app.desktop").

#include <QString>
#include <QStringList>
#include <optional>

namespace quillet::workspace {

class KeyFile;

struct DesktopEntry {
    QString id;
    QString filePath;
    QString name;              // untranslated Name
    QString exec;              // Exec with the string escapes undone
    QString tryExec;
    QString icon;
    QString workingDirectory;  // Path
    QStringList mimeTypes;
    bool hidden = false;       // Hidden=true: the entry counts as deleted
    bool terminal = false;
    bool isApplication = false;  // Type=Application

    bool operator==(const DesktopEntry&) const = default;

    // The "[Desktop Entry]" group of the file, or nullopt when the file has
    // none or cannot be read.
    static std::optional<DesktopEntry> load(const QString& filePath, const QString& id);
    static std::optional<DesktopEntry> fromKeyFile(const KeyFile& file, const QString& filePath,
                                                   const QString& id);

    // An application that is installed and can be launched: Type=Application,
    // not Hidden, an Exec line, and a TryExec (when given) found on PATH.
    bool isLaunchable() const;
};

}  // namespace quillet::workspace
