#pragma once

// What the update prompt shows in each phase of an update and what its
// buttons do: the title, the line under it (a text, or the pill with the
// versions), the release notes while an update is offered or downloading,
// and the row of buttons. The update module hands it new values as its own
// state changes (a phase, a download fraction, notes that arrive late); the
// prompt keeps its two counters: how far its opening has come (the icon at
// once, the title 0.2 s later) and how many sections of notes it has
// revealed (one every 0.09 s, the first 0.4 s after the prompt opened, or
// at once when the title is already there). Reaching `ready` straight from
// `downloading` plays the success sound and announces it, once.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

#include "kit/FeedbackEvent.h"
#include "kit/onboarding/Changelog.h"
#include "kit/onboarding/Hero.h"
#include "kit/onboarding/HeroArtwork.h"
#include "kit/onboarding/ReleaseNotesModel.h"
#include "kit/onboarding/VersionPillModel.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class Appearance;

class UpdatePromptState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdatePromptState)
    QML_UNCREATABLE("Made by the update module")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool showsSubtitle READ showsSubtitle NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(quillet::VersionPillModel* pill READ pill NOTIFY changed)
    Q_PROPERTY(bool showsNotes READ showsNotes NOTIFY changed)
    Q_PROPERTY(quillet::ReleaseNotesModel* notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(double height READ height NOTIFY changed)
    Q_PROPERTY(bool ready READ isReady NOTIFY changed)
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(int revealed READ revealed NOTIFY revealedChanged)
    Q_PROPERTY(quillet::HeroArtwork* hero READ hero CONSTANT)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    // The footer, left to right.
    Q_PROPERTY(bool hasSkip READ hasSkip NOTIFY changed)
    Q_PROPERTY(bool skipUsable READ skipUsable NOTIFY changed)
    Q_PROPERTY(bool hasSpinner READ hasSpinner NOTIFY changed)
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(bool secondaryEnabled READ secondaryEnabled NOTIFY changed)
    Q_PROPERTY(bool hasOk READ hasOk NOTIFY changed)
    Q_PROPERTY(bool hasPrimary READ hasPrimary NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool primaryDrawsText READ primaryDrawsText NOTIFY changed)
    // "none", "bar" or "spinner".
    Q_PROPERTY(QString primaryOverlay READ primaryOverlay NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool primaryTakesClicks READ primaryTakesClicks NOTIFY changed)
    Q_PROPERTY(QString primaryAccessibleName READ primaryAccessibleName NOTIFY changed)
    Q_PROPERTY(QString primaryAccessibleValue READ primaryAccessibleValue NOTIFY changed)
    Q_PROPERTY(bool primaryIsButton READ primaryIsButton NOTIFY changed)

public:
    static constexpr double kWidth = 460;
    static constexpr double kShortHeight = 330;
    static constexpr double kTallHeight = 640;
    static constexpr std::chrono::milliseconds kTitleStep{200};
    static constexpr std::chrono::milliseconds kNotesWait{400};
    static constexpr std::chrono::milliseconds kSectionStep{90};

    struct Phase {
        enum class Kind { downloading, failed, checking, available, ready, installing, upToDate };
        Kind kind = Kind::checking;
        std::optional<double> fraction;  // downloading
        QString message;                 // failed

        static Phase downloading(std::optional<double> fraction) { return {Kind::downloading, fraction, {}}; }
        static Phase failed(QString message) { return {Kind::failed, std::nullopt, std::move(message)}; }
        static Phase of(Kind kind) { return {kind, std::nullopt, {}}; }
        // Same case and payload; a fraction that is not a number equals nothing.
        bool operator==(const Phase& other) const;
    };

    struct Kind {
        bool isImportant = false;
        bool isInformationOnly = false;
        bool operator==(const Kind&) const = default;
    };

    struct Actions {
        std::function<void()> install, skip, later, restart, cancel, dismiss, learnMore;
    };

    struct Inputs {
        QString appName;
        HeroIcon icon;
        QColor tint;
        HeroBackdrop backdrop;
        QString from;
        QString to;
        QList<Changelog::Release> releases;
        Kind kind;
        Phase phase;
        Actions actions;
    };

    struct Services {
        Scheduler& scheduler;
        Appearance* appearance = nullptr;
        // The ready sound; `Feedback::play` when empty.
        std::function<void(FeedbackEvent event)> feedback;
        // The ready announcement; nothing is announced when empty.
        std::function<void(const QString& text)> announce;
    };

    UpdatePromptState(Inputs inputs, Services services, QObject* parent = nullptr);
    ~UpdatePromptState() override;

    // New values from the update module; the counters stay.
    void setPhase(Phase phase);
    void setKind(Kind kind);
    void setReleases(const QList<Changelog::Release>& releases);
    void setTo(const QString& to);
    const Phase& phase() const { return phase_; }

    QString title() const;
    bool showsSubtitle() const;
    QString subtitle() const;
    VersionPillModel* pill() const { return pill_; }
    bool showsNotes() const;
    ReleaseNotesModel* notes() const { return notes_; }
    int sectionCount() const;
    double height() const { return showsNotes() ? kTallHeight : kShortHeight; }
    bool isReady() const { return phase_.kind == Phase::Kind::ready; }
    int stage() const { return stage_; }
    int revealed() const { return revealed_; }
    HeroArtwork* hero() const { return hero_; }
    bool darkMode() const;

    bool hasSkip() const;
    bool skipUsable() const;
    bool hasSpinner() const { return phase_.kind == Phase::Kind::checking; }
    QString secondaryTitle() const;
    bool secondaryEnabled() const { return phase_.kind != Phase::Kind::installing; }
    bool hasOk() const;
    bool hasPrimary() const;
    QString primaryTitle() const;
    bool primaryDrawsText() const;
    QString primaryOverlay() const;
    double fraction() const { return phase_.fraction.value_or(0); }
    bool primaryTakesClicks() const { return primaryDrawsText(); }
    QString primaryAccessibleName() const;
    QString primaryAccessibleValue() const;
    bool primaryIsButton() const { return primaryDrawsText(); }

    // The prompt is on screen: the opening and the notes reveal start.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void pressSkip();
    Q_INVOKABLE void pressSecondary();
    Q_INVOKABLE void pressOk();
    Q_INVOKABLE void pressPrimary();
    // Escape and Return.
    Q_INVOKABLE void cancelKey();
    Q_INVOKABLE void defaultKey();

signals:
    void changed();
    void notesChanged();
    void stageChanged();
    void revealedChanged();
    void darkModeChanged();

private:
    void rebuildPill();
    void startReveal();
    void revealNext();
    static void call(const std::function<void()>& fn) {
        if (fn) fn();
    }

    QString appName_;
    QString from_;
    QString to_;
    QList<Changelog::Release> releases_;
    Kind kind_;
    Phase phase_;
    Actions actions_;
    Services services_;
    HeroArtwork* hero_;
    ReleaseNotesModel* notes_ = nullptr;
    VersionPillModel* pill_ = nullptr;
    std::optional<QString> pillLabel_;
    int stage_ = 0;
    int revealed_ = 0;
    bool appeared_ = false;
    TimerToken openingWait_ = 0;
    TimerToken revealWait_ = 0;
};

}  // namespace quillet
