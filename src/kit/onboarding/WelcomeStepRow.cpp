/*
 * Pure functions that turn one step's state into what its row shows. Each decides by the order of
 * its checks, so a step matching several cases gets the first. WelcomeModel::data calls them at
 * each read and passes the enums on as text through rawValue, so nothing is stored here.
 */
#include "kit/onboarding/WelcomeStepRow.h"

namespace quillet::WelcomeStepRow {

Indicator indicator(int number, bool isDone, bool isCurrent) {
    // Done comes before current, so a finished step shows the tick whatever its number.
    if (isDone) return {QStringLiteral("checkmark.circle.fill"), IndicatorColour::done, QStringLiteral("Done")};
    const QString label = QStringLiteral("Step %1").arg(number);
    if (isCurrent) return {QString::number(number) + QStringLiteral(".circle.fill"), IndicatorColour::accent, label};
    return {QString::number(number) + QStringLiteral(".circle"), IndicatorColour::secondary, label};
}

Control control(const WelcomeStep& step, bool isCurrent, bool isWorking) {
    // Progress wins over the spinner and the buttons: a step reporting 0.4 shows its bar even if
    // it is neither working nor current.
    if (step.progress && !step.isDone) return Control::progress;
    if (isWorking) return Control::spinner;
    if (step.isDone) return Control::none;
    if (isCurrent) return Control::prominentButton;
    return Control::disabledButton;
}

double opacity(bool isDone, bool isCurrent) { return isDone || isCurrent ? 1.0 : kDimmedOpacity; }

QStringList sizingTitles(const QStringList& actionTitles, const QString& own) {
    QStringList titles;
    // The own title goes last and is dropped if already listed: ["Allow", "Open", "Allow"] with
    // own "Open" gives ["Allow", "Open"].
    for (const QString& title : actionTitles + QStringList{own}) {
        if (!titles.contains(title)) titles << title;
    }
    return titles;
}

QString rawValue(Control control) {
    switch (control) {
    case Control::progress: return QStringLiteral("progress");
    case Control::spinner: return QStringLiteral("spinner");
    case Control::none: return QStringLiteral("none");
    case Control::prominentButton: return QStringLiteral("prominentButton");
    case Control::disabledButton: return QStringLiteral("disabledButton");
    }
    return {};
}

QString rawValue(IndicatorColour colour) {
    switch (colour) {
    case IndicatorColour::done: return QStringLiteral("done");
    case IndicatorColour::accent: return QStringLiteral("accent");
    case IndicatorColour::secondary: return QStringLiteral("secondary");
    }
    return {};
}

}  // namespace quillet::WelcomeStepRow
