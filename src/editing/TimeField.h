#pragma once

// The editable hour-and-minute field of the time chip's popover: the
// segments, their order, the separator and the day period come from the
// locale's pattern for hour and minute ("h:mm a", "HH:mm", "H.mm",
// "a h:mm"). Up and Down step the focused segment (without carrying into
// the next one), digits type it, and a letter of the day period sets it.
//
// A segment is written when it is complete or when it is left: typing "1"
// into the hour of a 24-hour clock only shows "1" (it may begin "14"); "14"
// writes 14:MM and moves on to the minute. A write keeps the day and the
// seconds of `date`; a wall time the day skips becomes the next existing
// one. With a lower bound (the end-time variant), a time before it is
// raised to the bound.
//
// The field never changes `date` itself: it reports each write with
// `edited`, and its owner writes the bound date, which comes back through
// `date`.
//
//   TimeField { date: chip.date; lowerBound: chip.durationFrom; onEdited: (d) => chip.picked(d) }
//
// Main thread only.

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace quillet {

class TimeField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    // None (an invalid date) for the plain variant.
    Q_PROPERTY(QDateTime lowerBound READ lowerBoundValue WRITE setLowerBoundValue NOTIFY lowerBoundChanged)
    // The field's pieces in display order, one map each: "text" and
    // "segment" (the segment's index, or -1 for literal text).
    Q_PROPERTY(QVariantList parts READ partList NOTIFY textChanged)
    Q_PROPERTY(int segmentCount READ segmentCount CONSTANT)
    Q_PROPERTY(int focusedSegment READ focusedSegment WRITE setFocusedSegment NOTIFY focusedSegmentChanged)
    // The whole field as read out: the shown time.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    enum class Kind { literal, hour, minute, dayPeriod };

    struct Part {
        Kind kind = Kind::literal;
        QString literal;  // the text of a literal part
        bool operator==(const Part&) const = default;
    };

    // The field's shape for a locale, read from its hour-minute pattern.
    struct Layout {
        QList<Part> parts;
        // The pattern letter of the hour: 'h' 1–12, 'H' 0–23, 'K' 0–11,
        // 'k' 1–24.
        QChar hourCycle = QLatin1Char('H');
        bool padsHour = true;
        QString amText;
        QString pmText;
        bool operator==(const Layout&) const = default;

        static Layout fromPattern(const QString& pattern, const QString& amText, const QString& pmText);
        static Layout forCalendar(const format::CalendarContext& calendar);
        // The segments (parts that are not literal), in order.
        QList<Kind> segments() const;
    };

    // The user's current calendar when none is given.
    explicit TimeField(QObject* parent = nullptr);
    TimeField(const format::CalendarContext& calendar, QObject* parent = nullptr);

    const QDateTime& date() const { return date_; }
    void setDate(const QDateTime& date);
    const std::optional<QDateTime>& lowerBound() const { return lowerBound_; }
    void setLowerBound(const std::optional<QDateTime>& bound);
    QDateTime lowerBoundValue() const { return lowerBound_.value_or(QDateTime()); }
    void setLowerBoundValue(const QDateTime& bound);

    const Layout& layout() const { return layout_; }
    int segmentCount() const { return int(segments_.size()); }
    int focusedSegment() const { return focused_; }
    // Leaves the segment that had the focus first (writing what was typed).
    void setFocusedSegment(int index);

    // The text of segment `index` as shown, a half-typed value included.
    QString segmentText(int index) const;
    QString text() const;
    QVariantList partList() const;

    // Up (+1) and Down (−1) on the focused segment. True when handled.
    Q_INVOKABLE bool step(int by);
    // A typed character: a digit for the hour or the minute, a letter of the
    // day period for it. True when the field used it.
    Q_INVOKABLE bool type(const QString& text);
    // Takes back the last typed digit of the focused segment.
    Q_INVOKABLE bool backspace();
    // Left (−1) or Right (+1) to the neighbouring segment; false at either
    // end (the key is left to the surroundings).
    Q_INVOKABLE bool moveFocus(int by);
    // The field lost the keyboard: writes what was typed.
    Q_INVOKABLE void commit();

signals:
    void dateChanged();
    void lowerBoundChanged();
    void textChanged();
    void focusedSegmentChanged();
    // A time was set: the owner writes `date` to the bound date.
    void edited(const QDateTime& date);

private:
    format::CalendarContext calendar() const;
    int hourValue() const;    // the hour as the segment shows it
    int hourMinimum() const;
    int hourMaximum() const;
    bool isPM() const;
    // Writes a wall time of `date`'s day (raised to the lower bound).
    void write(int hour24, int minute);
    void writePending();
    Kind focusedKind() const;

    std::optional<format::CalendarContext> calendar_;
    Layout layout_;
    QList<Kind> segments_;
    QDateTime date_;
    std::optional<QDateTime> lowerBound_;
    int focused_ = 0;
    QString pending_;  // digits typed into the focused segment, not yet written
};

}  // namespace quillet
