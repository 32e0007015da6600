/*
 * Offers the time slots for a date as rows for a list view, with label, caption and checkmark, and
 * tracks a current row for the keyboard. Changing the date or the duration's start leads to
 * `rebuild`, which asks `DateTimeChips` for the slots and resets the model only if they differ.
 * The current row is separate from the checked one: moving it leaves `date_` alone.
 */
#include "editing/TimeListModel.h"

#include "editing/DateTimeChips.h"

namespace quillet {

TimeListModel::TimeListModel(QObject* parent) : QAbstractListModel(parent) {}

TimeListModel::TimeListModel(const format::CalendarContext& calendar, QObject* parent)
    : QAbstractListModel(parent), calendar_(calendar) {}

format::CalendarContext TimeListModel::calendar() const {
    return calendar_ ? *calendar_ : format::CalendarContext::current();
}

void TimeListModel::setDate(const QDateTime& date) {
    if (date_ == date) return;
    date_ = date;
    // Sent before the rebuild, so listeners still see the old rows here; `rowsChanged` follows
    // once they are up to date.
    emit dateChanged();
    rebuild();
}

void TimeListModel::setDurationFromValue(const QDateTime& from) {
    const std::optional<QDateTime> next = from.isValid() ? std::optional<QDateTime>(from) : std::nullopt;
    if (durationFrom_ == next) return;
    durationFrom_ = next;
    emit durationFromChanged();
    rebuild();
}

void TimeListModel::rebuild() {
    const QList<QDateTime> next = date_.isValid() ? DateTimeChips::timeSlots(date_, durationFrom_, calendar())
                                                  : QList<QDateTime>();
    // Comparing first avoids a model reset, which would make attached views drop their state, when
    // only the chosen time moved.
    if (next == times_) {
        // Only the checkmarks (and, at the end-time variant's start, the
        // captions) may have moved.
        if (!times_.isEmpty()) emit dataChanged(index(0), index(int(times_.size()) - 1), {CheckedRole, CaptionRole});
        emit rowsChanged();
        return;
    }
    // Read before `times_` is replaced; a non-empty list keeps its current row number if that
    // still fits.
    const bool wasEmpty = times_.isEmpty();
    beginResetModel();
    times_ = next;
    endResetModel();
    emit rowsChanged();
    // A new list starts the keyboard on the row it is centred on.
    if (wasEmpty || current_ >= times_.size()) setCurrent(scrollTarget());
}

int TimeListModel::scrollTarget() const { return DateTimeChips::scrollTarget(times_, date_).value_or(-1); }

void TimeListModel::setCurrent(int row) {
    // -1 is allowed and means no current row.
    if (row < -1 || row >= times_.size()) return;
    if (current_ == row) return;
    current_ = row;
    emit currentChanged();
}

void TimeListModel::moveCurrent(int by) {
    if (times_.isEmpty()) return;
    // Without a current row, the move counts from the scroll target. The result is clamped, so
    // moving past either end stays on the last row there.
    const int from = current_ < 0 ? scrollTarget() : current_;
    setCurrent(qBound(0, from + by, int(times_.size()) - 1));
}

QDateTime TimeListModel::slotAt(int row) const {
    return row >= 0 && row < times_.size() ? times_[row] : QDateTime();
}

// A flat list: rows have no children, so a valid parent reports none.
int TimeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(times_.size()); }

QVariant TimeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= times_.size()) return {};
    const QDateTime& time = times_[index.row()];
    switch (role) {
    case SlotRole: return time;
    case LabelRole: return DateTimeChips::timeLabel(time, calendar());
    case CaptionRole:
        return durationFrom_ ? DateTimeChips::durationCaption(time, *durationFrom_, calendar().localeId()) : QString();
    // Compares instants, so a slot is checked only when it equals the date exactly.
    case CheckedRole: return time == date_;
    default: return {};
    }
}

QHash<int, QByteArray> TimeListModel::roleNames() const {
    return {{SlotRole, "slot"}, {LabelRole, "label"}, {CaptionRole, "caption"}, {CheckedRole, "checked"}};
}

}  // namespace quillet
