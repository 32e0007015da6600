#pragma once

// The update prompt built from the driver: the kit's prompt state with the
// program's name, icon, tint and backdrop, from the running version to the
// driver's offered one, and the driver's release notes, kind, phase and
// actions. It follows every change of the driver's phase, version, notes
// and kind for as long as it lives; it lives as long as its view.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "kit/FeedbackEvent.h"
#include "kit/onboarding/Hero.h"
#include "kit/onboarding/UpdatePromptState.h"

class QQuickItem;

namespace quillet {

class Appearance;
class OnboardingWindow;
class Scheduler;
class UpdateDriver;

class UpdateScreen : public QObject {
    Q_OBJECT
public:
    struct Services {
        Scheduler& scheduler;
        Appearance* appearance = nullptr;
        // The ready sound; the kit's feedback when empty.
        std::function<void(FeedbackEvent event)> feedback = {};
        // The ready announcement; none when empty.
        std::function<void(const QString& text)> announce = {};
    };

    UpdateScreen(UpdateDriver& driver, const QString& appName, const QColor& tint, const HeroBackdrop& backdrop,
                 Services services, QObject* parent = nullptr);
    ~UpdateScreen() override;

    // What the prompt is made with now.
    static UpdatePromptState::Inputs inputs(UpdateDriver& driver, const QString& appName, const QColor& tint,
                                            const HeroBackdrop& backdrop);

    UpdatePromptState* state() const { return state_; }

    // The prompt view in the onboarding window's engine, holding this
    // screen (which it deletes with itself); null when the view cannot be
    // made, and then the screen is deleted.
    QQuickItem* createView(const OnboardingWindow& window);

private:
    QPointer<UpdateDriver> driver_;
    UpdatePromptState* state_;
};

}  // namespace quillet
