#pragma once

// The time chip's list of quarter hours, for its view: one row per slot of
// DateTimeChips::timeSlots with its time, its duration from the start (the
// end-time variant) and whether it is the bound date's instant, the row to
// centre when the list is shown, and the row the keyboard is on.
//
// The rows follow `date` and `durationFrom`: a date that stays among the
// same slots only moves the checkmark (the list keeps its place); a date
// that needs other slots resets the list.
//
//   TimeListModel { date: chip.date; durationFrom: chip.durationFrom }
//
// Main thread only.

#include "platform/format/CalendarContext.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace quillet {

class TimeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    // None (an invalid date) for the plain variant.
    Q_PROPERTY(QDateTime durationFrom READ durationFromValue WRITE setDurationFromValue NOTIFY durationFromChanged)
    Q_PROPERTY(bool isEndTime READ isEndTime NOTIFY durationFromChanged)
    // The row nearest to `date` (-1 for none).
    Q_PROPERTY(int scrollTarget READ scrollTarget NOTIFY rowsChanged)
    // The row the keyboard is on (-1 for none); starts on the scroll target.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(int count READ rowCountValue NOTIFY rowsChanged)

public:
    enum Role { SlotRole = Qt::UserRole + 1, LabelRole, CaptionRole, CheckedRole };

    // The user's current calendar when none is given.
    explicit TimeListModel(QObject* parent = nullptr);
    TimeListModel(const format::CalendarContext& calendar, QObject* parent = nullptr);

    const QDateTime& date() const { return date_; }
    void setDate(const QDateTime& date);
    const std::optional<QDateTime>& durationFrom() const { return durationFrom_; }
    QDateTime durationFromValue() const { return durationFrom_.value_or(QDateTime()); }
    void setDurationFromValue(const QDateTime& from);
    bool isEndTime() const { return durationFrom_.has_value(); }

    const QList<QDateTime>& slotTimes() const { return times_; }
    int scrollTarget() const;
    int current() const { return current_; }
    void setCurrent(int row);
    int rowCountValue() const { return int(times_.size()); }

    // Up (−1) and Down (+1) move the keyboard's row.
    Q_INVOKABLE void moveCurrent(int by);
    // The slot of `row`, or an invalid date.
    Q_INVOKABLE QDateTime slotAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void dateChanged();
    void durationFromChanged();
    void rowsChanged();
    void currentChanged();

private:
    format::CalendarContext calendar() const;
    void rebuild();

    std::optional<format::CalendarContext> calendar_;
    QDateTime date_;
    std::optional<QDateTime> durationFrom_;
    QList<QDateTime> times_;
    int current_ = -1;
};

}  // namespace quillet
