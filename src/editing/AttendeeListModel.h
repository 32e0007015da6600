#pragma once

// The guest list of an event, as the detail view and the editor's invitees
// row show it: the organiser first, then the others in the collator's order
// of their names (digit runs by value), guests that compare equal in the
// calendar store's order; six rows while collapsed; a fixed summary line;
// per row the name, the answer's symbol and label, the organiser mark and
// the help text. Read-only: it changes nothing in the event. Main thread
// only.

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include "calendar/AgendaEvent.h"
#include "platform/format/TitleCollator.h"

namespace quillet {

class AttendeeListModel : public QAbstractListModel {
    Q_OBJECT
    // "N guests · M accepted": plain digits, not localised, "guests" for
    // every N.
    Q_PROPERTY(QString summary READ summary NOTIFY attendeesChanged)
    // All guests, shown or not.
    Q_PROPERTY(int guestCount READ guestCount NOTIFY attendeesChanged)
    // True while every guest is listed; starts false.
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
    // Whether there are more guests than a collapsed list shows, so that the
    // list offers its toggle.
    Q_PROPERTY(bool canExpand READ canExpand NOTIFY attendeesChanged)
    // The toggle's title: "Show all N" while collapsed, "Show fewer" while
    // expanded.
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY toggleTitleChanged)
    // The mark after the organiser's name.
    Q_PROPERTY(QString organiserText READ organiserText CONSTANT)

public:
    using Attendee = AgendaEvent::Attendee;

    enum Role {
        NameRole = Qt::UserRole + 1,  // the name, and " (you)" for the current user
        HelpTextRole,                 // the e-mail address, else the name
        IsOrganizerRole,
        IsCurrentUserRole,
        ResponseRole,            // Response, as an int
        ResponseSymbolRole,      // the answer's symbol name
        ResponseLabelRole,       // the answer's accessibility label
    };

    // The answers, in the order of AgendaEvent::Attendee::Response.
    enum Response { Accepted, Declined, Tentative, Pending };
    Q_ENUM(Response)

    static constexpr int kCollapsedCount = 6;

    // `collator` orders the names (the user's locale by default).
    explicit AttendeeListModel(QList<Attendee> attendees = {},
                               format::TitleCollator collator = format::TitleCollator(), QObject* parent = nullptr);

    // New guests: the list is sorted again and starts collapsed.
    void setAttendees(QList<Attendee> attendees);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString summary() const { return summaryText(sorted_); }
    int guestCount() const { return int(sorted_.size()); }
    bool isExpanded() const { return expanded_; }
    // The rows past the sixth come and go as inserted and removed rows.
    void setExpanded(bool expanded);
    Q_INVOKABLE void toggle() { setExpanded(!expanded_); }
    bool canExpand() const { return sorted_.size() > kCollapsedCount; }
    QString toggleTitle() const;
    static QString organiserText();

    // Every guest in the order the list shows them.
    const QList<Attendee>& sortedAttendees() const { return sorted_; }

    // The order of the list: a stable sort, organisers first.
    static QList<Attendee> sorted(QList<Attendee> attendees, const format::TitleCollator& collator);
    static QString summaryText(const QList<Attendee>& attendees);
    static QString rowName(const Attendee& attendee);
    static QString helpText(const Attendee& attendee);
    // "checkmark.circle.fill", "xmark.circle.fill", "questionmark.circle.fill",
    // "circle.dashed".
    static QString responseSymbol(Attendee::Response response);
    // "Accepted", "Declined", "Maybe", "No response".
    static QString responseLabel(Attendee::Response response);

signals:
    void attendeesChanged();
    void expandedChanged();
    void toggleTitleChanged();

private:
    format::TitleCollator collator_;
    QList<Attendee> sorted_;
    bool expanded_ = false;
};

}  // namespace quillet
