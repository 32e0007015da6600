#pragma once

// The agenda list's rows, flattened: for each day a header, then the rows of
// its section (the "No events" line, all-day events, the overdue group,
// reminders, timed events and the now line). Every row carries the texts it
// shows, computed once per update.
//
// `update` takes the whole new list of days and changes the model by
// identity: days are matched by date and rows by identifier, so a clock tick
// or a store change becomes a few inserts, removes, moves and data changes,
// never a reset; the view keeps its scroll position and its delegates.

#include "agenda/DaySectionLayout.h"
#include "calendar/AgendaDay.h"
#include "platform/format/CalendarContext.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillet {

struct AgendaListRow {
    enum class Kind {
        dayHeader,
        noEvents,
        allDayEvent,
        overdueGroup,
        reminder,
        event,
        nowLine,
    };

    Kind kind = Kind::dayHeader;
    // Unique within the list: what a row is matched by across updates.
    QString key;
    // The identifier that the highlight and "scroll to row" use; empty for a
    // header.
    QString rowID;
    QDateTime day;  // the start of the section's day

    QString title;           // day title, item title, overdue count text, "No events"
    QString subtitle;        // day subtitle, the item's second line (may be empty)
    QString timeText;        // start time, reminder time, all-day span label
    QString endTimeText;     // a timed event's end
    QString statusText;      // accessibility value
    QString accessibleName;  // accessibility label
    QColor color;            // the item's calendar or list colour
    bool isToday = false;    // header: the title is red
    double opacity = 1.0;
    bool isStruckThrough = false;
    bool subtitleIsAccented = false;  // event colour (running) or red (overdue reminder)
    bool showsJoinButton = false;
    bool isJoinProminent = false;
    bool isOverdue = false;
    bool isCollapsed = false;  // the overdue group
    bool isCompleted = false;  // a reminder that lingers after it was completed
    bool isRunning = false;    // a timed event that has started and not ended
    bool hasJoinAction = false;   // an event with a meeting link, ended or not
    QString joinHelpText;         // "Join Zoom"
    QString accessibilityHint;    // a reminder's: what its default action does
    QString completionHelpText;   // the completion circle's hover help
    double chevronRotation = 0;   // the overdue group's chevron, in degrees

    bool operator==(const AgendaListRow&) const = default;
};

// The flattened rows for `days`, in display order, with unique keys.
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
    // The reminders drawn as completed (the reminder store's `completedIDs`).
    // A change re-draws the rows from the days of the last update.
    // The prominent join button's title, "Join".
    Q_PROPERTY(QString joinTitle READ joinTitle CONSTANT)
    // The time column's width (TimeColumn::width of the model's locale),
    // measured on first use.
    Q_PROPERTY(qreal timeColumnWidth READ timeColumnWidth CONSTANT)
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

    void update(const QList<AgendaDay>& days, const QDateTime& now, const QDateTime& clockNow);

    const QSet<QString>& completedIDs() const { return completedIDs_; }
    void setCompletedIDs(const QSet<QString>& ids);
    QStringList completedIDList() const;
    static QString joinTitle();
    qreal timeColumnWidth() const;
    void setCompletedIDList(const QStringList& ids);
    // Applies an already built list of rows (keys must be unique).
    void updateRows(const QList<AgendaListRow>& rows);

    bool animatesChanges() const { return animatesChanges_; }
    void setAnimatesChanges(bool animates);

    const QList<AgendaListRow>& rows() const { return rows_; }
    int count() const { return int(rows_.size()); }
    // The list position of a row identifier (first match) or of a day's
    // header; -1 when there is none.
    Q_INVOKABLE int indexOfRowID(const QString& rowID) const;
    Q_INVOKABLE int indexOfDay(const QDateTime& day) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void completedIDsChanged();
    void animatesChangesChanged();

private:
    void removeMissing(const QList<AgendaListRow>& next);
    void moveCommon(const QList<AgendaListRow>& next);
    void insertNew(const QList<AgendaListRow>& next);
    void refreshChanged(const QList<AgendaListRow>& next);
    qsizetype positionOfKey(const QString& key) const;

    format::CalendarContext calendar_;
    QList<AgendaListRow> rows_;
    bool animatesChanges_ = true;
    // The inputs of the last `update`, kept to re-draw for new completions.
    QList<AgendaDay> days_;
    QDateTime now_;
    QDateTime clockNow_;
    bool hasDays_ = false;
    QSet<QString> completedIDs_;
    mutable std::optional<qreal> timeColumnWidth_;
};

}  // namespace quillet
