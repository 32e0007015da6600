#pragma once

// One month of the paged grid: its 42 cells, its week band and the day under
// the pointer. A page keeps its identity (and its hover) for as long as its
// month stays among the grid's pages, also when it becomes the displayed one.

#include "agenda/DayCellModel.h"
#include "calendar/AgendaEvent.h"
#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace quillet {

class MonthGrid;

// What a page is drawn from; the grid hands the same values to every page.
struct MonthPageInputs {
    format::CalendarContext calendar;
    QDateTime today;         // start of the current day
    QDateTime selectedDate;  // the model's selected date
    bool highlightsSelectedWeek = true;
    std::function<QList<AgendaEvent>(const QDateTime& day)> events;
};

class MonthPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pages come from the month grid.")
    Q_PROPERTY(QDateTime month READ month CONSTANT)
    // Only the displayed page takes clicks and hover and is accessible.
    Q_PROPERTY(bool isDisplayed READ isDisplayed NOTIFY isDisplayedChanged)
    Q_PROPERTY(quillet::DayCellModel* cells READ cells CONSTANT)
    // The row behind which the week band lies; -1 for no band.
    Q_PROPERTY(int bandRow READ bandRow NOTIFY bandRowChanged)
    // The cell of the selected day, -1 when it is not on this page; the
    // selection circle moves between cells by it.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The selected day is today (its circle is red).
    Q_PROPERTY(bool isSelectionToday READ isSelectionToday NOTIFY selectedIndexChanged)
    Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredIndexChanged)

public:
    MonthPage(const QDateTime& month, MonthGrid& grid);

    QDateTime month() const { return month_; }
    bool isDisplayed() const { return isDisplayed_; }
    DayCellModel* cells() const { return cells_; }
    int bandRow() const { return bandRow_; }
    int selectedIndex() const { return selectedIndex_; }
    bool isSelectionToday() const { return isSelectionToday_; }
    int hoveredIndex() const;
    std::optional<QDateTime> hoveredDay() const { return hovered_; }
    // The days of the page, in grid order.
    const QList<QDateTime>& days() const { return days_; }

    void setDisplayed(bool displayed);
    // Redraws the page from `inputs` (kept for later hover changes). A
    // page out of view goes `withoutCells`: its days, band, selection and
    // hover are kept up to date, its cells let go until an update with them.
    void update(const MonthPageInputs& inputs, bool withCells = true);
    bool hasCells() const { return cells_->count() > 0; }

    // The pointer entered (`inside`) or left the cell at `index`. A leave
    // that arrives after the next cell's enter changes nothing.
    Q_INVOKABLE void hover(int index, bool inside);
    // A click on the cell at `index` (also the accessibility action).
    Q_INVOKABLE void select(int index);
    // The context menu of the cell at `index`: a list of {title, isReminder}.
    Q_INVOKABLE QVariantList menuItems(int index) const;
    Q_INVOKABLE void chooseMenuItem(int index, bool isReminder);

signals:
    void isDisplayedChanged();
    void bandRowChanged();
    void selectedIndexChanged();
    void hoveredIndexChanged();

private:
    std::optional<QDateTime> dayAt(int index) const;
    void rebuildCells();

    QDateTime month_;
    MonthGrid& grid_;
    DayCellModel* cells_;
    bool isDisplayed_ = false;
    int bandRow_ = -1;
    int selectedIndex_ = -1;
    bool isSelectionToday_ = false;
    std::optional<QDateTime> hovered_;
    QList<QDateTime> days_;
    QString daysCalendarKey_;
    std::optional<MonthPageInputs> inputs_;
    bool withCells_ = true;
};

}  // namespace quillet
