#pragma once

// What a welcome step's row shows for its step and the welcome's current
// and working step: the indicator (a tick once done, else the step's
// number in a circle, filled while it is current), the control on the
// trailing side, and the row's opacity (dimmed while the step is still to
// come). The control column is as wide as the widest of the welcome's
// action buttons, so the rows line up; `sizingTitles` are the titles whose
// buttons the column measures.

#include <QString>
#include <QStringList>

#include "kit/onboarding/WelcomeStep.h"

namespace quillet::WelcomeStepRow {

// The space between the row's parts, and the control column's least width.
inline constexpr double kSpacing = 12;
inline constexpr double kMinimumControlWidth = 100;
inline constexpr double kDimmedOpacity = 0.6;

enum class IndicatorColour { done, accent, secondary };

struct Indicator {
    QString symbol;
    IndicatorColour colour = IndicatorColour::secondary;
    QString accessibleLabel;
    bool operator==(const Indicator&) const = default;
};

enum class Control { progress, spinner, none, prominentButton, disabledButton };

// "checkmark.circle.fill" in green ("Done"); else "<number>.circle.fill" in
// the accent colour while current, or "<number>.circle" in the secondary
// colour ("Step <number>").
Indicator indicator(int number, bool isDone, bool isCurrent);
// A progress bar while the step reports progress and is not done; else a
// spinner while it works; nothing once done; the prominent button while
// current; else a disabled bordered button.
Control control(const WelcomeStep& step, bool isCurrent, bool isWorking);
// 1 when done or current, else 0.6.
double opacity(bool isDone, bool isCurrent);
// Every distinct title of `actionTitles` and the step's own, in first order.
QStringList sizingTitles(const QStringList& actionTitles, const QString& own);

// The control's name, as the row's view switches on it.
QString rawValue(Control control);
QString rawValue(IndicatorColour colour);

}  // namespace quillet::WelcomeStepRow
