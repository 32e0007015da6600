/*
 * Turns a list of alert offsets and a menu's position into what that menu shows, offers and writes
 * back. An index outside the list selects nothing, and an offset chosen there is appended.
 */
#include "editing/AlertPicker.h"

#include "calendar/EditableFields.h"

namespace quillet {

std::optional<double> AlertPicker::selection(const QList<double>& alerts, int index) {
    if (index < 0 || index >= alerts.size()) return std::nullopt;
    return alerts[index];
}

QList<double> AlertPicker::choices(const QList<double>& alerts, int index, bool isAllDay) {
    QList<double> out = alertPresets(isAllDay);
    if (const std::optional<double> chosen = selection(alerts, index); chosen && !out.contains(*chosen))
        out.append(*chosen);
    return out;
}

QList<double> AlertPicker::written(const QList<double>& alerts, int index, std::optional<double> choice) {
    QList<double> out = alerts;
    // With alerts {-600, -3600}, index 1 and no choice give {-600}; index 2 and choice 0 give
    // {-600, -3600, 0}.
    const bool existing = index >= 0 && index < alerts.size();
    if (!choice) {
        if (existing) out.removeAt(index);
    } else if (existing) {
        out[index] = *choice;
    } else {
        out.append(*choice);
    }
    return out;
}

QString AlertPicker::accessibleName(int index) {
    return index == 0 ? QStringLiteral("Alert") : QStringLiteral("Alert %1").arg(index + 1);
}

}  // namespace quillet
