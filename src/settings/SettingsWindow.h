#pragma once

// The program's settings window: "Settings", 700 wide, 600 high at first and
// never lower than 460, showing the settings view (SettingsView.qml) over
// the settings model, the about pane's model and the updates section shown
// inside the about pane.

#include "kit/settings/SettingsWindowController.h"

namespace quillet {

class AboutPaneModel;
class SettingsModel;
class MainMenu;
class UpdatesSection;

// `updates` may be null: the about pane then shows no updates section;
// `menu` may be null: the window has no menu bar.
SettingsWindowController::Options settingsWindowOptions(SettingsModel& model, AboutPaneModel& about,
                                                        UpdatesSection* updates, MainMenu* menu = nullptr);

}  // namespace quillet
