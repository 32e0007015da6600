/*
 * Keeps the whole guest list sorted and exposes either all of it or the first six rows, depending
 * on one expanded flag. rowCount() derives the visible rows from that flag, and data() checks
 * against rowCount(), so hidden guests cannot be read by index. Both setters wrap row changes in
 * the matching model notifications before emitting property signals. The static helpers turn an
 * attendee or an answer into the text and symbol names that data() returns.
 */
#include "editing/AttendeeListModel.h"

#include <algorithm>

namespace quillet {

// ResponseRole hands the view the calendar's answer as it is.
using Answer = AgendaEvent::Attendee::Response;
// data() casts an attendee's response straight to int, so the two enums must keep equal values;
// reordering either one alone stops the build here.
static_assert(int(Answer::accepted) == AttendeeListModel::Accepted &&
              int(Answer::declined) == AttendeeListModel::Declined &&
              int(Answer::tentative) == AttendeeListModel::Tentative &&
              int(Answer::pending) == AttendeeListModel::Pending);

// collator_ is declared before sorted_ and so is initialised first, which lets sorted() use the
// member after the parameter has been moved from.
AttendeeListModel::AttendeeListModel(QList<Attendee> attendees, format::TitleCollator collator, QObject* parent)
    : QAbstractListModel(parent), collator_(std::move(collator)), sorted_(sorted(std::move(attendees), collator_)) {}

void AttendeeListModel::setAttendees(QList<Attendee> attendees) {
    const bool wasExpanded = expanded_;
    beginResetModel();
    sorted_ = sorted(std::move(attendees), collator_);
    // Collapsing inside the reset lets views pick up the new guests and the new row count
    // together, without a separate row removal.
    expanded_ = false;
    endResetModel();
    emit attendeesChanged();
    if (wasExpanded) emit expandedChanged();
    // The title can contain the guest count, so it is signalled even when the list was already
    // collapsed.
    emit toggleTitleChanged();
}

int AttendeeListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const qsizetype all = sorted_.size();
    return int(expanded_ ? all : std::min<qsizetype>(all, kCollapsedCount));
}

QVariant AttendeeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Attendee& attendee = sorted_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return rowName(attendee);
    case Qt::ToolTipRole:
    case HelpTextRole:
        return helpText(attendee);
    case IsOrganizerRole:
        return attendee.isOrganizer;
    case IsCurrentUserRole:
        return attendee.isCurrentUser;
    case ResponseRole:
        return int(attendee.response);
    case ResponseSymbolRole:
        return responseSymbol(attendee.response);
    case ResponseLabelRole:
        return responseLabel(attendee.response);
    default:
        return {};
    }
}

QHash<int, QByteArray> AttendeeListModel::roleNames() const {
    return {
        {NameRole, "name"},
        {HelpTextRole, "helpText"},
        {IsOrganizerRole, "isOrganizer"},
        {IsCurrentUserRole, "isCurrentUser"},
        {ResponseRole, "response"},
        {ResponseSymbolRole, "responseSymbol"},
        {ResponseLabelRole, "responseLabel"},
    };
}

void AttendeeListModel::setExpanded(bool expanded) {
    if (expanded_ == expanded) return;
    // With 9 guests 3 are hidden, so rows 6 to 8 are inserted or removed. With 6 or fewer there
    // are no rows to signal, yet the flag and title still change.
    const int hidden = int(sorted_.size()) - kCollapsedCount;
    if (hidden > 0) {
        if (expanded)
            beginInsertRows({}, kCollapsedCount, kCollapsedCount + hidden - 1);
        else
            beginRemoveRows({}, kCollapsedCount, kCollapsedCount + hidden - 1);
    }
    // The flag must flip between the begin and end calls, since rowCount() reads it and has to
    // give the new count when the end call runs.
    expanded_ = expanded;
    if (hidden > 0) expanded ? endInsertRows() : endRemoveRows();
    emit expandedChanged();
    emit toggleTitleChanged();
}

QString AttendeeListModel::toggleTitle() const {
    return expanded_ ? tr("Show fewer") : tr("Show all %1").arg(sorted_.size());
}

QString AttendeeListModel::organiserText() { return tr("organiser"); }

QList<AgendaEvent::Attendee> AttendeeListModel::sorted(QList<Attendee> attendees,
                                                       const format::TitleCollator& collator) {
    std::stable_sort(attendees.begin(), attendees.end(), [&](const Attendee& a, const Attendee& b) {
        // Names are compared only when both or neither are organisers; guests that compare equal
        // yield false both ways, and the stable sort leaves them in input order.
        if (a.isOrganizer != b.isOrganizer) return a.isOrganizer;
        return collator.compare(a.name, b.name) < 0;
    });
    return attendees;
}

QString AttendeeListModel::summaryText(const QList<Attendee>& attendees) {
    const auto accepted = std::count_if(attendees.begin(), attendees.end(),
                                        [](const Attendee& a) { return a.response == Attendee::Response::accepted; });
    return QString::number(attendees.size()) + QStringLiteral(" guests \u00B7 ") + QString::number(accepted) +
           QStringLiteral(" accepted");
}

QString AttendeeListModel::rowName(const Attendee& attendee) {
    return attendee.isCurrentUser ? attendee.name + QStringLiteral(" (you)") : attendee.name;
}

QString AttendeeListModel::helpText(const Attendee& attendee) { return attendee.email.value_or(attendee.name); }

QString AttendeeListModel::responseSymbol(Attendee::Response response) {
    switch (response) {
    case Attendee::Response::accepted:
        return QStringLiteral("checkmark.circle.fill");
    case Attendee::Response::declined:
        return QStringLiteral("xmark.circle.fill");
    case Attendee::Response::tentative:
        return QStringLiteral("questionmark.circle.fill");
    case Attendee::Response::pending:
        break;
    }
    // Pending leaves the switch and lands here, as would a value outside the four cases.
    return QStringLiteral("circle.dashed");
}

QString AttendeeListModel::responseLabel(Attendee::Response response) {
    switch (response) {
    case Attendee::Response::accepted:
        return tr("Accepted");
    case Attendee::Response::declined:
        return tr("Declined");
    case Attendee::Response::tentative:
        return tr("Maybe");
    case Attendee::Response::pending:
        break;
    }
    return tr("No response");
}

}  // namespace quillet
