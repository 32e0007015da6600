/*
 * Turns a list of checklist steps into rows for a view, together with a hero, texts and a timed
 * reveal that all follow from the same list. Nearly everything is computed on demand from steps_:
 * the first step not done is the current one, and with no such step the list counts as finished.
 * Fresh state enters through setSteps, which tells the view, rebuilds the hero if needed and then
 * reacts to newly done steps. A running step is remembered by its id in working_, so it survives a
 * replaced list. appear() drives the reveal through one chained timer whose token is in wait_.
 */
#include "kit/onboarding/WelcomeModel.h"

#include <algorithm>

#include "kit/Feedback.h"
#include "kit/onboarding/WelcomeStepRow.h"
#include "platform/appearance/Appearance.h"

namespace quillet {
namespace {

// The height of one row and the space between rows, before they are shown.
constexpr double kRowHeight = 43;
constexpr double kRowSpacing = 20;
// The floor matters for zero or one row: a single row would give only 43.
constexpr double kLeastHeight = 50;

// The backdrop is not compared because refreshHero passes the same backdrop_ each time; only the
// icon and tint follow the current step.
bool sameArtwork(const HeroArtwork& artwork, const HeroIcon& icon, const QColor& tint) {
    return artwork.icon().kind == icon.kind && artwork.icon().symbol == icon.symbol && artwork.tint() == tint;
}

}  // namespace

// The services parameter has been moved from by the time appearance_ is set, so appearance_ reads
// the member services_, which must stay declared before it.
WelcomeModel::WelcomeModel(Inputs inputs, Services services, QObject* parent)
    : QAbstractListModel(parent),
      appName_(std::move(inputs.appName)),
      icon_(std::move(inputs.icon)),
      tint_(inputs.tint),
      backdrop_(std::move(inputs.backdrop)),
      subtitle_(std::move(inputs.subtitle)),
      steps_(std::move(inputs.steps)),
      finishedMessage_(std::move(inputs.finishedMessage)),
      finishTitle_(std::move(inputs.finishTitle)),
      onFinish_(std::move(inputs.onFinish)),
      onSkip_(std::move(inputs.onSkip)),
      accessory_(std::move(inputs.accessory)),
      services_(std::move(services)),
      appearance_(services_.appearance) {
    // Made in the body because displayIcon and displayTint read steps_, icon_ and tint_, which
    // must be filled first.
    hero_ = new HeroArtwork(displayIcon(), displayTint(), backdrop_, this);
    if (appearance_) connect(appearance_, &Appearance::darkModeChanged, this, &WelcomeModel::darkModeChanged);
}

// The reveal's callbacks capture a bare `this`, so a pending one must not fire after destruction.
// One token is enough, since each wait starts only when the one before has fired.
WelcomeModel::~WelcomeModel() { services_.scheduler.cancel(wait_); }

int WelcomeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(steps_.size()); }

QHash<int, QByteArray> WelcomeModel::roleNames() const {
    return {{NumberRole, "number"},
            {StepIdRole, "stepId"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {ActionTitleRole, "actionTitle"},
            {SizingTitlesRole, "sizingTitles"},
            {TintRole, "tint"},
            {IsDoneRole, "isDone"},
            {HasProgressRole, "hasProgress"},
            {ProgressRole, "progress"},
            {IsCurrentRole, "isCurrent"},
            {IsWorkingRole, "isWorking"},
            {IndicatorSymbolRole, "indicatorSymbol"},
            {IndicatorColourRole, "indicatorColour"},
            {IndicatorLabelRole, "indicatorLabel"},
            {ControlRole, "control"},
            {RowOpacityRole, "rowOpacity"},
            {AccessoryTitleRole, "accessoryTitle"}};
}

QVariant WelcomeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= steps_.size()) return {};
    const int row = index.row();
    const WelcomeStep& step = steps_[row];
    const bool isCurrent = currentStep() == row;
    // The done check hides the spinner even while working_ still names the step: setSteps
    // announces the new rows before it clears working_.
    const bool isWorking = working_ == step.id && !step.isDone;
    switch (role) {
    case NumberRole: return row + 1;
    case StepIdRole: return step.id;
    case TitleRole: return step.title;
    case DetailRole: return step.detail;
    case ActionTitleRole: return step.actionTitle;
    case SizingTitlesRole: return WelcomeStepRow::sizingTitles(actionTitles(), step.actionTitle);
    case TintRole: return step.tint;
    case IsDoneRole: return step.isDone;
    case HasProgressRole: return step.progress.has_value();
    case ProgressRole: return step.progress.value_or(0);
    case IsCurrentRole: return isCurrent;
    case IsWorkingRole: return isWorking;
    case IndicatorSymbolRole: return WelcomeStepRow::indicator(row + 1, step.isDone, isCurrent).symbol;
    case IndicatorColourRole:
        return WelcomeStepRow::rawValue(WelcomeStepRow::indicator(row + 1, step.isDone, isCurrent).colour);
    case IndicatorLabelRole: return WelcomeStepRow::indicator(row + 1, step.isDone, isCurrent).accessibleLabel;
    case ControlRole: return WelcomeStepRow::rawValue(WelcomeStepRow::control(step, isCurrent, isWorking));
    case RowOpacityRole: return WelcomeStepRow::opacity(step.isDone, isCurrent);
    case AccessoryTitleRole: {
        // The accessory function is asked only for the current row, and again at each read, so its
        // title can follow the step's state.
        if (!isCurrent || !accessory_) return QString();
        const std::optional<Accessory> accessory = accessory_(step);
        return accessory ? accessory->title : QString();
    }
    default: return {};
    }
}

