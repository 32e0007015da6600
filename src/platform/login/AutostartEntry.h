#pragma once

// Opening the program at login through an XDG autostart entry: a desktop
// entry named "<identifier>.desktop" in an autostart folder. The user's
// folder ($XDG_CONFIG_HOME/autostart) overrides the system's
// ($XDG_CONFIG_DIRS/autostart, the first folder that has the file); the
// entry that counts starts the program unless it says Hidden=true or
// X-GNOME-Autostart-enabled=false.
//
// Turning the entry on writes our own entry into the user's folder (so it
// also overrides a system entry that is switched off); turning it off removes
// that file, or, where a system entry would then take over, writes an entry
// with Hidden=true in its place. Files are replaced atomically.

#include <QString>
#include <QStringList>
#include <optional>

namespace quillet {

class AutostartEntry {
public:
    enum class State {
        Disabled,            // no entry counts, or the one that counts is switched off
        Enabled,             // the entry that counts starts the program at login
        ExecutableMissing,   // the program's own executable is gone
    };

    struct Locations {
        QString userFolder;          // $XDG_CONFIG_HOME/autostart
        QStringList systemFolders;   // each of $XDG_CONFIG_DIRS + "/autostart", most important first
    };

    // The folders of the current environment ($XDG_CONFIG_HOME defaults to
    // ~/.config, $XDG_CONFIG_DIRS to /etc/xdg; relative entries are ignored).
    static Locations standardLocations();

    // `fileName` without folder ("com.fernhollow.Quillet.desktop");
    // `executablePath` absolute.
    AutostartEntry(QString fileName, QString displayName, QString executablePath, Locations locations);

    // The entry of the running program: file named after `identifier`,
    // the program that `loginProgram` gives for the running executable, the
    // standard folders.
    static AutostartEntry forRunningProgram(const QString& identifier, const QString& displayName);

    // What the login item starts for the program at `executablePath`. A
    // copy in the user's own install (updates::UserInstall) is started
    // through the install's `current` link, so that the login after an
    // update starts the new version; any other program by its own path.
    static QString loginProgram(const QString& executablePath);

    State state() const;

    // nullopt on success, else a sentence that says what failed.
    std::optional<QString> enable() const;
    std::optional<QString> disable() const;

    QString userFilePath() const;
    const QString& userFolder() const { return locations_.userFolder; }
    // The file that decides the state, if any.
    std::optional<QString> effectiveFilePath() const;

    // The Exec value that starts `program` with no arguments: the path in
    // double quotes with '"', '`', '$' and '\' escaped, '%' doubled, then the
    // string escapes of the format ("\\", "\n", "\t", "\r") applied.
    static QString execValue(const QString& program);

private:
    std::optional<QString> systemFilePath() const;
    std::optional<QString> write(const QString& text) const;

    QString fileName_;
    QString displayName_;
    QString executablePath_;
    Locations locations_;
};

}  // namespace quillet
