/*
 * Converts the panel's size to text and back, and checks a stored size before the panel opens with
 * it. Text without a usable size parses to something below the minimums, so panelSizeToOpen()
 * needs no separate error path to reach the default.
 */
#include "app/panel/PanelSize.h"

#include "app/panel/PanelResize.h"
#include "platform/defaults/Defaults.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace quillet {
namespace {

const QString kPanelSizeKey = QStringLiteral("panelSize");

QString number(qreal value) {
    // QString::number() ignores the user's locale, so the decimal sign is a point and cannot be
    // confused with the comma between the numbers.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString panelSizeText(const QSizeF& size) {
    return QStringLiteral("{") + number(size.width()) + QStringLiteral(", ") + number(size.height()) +
           QStringLiteral("}");
}

QSizeF parsePanelSizeText(const QString& text) {
    static const QRegularExpression numberPattern(
        QStringLiteral(R"([-+]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][-+]?\d+)?)"));
    qreal values[2] = {0, 0};
    int found = 0;
    auto matches = numberPattern.globalMatch(text);
    while (found < 2 && matches.hasNext()) {
        bool ok = false;
        const qreal value = matches.next().captured().toDouble(&ok);
        // A number such as 1e999 fits the pattern but overflows; the whole text is then dropped,
        // even if the width before it was good.
        if (!ok || !std::isfinite(value)) return QSizeF(0, 0);
        values[found++] = value;
    }
    return QSizeF(values[0], values[1]);
}

QSizeF panelSizeToOpen(const std::optional<QString>& stored) {
    const QSizeF fallback(kPanelDefaultWidth, kPanelDefaultHeight);
    if (!stored) return fallback;
    const QSizeF size = parsePanelSizeText(*stored);
    // Both sides must pass: "{900, 500}" fails on its height, and the width of 900 is dropped with
    // it.
    if (size.width() >= kPanelMinimumWidth && size.height() >= kPanelMinimumHeight) return size;
    return fallback;
}

QSizeF storedPanelSize(const Defaults& defaults) { return panelSizeToOpen(defaults.stringValue(kPanelSizeKey)); }

void storePanelSize(Defaults& defaults, const QSizeF& size) { defaults.setValue(kPanelSizeKey, panelSizeText(size)); }

}  // namespace quillet