// The order matters: the done ids and the height are taken before the list is replaced, and the
// hero and texts are brought up to date before any feedback is given.
void WelcomeModel::setSteps(QList<WelcomeStep> steps) {
    const QStringList before = doneIds();
    const double reservedBefore = reservedHeight();
    const bool sameRows = steps.size() == steps_.size();
    // A changed row count resets the whole model. With an equal count the rows stay and only their
    // data is announced, even if the ids differ.
    if (!sameRows) beginResetModel();
    steps_ = std::move(steps);
    if (sameRows) {
        // An empty list has no first or last index to announce.
        if (!steps_.isEmpty()) emit dataChanged(index(0), index(int(steps_.size()) - 1));
    } else {
        endResetModel();
    }
    const QStringList after = doneIds();
    if (reservedHeight() != reservedBefore) emit reservedHeightChanged();
    refreshHero();
    emit stepsChanged();
    if (after == before) return;
    // A step that shows up done stops being the working one, even if its action has not called
    // back yet.
    if (working_ && after.contains(*working_)) setWorking(std::nullopt);
    // Only a growing count is celebrated. If the done ids go from [a] to [b], one step was undone
    // and another done, so the method stops here.
    if (after.size() <= before.size()) return;
    if (allDone()) {
        ++celebration_;
        emit celebrationChanged();
    }
    // Before the reveal has settled, the celebration count still goes up but no feedback is
    // played.
    if (settled_) play(allDone() ? FeedbackEvent::Celebrate : FeedbackEvent::Selection);
}

void WelcomeModel::setFinishedMessage(const QString& message) {
    if (message == finishedMessage_) return;
    finishedMessage_ = message;
    // stepsChanged is the notify signal of both finishedMessage and message, so the view reads
    // both again.
    emit stepsChanged();
}

std::optional<int> WelcomeModel::currentStep() const {
    for (int i = 0; i < steps_.size(); ++i) {
        if (!steps_[i].isDone) return i;
    }
    return std::nullopt;
}

QStringList WelcomeModel::doneIds() const {
    QStringList ids;
    for (const WelcomeStep& step : steps_) {
        if (step.isDone) ids << step.id;
    }
    return ids;
}

QString WelcomeModel::currentStepId() const {
    const std::optional<int> current = currentStep();
    return current ? steps_[*current].id : QString();
}

// An empty list of steps also counts as all done and gets the finished title.
QString WelcomeModel::title() const {
    return allDone() ? QStringLiteral("You’re all set") : QStringLiteral("Welcome to ") + appName_;
}

QString WelcomeModel::message() const { return allDone() ? finishedMessage_ : subtitle_; }

QStringList WelcomeModel::actionTitles() const {
    QStringList titles;
    for (const WelcomeStep& step : steps_) titles << step.actionTitle;
    return titles;
}

// Uses the same condition as displayTint, so symbol and tint come from the same step. Once all
// steps are done, or for another kind of icon, the caller's own icon is used.
HeroIcon WelcomeModel::displayIcon() const {
    const std::optional<int> current = currentStep();
    if (icon_.kind == HeroIcon::Kind::symbol && current) return HeroIcon::fromSymbol(steps_[*current].systemImage);
    return icon_;
}

