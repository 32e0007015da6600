#pragma once

// The mini month of the day chip's popover, for its view: the month on
// show, its title, the weekday row and the 42 day cells with their states
// (DateTimeChips), the day under the pointer and the day the keyboard is
// on. The popover makes a new one at each opening: its first selection
// sets the month on show, and the keyboard starts on the selected day.
//
// The arrows move the keyboard's day by one day or one week and Page Up and
// Page Down by a month, turning the month on show to follow it; the header
// buttons turn the month alone. Neither is held back by the earliest date.
//
//   MiniMonthModel { selection: chip.date; earliest: chip.earliest; now: chip.now }
//
// Main thread only.

#include "editing/DateTimeChips.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace quillet {

class MiniMonthModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // None (an invalid date): every day can be picked.
    Q_PROPERTY(QDateTime earliest READ earliestValue WRITE setEarliestValue NOTIFY earliestChanged)
    // What "today" is.
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(QDateTime month READ month NOTIFY monthChanged)
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // One map per cell: "date", "number", "accessibleName", "selected",
    // "today", "inMonth", "enabled", "hovered", "cursor" (the keyboard's
    // day).
    Q_PROPERTY(QVariantList cells READ cells NOTIFY cellsChanged)
    Q_PROPERTY(QDateTime cursor READ cursor NOTIFY cellsChanged)
    Q_PROPERTY(QString previousMonthHelpText READ previousMonthHelpText CONSTANT)
    Q_PROPERTY(QString nextMonthHelpText READ nextMonthHelpText CONSTANT)

public:
    // The user's current calendar when none is given.
    explicit MiniMonthModel(QObject* parent = nullptr);
    MiniMonthModel(const format::CalendarContext& calendar, QObject* parent = nullptr);

    const QDateTime& selection() const { return selection_; }
    void setSelection(const QDateTime& selection);
    const std::optional<QDateTime>& earliest() const { return earliest_; }
    QDateTime earliestValue() const { return earliest_.value_or(QDateTime()); }
    void setEarliestValue(const QDateTime& earliest);
    const QDateTime& now() const { return now_; }
    void setNow(const QDateTime& now);

    const QDateTime& month() const { return month_; }
    QString title() const;
    QStringList weekdays() const;
    QList<DateTimeChips::DayCell> dayCells() const;
    QVariantList cells() const;
    const QDateTime& cursor() const { return cursor_; }
    static QString previousMonthHelpText();
    static QString nextMonthHelpText();

    // The header's buttons: the month on show moves by `months`.
    Q_INVOKABLE void stepMonth(int months);
    // The arrows: the keyboard's day moves by `days`.
    Q_INVOKABLE void moveCursor(int days);
    // Page Up and Page Down: the keyboard's day moves by `months`.
    Q_INVOKABLE void moveCursorByMonths(int months);
    // The day Return picks: the keyboard's day when it can be picked, else
    // an invalid date.
    Q_INVOKABLE QDateTime cursorPick() const;
    // Whether `day` (a cell's date) can be picked.
    Q_INVOKABLE bool canPick(const QDateTime& day) const;
    // The pointer entered or left a cell. Leaving a cell clears the hover
    // only when it is that cell's, whichever of the two comes first.
    Q_INVOKABLE void enter(const QDateTime& day);
    Q_INVOKABLE void leave(const QDateTime& day);

signals:
    void selectionChanged();
    void earliestChanged();
    void nowChanged();
    void monthChanged();
    void cellsChanged();

private:
    format::CalendarContext calendar() const;
    void setMonth(const QDateTime& month);
    void setCursor(const QDateTime& cursor);

    std::optional<format::CalendarContext> calendar_;
    QDateTime selection_;
    std::optional<QDateTime> earliest_;
    QDateTime now_;
    QDateTime month_;
    QDateTime cursor_;
    std::optional<QDateTime> hovered_;
};

}  // namespace quillet
