/*
 * Keeps a snapshot of the picker's choices, taken from the quick entry model, and shapes it for
 * the view. `refresh` replaces the snapshot and emits `changed`, and the getters read only that
 * snapshot. `choose` goes the other way: it writes to the entry model and leaves the snapshot
 * alone until the next `refresh`.
 */
#include "quickentry/CalendarPickerModel.h"

#include "quickentry/QuickEntryModel.h"
#include "quickentry/QuickEntryTarget.h"

namespace quillet {

namespace {

QVariantList entryMaps(const QList<CalendarChoice>& choices) {
    QVariantList out;
    for (const CalendarChoice& choice : choices) {
        out.append(QVariantMap{{QStringLiteral("id"), choice.id},
                               {QStringLiteral("title"), choice.title},
                               {QStringLiteral("color"), choice.color}});
    }
    return out;
}

QVariantMap section(const QString& title, const QList<CalendarChoice>& choices) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("entries"), entryMaps(choices)}};
}

}  // namespace

CalendarPickerModel::CalendarPickerModel(QObject* parent) : QuickEntryFollower(parent) {}

void CalendarPickerModel::refresh() {
    const QuickEntryModel* entry = model();
    // Without an entry model all four values fall back to empty or false, which clears the picker.
    QList<CalendarChoice> calendars = entry ? QuickEntryTarget::calendarEntries(*entry) : QList<CalendarChoice>();
    QList<CalendarChoice> lists = entry ? QuickEntryTarget::listEntries(*entry) : QList<CalendarChoice>();
    std::optional<CalendarChoice> selected = entry ? QuickEntryTarget::selected(*entry) : std::nullopt;
    const bool reminders = entry && entry->targetsReminderList();
    // Emitting only on a real difference spares the view from rebuilding its menu at each refresh.
    if (calendars == calendars_ && lists == lists_ && selected == selected_ && reminders == targetsReminderList_) {
        return;
    }
    // All members are replaced before the signal, since handlers read them back through the
    // getters.
    calendars_ = std::move(calendars);
    lists_ = std::move(lists);
    selected_ = std::move(selected);
    targetsReminderList_ = reminders;
    emit changed();
}

QVariantList CalendarPickerModel::sections() const {
    // The "Calendars" section is present even with no calendars; "Reminders" appears only when it
    // has entries.
    QVariantList out{section(QStringLiteral("Calendars"), calendars_)};
    if (!lists_.isEmpty()) out.append(section(QStringLiteral("Reminders"), lists_));
    return out;
}

QVariantList CalendarPickerModel::rows() const {
    QVariantList out;
    // Flattens the sections in order, a header row followed by its entries, so two calendars and
    // one list give five rows: header, entry, entry, header, entry.
    for (const QVariant& value : sections()) {
        const QVariantMap section = value.toMap();
        out.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("header")},
                               {QStringLiteral("title"), section.value(QStringLiteral("title"))}});
        for (const QVariant& entry : section.value(QStringLiteral("entries")).toList()) {
            QVariantMap row = entry.toMap();
            row.insert(QStringLiteral("kind"), QStringLiteral("entry"));
            out.append(row);
        }
    }
    return out;
}

QString CalendarPickerModel::toolTip() const {
    return lists_.isEmpty() ? QStringLiteral("Choose calendar") : QStringLiteral("Choose calendar or reminder list");
}

QString CalendarPickerModel::labelTitle() const {
    if (selected_) return selected_->title;
    // Plain words, not looked up for translation.
    return targetsReminderList_ ? QStringLiteral("Reminders") : QStringLiteral("Calendar");
}

void CalendarPickerModel::choose(const QString& id) {
    if (QuickEntryModel* entry = model()) entry->setCalendarOverrideID(id);
}

}  // namespace quillet
