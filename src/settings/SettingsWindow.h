#pragma once

// The program's settings window: "Settings", 700 wide, 600 high at first and
// never lower than 460, showing the settings view (SettingsView.qml) over
// the settings model and the about pane's model.

#include "kit/settings/SettingsWindowController.h"

namespace quillet {

class AboutPaneModel;
class SettingsModel;

SettingsWindowController::Options settingsWindowOptions(SettingsModel& model, AboutPaneModel& about);

}  // namespace quillet
