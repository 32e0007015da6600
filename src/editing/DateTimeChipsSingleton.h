#pragma once

// `DateTimeChips` in QML: the chips' labels and the day chip's pick, in the
// user's current calendar.
//
//   text: DateTimeChips.dayLabel(chip.date, chip.now)
//   onPicked: (day) => chip.picked(DateTimeChips.pickDay(chip.date, day))

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class DateTimeChipsSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DateTimeChips)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString dayLabel(const QDateTime& date, const QDateTime& now) const;
    Q_INVOKABLE QString timeLabel(const QDateTime& date) const;
    Q_INVOKABLE QDateTime pickDay(const QDateTime& current, const QDateTime& pickedDay) const;
};

}  // namespace quillet