QColor WelcomeModel::displayTint() const {
    const std::optional<int> current = currentStep();
    if (icon_.kind == HeroIcon::Kind::symbol && current) return steps_[*current].tint;
    return tint_;
}

bool WelcomeModel::darkMode() const { return appearance_ && appearance_->darkMode(); }

// Three rows give 43 × 3 + 20 × 2 = 169. If the block was once laid out at 200, the answer stays
// 200, even when the list gets shorter.
double WelcomeModel::reservedHeight() const {
    const double n = double(steps_.size());
    const double rows = std::max(kLeastHeight, kRowHeight * n + kRowSpacing * std::max(n - 1, 0.0));
    return std::max(rows, tallestSteps_);
}

// Each wait is started from the callback of the one before, so the stages cannot overtake each
// other. The model settles 260 + 180 + 680 = 1120 ms after the first call.
void WelcomeModel::appear() {
    if (appeared_) return;
    appeared_ = true;
    setStage(1);
    wait_ = services_.scheduler.after(kHeaderStep, [this] {
        setStage(2);
        wait_ = services_.scheduler.after(kRowsStep, [this] {
            setStage(3);
            wait_ = services_.scheduler.after(kSettleStep, [this] {
                wait_ = 0;
                settled_ = true;
                emit settledChanged();
            });
        });
    });
}

void WelcomeModel::noteStepsHeight(double height) {
    if (height <= tallestSteps_) return;
    const double before = reservedHeight();
    tallestSteps_ = height;
    // A new tallest height may still lie below the computed one: with three rows, 150 is stored
    // but 169 stays the answer, so nothing is announced.
    if (reservedHeight() != before) emit reservedHeightChanged();
}

void WelcomeModel::run(int index) {
    if (working_ || index < 0 || index >= steps_.size()) return;
    const WelcomeStep& step = steps_[index];
    const QString id = step.id;
    // Set before the action starts, because an action may finish at once. Its finish must find
    // this id in working_ to clear it; set afterwards, the step would stay working.
    setWorking(id);
    if (!step.action) {
        setWorking(std::nullopt);
        return;
    }
    // The action may finish after this model is gone.
    QPointer<WelcomeModel> self(this);
    // A copy, because the action may lead to setSteps, which replaces the list holding the
    // original function while it runs.
    const WelcomeStep::Action action = step.action;
    action([self, id] {
        // The id check ignores a late finish. If step a was reported done and step b was started
        // since, the finish of a must not clear b.
        if (self && self->working_ == id) self->setWorking(std::nullopt);
    });
}

void WelcomeModel::triggerAccessory(int index) {
    if (index < 0 || index >= steps_.size() || !accessory_) return;
    // Asked again here, not kept from data(), so the action belongs to the step as it is now.
    const std::optional<Accessory> accessory = accessory_(steps_[index]);
    if (accessory && accessory->action) accessory->action();
}

void WelcomeModel::finish() {
    if (onFinish_) onFinish_();
}

void WelcomeModel::skip() {
    if (onSkip_) onSkip_();
}

void WelcomeModel::setStage(int stage) {
    stage_ = stage;
    emit stageChanged();
}

void WelcomeModel::setWorking(std::optional<QString> working) {
    if (working == working_) return;
    working_ = std::move(working);
    // Every row is announced because working_ holds an id, not a row; only the two roles that
    // depend on it are named.
    if (!steps_.isEmpty()) emit dataChanged(index(0), index(int(steps_.size()) - 1), {IsWorkingRole, ControlRole});
    emit workingChanged();
}

void WelcomeModel::refreshHero() {
    const HeroIcon icon = displayIcon();
    const QColor tint = displayTint();
    if (hero_ && sameArtwork(*hero_, icon, tint)) return;
    HeroArtwork* old = hero_;
    hero_ = new HeroArtwork(icon, tint, backdrop_, this);
    // Announced while the old artwork is still alive, so bindings can move to the new one first.
    // deleteLater then frees the old one from the event loop.
    emit heroChanged();
    if (old) old->deleteLater();
}

void WelcomeModel::play(FeedbackEvent event) {
    if (services_.feedback) {
        services_.feedback(event);
    } else {
        Feedback::play(event);
    }
}

}  // namespace quillet
