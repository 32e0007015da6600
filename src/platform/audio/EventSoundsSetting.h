#pragma once

// The desktop's own switch for event and interface sounds (GNOME's
// org.gnome.desktop.sound event-sounds). Where the desktop has no such
// setting the answer is "unknown", which the sound player treats as on.

#include <QString>
#include <optional>

namespace quillet {

class EventSoundsSetting {
public:
    virtual ~EventSoundsSetting() = default;

    // The current value, or nullopt where the desktop has no such setting.
    // Called on the sound player's thread before every play and preload.
    virtual std::optional<bool> eventSoundsEnabled() = 0;
};

// Reads the setting through the desktop settings portal
// (org.freedesktop.portal.Settings) and, where no portal answers for it,
// through `gsettings get org.gnome.desktop.sound event-sounds`. Blocks for at
// most about a second; meant for the sound player's thread.
class DesktopEventSounds final : public EventSoundsSetting {
public:
    std::optional<bool> eventSoundsEnabled() override;

    // "true\n" → true, "false\n" → false, anything else → nullopt (the text
    // that `gsettings get` prints for a boolean key).
    static std::optional<bool> parseGsettingsBoolean(const QString& output);

private:
    std::optional<bool> readPortal();
    std::optional<bool> readGsettings();

    // Set once gsettings turned out to be missing or to lack the key, so
    // that no process is started for every sound after that.
    bool gsettingsUnusable_ = false;
};

}  // namespace quillet
