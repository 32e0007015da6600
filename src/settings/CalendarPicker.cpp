/*
 * Links one preference to a list of options: `setCalendars` replaces the options, `choose` checks
 * a value against them before writing it, and the change reported by Defaults raises
 * `selectionChanged`.
 */
#include "settings/CalendarPicker.h"

#include "platform/defaults/Defaults.h"
#include "platform/store/StoreTypes.h"
#include "settings/CalendarListModel.h"

#include <utility>

namespace quillet {

CalendarPicker::CalendarPicker(Defaults& defaults, QString key, QString standIn, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      key_(std::move(key)),
      standIn_(std::move(standIn)),
      options_(new CalendarListModel(this)) {
    options_->setRows(CalendarListModel::pickerRows(standIn_, {}));
    connect(&defaults_, &Defaults::changed, this, [this](const QString& changed) {
        if (changed == key_) emit selectionChanged();
    });
}

QString CalendarPicker::selection() const { return defaults_.stringValue(key_).value_or(QString()); }

void CalendarPicker::setCalendars(const QList<store::StoreCalendar>& calendars) {
    options_->setRows(CalendarListModel::pickerRows(standIn_, calendars));
}

bool CalendarPicker::choose(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return false;
    const QString id = value.toString();
    bool offered = false;
    for (const CalendarListModel::Row& row : options_->rows()) {
        offered = offered || (row.kind != CalendarListModel::Kind::divider && row.identifier == id);
    }
    if (!offered || id == selection()) return false;
    defaults_.setValue(key_, id);
    return true;
}

}  // namespace quillet
