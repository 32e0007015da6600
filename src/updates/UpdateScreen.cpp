/*
 * Builds the update prompt's state from the driver and keeps the two in step. The constructor
 * hands the state a full set of values from inputs(), and from then on each change signal of the
 * driver copies one value across. The user's choices go the other way, through the actions given
 * once in that first set. createView() puts the state into a QML view and hands the screen's life
 * over to it.
 */
#include "updates/UpdateScreen.h"

#include <QQuickItem>

#include "kit/onboarding/OnboardingWindow.h"
#include "kit/onboarding/WhatsNewLaunch.h"
#include "updates/UpdateDriver.h"

namespace quillet {

UpdatePromptState::Inputs UpdateScreen::inputs(UpdateDriver& driver, const QString& appName, const QColor& tint,
                                               const HeroBackdrop& backdrop) {
    return UpdatePromptState::Inputs{appName,           HeroIcon::appIcon(), tint,           backdrop,
                                     WhatsNewLaunch::currentVersion(),      driver.version(), driver.releases(),
                                     driver.kind(),     driver.phase(),      driver.actions()};
}

UpdateScreen::UpdateScreen(UpdateDriver& driver, const QString& appName, const QColor& tint,
                           const HeroBackdrop& backdrop, Services services, QObject* parent)
    : QObject(parent),
      driver_(&driver),
      state_(new UpdatePromptState(inputs(driver, appName, tint, backdrop),
                                   UpdatePromptState::Services{services.scheduler, services.appearance,
                                                               std::move(services.feedback),
                                                               std::move(services.announce)},
                                   this)) {
    // The offered version comes first, so that a new phase's title names it.
    connect(&driver, &UpdateDriver::versionChanged, state_, [this] { state_->setTo(driver_->version()); });
    // The state is the context of each connection, so Qt drops them when it is destroyed.
    connect(&driver, &UpdateDriver::kindChanged, state_, [this] { state_->setKind(driver_->kind()); });
    connect(&driver, &UpdateDriver::releasesChanged, state_, [this] { state_->setReleases(driver_->releases()); });
    connect(&driver, &UpdateDriver::phaseChanged, state_, [this] { state_->setPhase(driver_->phase()); });
}

UpdateScreen::~UpdateScreen() = default;

QQuickItem* UpdateScreen::createView(const OnboardingWindow& window) {
    QQuickItem* item = window.createItem(QUrl(QStringLiteral("qrc:/Quillet/Onboarding/UpdatePromptView.qml")),
                                         {{QStringLiteral("model"), QVariant::fromValue<QObject*>(state_)}});
    // Without a view nothing would own the screen, so it ends itself here; the caller must not
    // touch it after a null result.
    if (!item) {
        delete this;
        return nullptr;
    }
    // The item owns the screen from here on, and the screen owns the state.
    setParent(item);
    return item;
}

}  // namespace quillet
