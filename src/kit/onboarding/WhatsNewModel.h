#pragma once

// The what's-new screen's state: the hero, the title "What’s New in …" with
// the version pill, the notes of the new releases by kind, and the staged
// reveal that brings them in one after another once the view is on screen:
// the icon at once, the title and pill 0.2 s later, the first section of
// notes 0.2 s after that and each further one 0.09 s after the one before.
// The waits run on the program's scheduler.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>

#include "kit/onboarding/Changelog.h"
#include "kit/onboarding/Hero.h"
#include "kit/onboarding/HeroArtwork.h"
#include "kit/onboarding/ReleaseNotesModel.h"
#include "kit/onboarding/VersionPillModel.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class Appearance;

class WhatsNewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WhatsNewModel)
    QML_UNCREATABLE("Made by the onboarding window")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(int lastStage READ lastStage CONSTANT)
    Q_PROPERTY(quillet::ReleaseNotesModel* notes READ notes CONSTANT)
    Q_PROPERTY(quillet::VersionPillModel* pill READ pill CONSTANT)
    Q_PROPERTY(quillet::HeroArtwork* hero READ hero CONSTANT)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)

public:
    // The view's size, to which the onboarding window frames it.
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 640;
    static constexpr std::chrono::milliseconds kHeaderStep{200};
    static constexpr std::chrono::milliseconds kSectionStep{90};

    struct Inputs {
        QString appName;
        HeroIcon icon;
        QColor tint;
        HeroBackdrop backdrop;
        QString from;
        QString to;
        QList<Changelog::Release> releases;
    };

    // `appearance` (may be null: light) gives the dark look.
    WhatsNewModel(Inputs inputs, Scheduler& scheduler, Appearance* appearance = nullptr, QObject* parent = nullptr);
    ~WhatsNewModel() override;

    QString title() const { return QStringLiteral("What’s New in ") + appName_; }
    // 0 before the view is on screen; 1 the icon; 2 the title and pill;
    // 2 + n the first n sections of notes.
    int stage() const { return stage_; }
    int lastStage() const { return notes_->count() + 2; }
    ReleaseNotesModel* notes() const { return notes_; }
    VersionPillModel* pill() const { return pill_; }
    HeroArtwork* hero() const { return hero_; }
    bool darkMode() const;

    // The view came on screen: the reveal starts. Later calls do nothing.
    Q_INVOKABLE void appear();
    // "Continue" was pressed (or Return).
    Q_INVOKABLE void continueTapped() { emit continued(); }

signals:
    void stageChanged();
    void darkModeChanged();
    void continued();

private:
    void advance();

    QString appName_;
    Scheduler& scheduler_;
    QPointer<Appearance> appearance_;
    ReleaseNotesModel* notes_;
    VersionPillModel* pill_;
    HeroArtwork* hero_;
    int stage_ = 0;
    bool appeared_ = false;
    TimerToken wait_ = 0;
};

}  // namespace quillet
