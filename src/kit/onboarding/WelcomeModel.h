#pragma once

// The welcome checklist's state. It greets the user under the hero, lists
// the program's steps one row each and, once every step is done, says so,
// bursts confetti and offers one finish button.
//
// The caller hands it the steps again whenever their state may have changed
// (`setSteps`); a step is done only when the caller says so, never because
// its action returned. `run` starts one step's action at a time; the step is
// `working` until its action finishes or it shows up done, whichever comes
// first. The action may finish after the welcome is gone (a permission
// request outliving its window): that finish then touches nothing.
//
// The opening reveal, once the view is on screen: the hero at once, the
// header 0.26 s later, the rows 0.18 s after that, and 0.68 s later the
// model is settled, from which on completed steps give feedback. The waits
// run on the program's scheduler.

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

#include "kit/FeedbackEvent.h"
#include "kit/onboarding/Hero.h"
#include "kit/onboarding/HeroArtwork.h"
#include "kit/onboarding/WelcomeStep.h"
#include "platform/app/Scheduler.h"

namespace quillet {

class Appearance;

class WelcomeModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(WelcomeModel)
    QML_UNCREATABLE("Made by the program's welcome")
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString finishedMessage READ finishedMessage NOTIFY stepsChanged)
    Q_PROPERTY(QString title READ title NOTIFY stepsChanged)
    Q_PROPERTY(QString message READ message NOTIFY stepsChanged)
    Q_PROPERTY(bool allDone READ allDone NOTIFY stepsChanged)
    Q_PROPERTY(QString currentStepId READ currentStepId NOTIFY stepsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY stepsChanged)
    Q_PROPERTY(QString finishTitle READ finishTitle CONSTANT)
    Q_PROPERTY(bool showsSkip READ showsSkip CONSTANT)
    Q_PROPERTY(QStringList actionTitles READ actionTitles NOTIFY stepsChanged)
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY settledChanged)
    Q_PROPERTY(int celebration READ celebration NOTIFY celebrationChanged)
    Q_PROPERTY(QString working READ workingText NOTIFY workingChanged)
    Q_PROPERTY(double reservedHeight READ reservedHeight NOTIFY reservedHeightChanged)
    Q_PROPERTY(quillet::HeroArtwork* hero READ hero NOTIFY heroChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    Q_PROPERTY(QColor accent READ accent CONSTANT)

public:
    static constexpr std::chrono::milliseconds kHeaderStep{260};
    static constexpr std::chrono::milliseconds kRowsStep{180};
    static constexpr std::chrono::milliseconds kSettleStep{680};
    static constexpr int kWidth = 480;

    // Extra content under the current step's row: a button at the trailing
    // edge. None for a step that has none.
    struct Accessory {
        QString title;
        std::function<void()> action;
    };
    using AccessoryFor = std::function<std::optional<Accessory>(const WelcomeStep& step)>;

    struct Inputs {
        QString appName;
        HeroIcon icon;
        QColor tint;
        HeroBackdrop backdrop;
        QString subtitle;
        QList<WelcomeStep> steps;
        QString finishedMessage;
        QString finishTitle;
        std::function<void()> onFinish;
        std::function<void()> onSkip;  // none: no "Not Now" button
        AccessoryFor accessory;        // none: nothing under the rows
    };

    struct Services {
        Scheduler& scheduler;
        Appearance* appearance = nullptr;  // may be null: the light look
        // How feedback is given; `Feedback::play` when empty.
        std::function<void(FeedbackEvent event)> feedback;
    };

    enum Role {
        NumberRole = Qt::UserRole + 1,
        StepIdRole,
        TitleRole,
        DetailRole,
        ActionTitleRole,
        SizingTitlesRole,
        TintRole,
        IsDoneRole,
        HasProgressRole,
        ProgressRole,
        IsCurrentRole,
        IsWorkingRole,
        IndicatorSymbolRole,
        IndicatorColourRole,
        IndicatorLabelRole,
        ControlRole,
        RowOpacityRole,
        AccessoryTitleRole,
    };

    WelcomeModel(Inputs inputs, Services services, QObject* parent = nullptr);
    ~WelcomeModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<WelcomeStep>& steps() const { return steps_; }
    // The steps as the caller read them now; reacts to steps that became
    // done (or undone) since the last ones.
    void setSteps(QList<WelcomeStep> steps);
    void setFinishedMessage(const QString& message);

    // The first step not done; none when every step is (or there is none).
    std::optional<int> currentStep() const;
    bool allDone() const { return !currentStep().has_value(); }
    QStringList doneIds() const;
    QString currentStepId() const;
    int currentIndex() const { return currentStep().value_or(-1); }
    QString appName() const { return appName_; }
    QString subtitle() const { return subtitle_; }
    QString finishedMessage() const { return finishedMessage_; }
    QString title() const;
    QString message() const;
    QString finishTitle() const { return finishTitle_; }
    bool showsSkip() const { return bool(onSkip_); }
    QStringList actionTitles() const;
    // The icon and tint the hero shows: a symbol icon takes the current
    // step's symbol and tint.
    HeroIcon displayIcon() const;
    QColor displayTint() const;
    HeroArtwork* hero() const { return hero_; }
    // The program's accent colour: the current step's indicator and button.
    QColor accent() const { return tint_; }
    bool darkMode() const;

    int stage() const { return stage_; }
    bool settled() const { return settled_; }
    int celebration() const { return celebration_; }
    const std::optional<QString>& working() const { return working_; }
    QString workingText() const { return working_.value_or(QString()); }
    // The least height of the rows' block: room for n rows before they show
    // (max(50, 43 n + 20 (n − 1))), and never less than it has been.
    double reservedHeight() const;
    double tallestSteps() const { return tallestSteps_; }

    // The view is on screen: the reveal starts. Later calls do nothing.
    Q_INVOKABLE void appear();
    // The rows' block was laid out at `height`.
    Q_INVOKABLE void noteStepsHeight(double height);
    // A row's button: runs that step unless a step is working.
    Q_INVOKABLE void run(int index);
    Q_INVOKABLE void triggerAccessory(int index);
    Q_INVOKABLE void finish();
    Q_INVOKABLE void skip();

signals:
    void stepsChanged();
    void stageChanged();
    void settledChanged();
    void celebrationChanged();
    void workingChanged();
    void reservedHeightChanged();
    void heroChanged();
    void darkModeChanged();

private:
    void setStage(int stage);
    void setWorking(std::optional<QString> working);
    void refreshHero();
    void play(FeedbackEvent event);

    QString appName_;
    HeroIcon icon_;
    QColor tint_;
    HeroBackdrop backdrop_;
    QString subtitle_;
    QList<WelcomeStep> steps_;
    QString finishedMessage_;
    QString finishTitle_;
    std::function<void()> onFinish_;
    std::function<void()> onSkip_;
    AccessoryFor accessory_;
    Services services_;
    QPointer<Appearance> appearance_;
    HeroArtwork* hero_ = nullptr;

    std::optional<QString> working_;
    int stage_ = 0;
    int celebration_ = 0;
    double tallestSteps_ = 0;
    bool settled_ = false;
    bool appeared_ = false;
    TimerToken wait_ = 0;
};

}  // namespace quillet
