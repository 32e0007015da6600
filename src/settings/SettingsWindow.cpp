/*
 * Fills in the options from which the window controller builds the settings window, and hands the
 * view its models as initial properties.
 */
#include "settings/SettingsWindow.h"

#include <QCoreApplication>

#include "kit/onboarding/AboutPaneModel.h"
#include "settings/MainMenu.h"
#include "settings/SettingsModel.h"
#include "updates/UpdatesSection.h"

namespace quillet {

SettingsWindowController::Options settingsWindowOptions(SettingsModel& model, AboutPaneModel& about,
                                                        UpdatesSection* updates, MainMenu* menu) {
    SettingsWindowController::Options options;
    options.title = QCoreApplication::translate("SettingsWindow", "Settings");
    options.width = 700;
    options.height = 600;
    options.minimumHeight = 460;
    options.source = QUrl(QStringLiteral("qrc:/Quillet/Settings/SettingsView.qml"));
    // The keys must match the property names in SettingsView.qml. Each pointer is passed as a
    // plain QObject*, so a missing updates section or menu reaches the view as null. The options
    // do not own these objects, so they must live as long as the window uses them.
    options.initialProperties = {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
                                 {QStringLiteral("about"), QVariant::fromValue<QObject*>(&about)},
                                 {QStringLiteral("updates"), QVariant::fromValue<QObject*>(updates)},
                                 {QStringLiteral("menu"), QVariant::fromValue<QObject*>(menu)}};
    return options;
}

}  // namespace quillet
