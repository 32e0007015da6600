#pragma once

// The agenda list's rows, flattened: for each day a header, then the rows of
// its section (the "No events" line, all-day events, the overdue group,
// reminders, timed events and the now line).
//
// The model keeps the days it was given and, per day, how many rows it has;
// the order of a day's rows is laid out when one of them is first asked for,
// and a row's texts (AgendaListRow) are built in `data` for the rows the view
// asks for, the last few kept until the moment, the calendar, the
// completions or the day change them. What a large range costs is its days,
// not its rows.
//
// `update` takes the whole new list of days and changes the model by
// identity: days are matched by date and rows by identifier, so a clock tick
// or a store change becomes a few inserts, removes, moves and data changes,
// never a reset; the view keeps its scroll position and its delegates. A day
// whose rows are the same as before is passed over whole: only its rows that
// follow the clock are looked at, and only when the clock moved across their
// times. Items keep their identity when they change day (a multi-day event
// listed on several days is told apart by its occurrence among the changed
// rows); the per-day lines (now line, "No events") stay with their day.

#include "agenda/AgendaListRow.h"
#include "calendar/AgendaDay.h"
#include "platform/format/CalendarContext.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace quillet {

// The flattened rows for `days`, in display order, every row with its texts.
// `now` is the app model's minute clock; `clockNow` the clock's present moment
// (the day titles "Today", "Tomorrow", "Yesterday" follow it).
// Reminders whose identifier is in `completedIDs` are drawn completed (they
// linger in the list for a moment before they leave).
QList<AgendaListRow> agendaListRows(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow,
                                    const format::CalendarContext& calendar,
                                    const QSet<QString>& completedIDs = {});

class AgendaListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The prominent join button's title, "Join".
    Q_PROPERTY(QString joinTitle READ joinTitle CONSTANT)
    // The time column's width (TimeColumn::width of the model's locale),
    // measured on first use and again for a new calendar.
    Q_PROPERTY(qreal timeColumnWidth READ timeColumnWidth NOTIFY timeColumnWidthChanged)
    // The reminders drawn as completed (the reminder store's `completedIDs`).
    // A change re-draws the rows of the reminders it turns.
    Q_PROPERTY(QStringList completedIDs READ completedIDList WRITE setCompletedIDList NOTIFY completedIDsChanged)
    // Whether the view animates the rows of the latest update in and out;
    // false for the changes that come with a newly picked day, which show
    // at once.
    Q_PROPERTY(bool animatesChanges READ animatesChanges NOTIFY animatesChangesChanged)

public:
    enum Role {
        kindRole = Qt::UserRole + 1,
        keyRole,
        rowIDRole,
        dayRole,
        titleRole,
        subtitleRole,
        timeTextRole,
        endTimeTextRole,
        statusTextRole,
        accessibleNameRole,
        colorRole,
        isTodayRole,
        opacityRole,
        isStruckThroughRole,
        subtitleIsAccentedRole,
        showsJoinButtonRole,
        isJoinProminentRole,
        isOverdueRole,
        isCollapsedRole,
        isCompletedRole,
        isRunningRole,
        hasJoinActionRole,
        joinHelpTextRole,
        accessibilityHintRole,
        completionHelpTextRole,
        chevronRotationRole,
    };
    Q_ENUM(Role)

    explicit AgendaListModel(format::CalendarContext calendar, QObject* parent = nullptr);
    ~AgendaListModel() override;

    // Brings the rows to `days` (in date order) drawn at `now`, in the
    // model's calendar.
    void update(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow);
    // The same in `calendar`; when it differs from the model's (another zone
    // or locale), every row is drawn again.
    void update(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow,
                const format::CalendarContext& calendar);

    const QSet<QString>& completedIDs() const { return completedIDs_; }
    void setCompletedIDs(const QSet<QString>& ids);
    QStringList completedIDList() const;
    static QString joinTitle();
    qreal timeColumnWidth() const;
    void setCompletedIDList(const QStringList& ids);

    bool animatesChanges() const { return animatesChanges_; }
    void setAnimatesChanges(bool animates);

    // The row at `index` with all its texts (an empty header when out of
    // range).
    AgendaListRow row(int index) const;
    // Every row with its texts, in order: builds the texts of every row.
    QList<AgendaListRow> rows() const;
    int count() const { return int(rowTotal_); }
    // The list position of a row identifier (first match) or of a day's
    // header; -1 when there is none.
    Q_INVOKABLE int indexOfRowID(const QString& rowID) const;
    Q_INVOKABLE int indexOfDay(const QDateTime& day) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Rows whose texts are kept at most (the view's rows and its margins).
    static constexpr qsizetype kKeptRows = 512;

signals:
    void countChanged();
    void completedIDsChanged();
    void animatesChangesChanged();
    void timeColumnWidthChanged();

private:
    struct Section;
    struct Unit;
    struct Moment;
    struct Today;
    using SectionPointer = std::shared_ptr<const Section>;

    SectionPointer makeSection(const AgendaDay& day, const QDateTime& now, const Today& today);
    bool reusable(const Section& section, const AgendaDay& day, const QDateTime& now, const Today& today) const;
    const QList<DaySectionPlace>& placesOf(const Section& section) const;
    bool isCompleted(const AgendaDay& day, const DaySectionPlace& place) const;
    // Whether a row shows the same in both places and moments.
    bool sameRow(const Unit& before, const Moment& then, const Unit& after, const Moment& now) const;
    // The rows of a section kept whole that the change of moment touches,
    // as offsets in the section (0: its header).
    QList<qsizetype> rowsMovedByClock(const Section& section, const Moment& then, const Moment& now,
                                      bool dayTurned) const;
    void apply(const QList<Unit>& before, const QList<Unit>& after);
    void emitChanged(QList<qsizetype> rows);

    // Where row `index` lies: its unit and the row's place in it (-1 for a
    // header).
    std::pair<const Unit*, qsizetype> locate(qsizetype index) const;
    const AgendaListRow& cachedRow(qsizetype index) const;
    void forgetRow(qsizetype index);

    format::CalendarContext calendar_;
    bool animatesChanges_ = true;
    // The moment of the last update.
    QDateTime now_;
    QDateTime clockNow_;
    bool hasDays_ = false;
    QSet<QString> completedIDs_;
    mutable std::optional<qreal> timeColumnWidth_;

    // The days, in order; between updates one unit per day.
    QList<SectionPointer> sections_;
    QList<Unit> units_;
    qsizetype rowTotal_ = 0;
    // The first row of each unit, and one past the last; rebuilt on demand.
    mutable QList<qsizetype> unitStarts_;
    mutable bool unitStartsValid_ = false;
    quint64 lastSerial_ = 0;
    // Built rows by section and place.
    mutable QHash<std::pair<quint64, qsizetype>, AgendaListRow> kept_;
};

}  // namespace quillet
