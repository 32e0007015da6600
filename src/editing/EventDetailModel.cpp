/*
 * Holds a copy of one event and answers the detail screen from it. The constructor settles the
 * optional parts once: location, web link, join button and guests. Texts that depend on the
 * present are computed at each read from the host's times, and the host's nowChanged is passed on
 * so that bindings read them again. The host is held weakly: once it is gone, those texts come
 * back empty and the actions do nothing.
 */
#include "editing/EventDetailModel.h"

#include "editing/EditorHost.h"
#include "editing/EventDateTexts.h"
#include "editing/NotesText.h"

#include <QCoreApplication>

namespace quillet {

namespace {

// The context is part of the lookup key: under another name the catalogue's entries would be
// missed and the English source text shown.
QString detailText(const char* text) { return QCoreApplication::translate("EventDetailView", text); }

}  // namespace

// location_ is read from event_, not from the parameter, which has been moved from by then. This
// relies on event_ being declared before location_ in the class.
EventDetailModel::EventDetailModel(EditorHost& host, AgendaEvent event, QObject* parent)
    : QObject(parent), host_(&host), event_(std::move(event)), location_(event_.displayLocation()) {
    if (showsWebLink(event_)) {
        const QUrl& url = *event_.url();
        webLinkTitle_ = webLinkTitle(url);
        // A refused address leaves webLink_ empty while the title stays set, so the section still
        // shows.
        webLink_ = allowedLinkTarget(url.toString(QUrl::FullyEncoded));
    }
    // The meeting and guest models are children of this object and go with it; a null pointer
    // means that the event has none.
    if (event_.meetingLink()) meeting_ = new MeetingJoin(host, event_, this);
    if (!event_.attendees().isEmpty()) attendees_ = new AttendeeListModel(event_.attendees(), format::TitleCollator(), this);
    connect(&host, &EditorHost::nowChanged, this, &EventDetailModel::nowChanged);
    connect(&host, &EditorHost::editorFocusRequestChanged, this, &EventDetailModel::focusRequested);
}

EventDetailModel::~EventDetailModel() = default;

QString EventDetailModel::backTitle() const {
    if (!host_) return {};
    return relativeDayLabel(event_.start, host_->clockNow(), host_->calendar());
}

QString EventDetailModel::backHelpText() { return detailText("Back (Esc)"); }
QString EventDetailModel::editTitle() { return detailText("Edit"); }
QString EventDetailModel::editHelpText() { return detailText("Edit (Ctrl+E)"); }
QString EventDetailModel::showInCalendarTitle() { return detailText("Show in Calendar"); }
QString EventDetailModel::showInCalendarHelpText() { return detailText("Show in Calendar (Ctrl+O)"); }
QString EventDetailModel::repeatHelpText() { return detailText("Repeating event"); }
QString EventDetailModel::notesHeading() { return detailText("Notes"); }

QString EventDetailModel::dateLine() const {
    if (!host_) return {};
    // The qualifier is needed, since a plain dateLine would find this member function instead of
    // the free one.
    return quillet::dateLine(event_, host_->calendar());
}

QString EventDetailModel::timeLine() const {
    if (!host_) return {};
    return quillet::timeLine(event_, host_->now(), host_->clockNow(), host_->calendar());
}

QString EventDetailModel::webLinkTitle(const QUrl& url) {
    // The encoded form shows an international host name as ASCII, so that a
    // look-alike of a known name gives itself away.
    const QString host = url.host(QUrl::FullyEncoded);
    return host.isEmpty() ? url.toString(QUrl::FullyEncoded) : host;
}

bool EventDetailModel::showsWebLink(const AgendaEvent& event) {
    if (!event.url()) return false;
    // With a meeting link the URL shows only if it differs, so the same address is not offered
    // twice.
    return !event.meetingLink() || event.meetingLink()->url != *event.url();
}

void EventDetailModel::back() {
    if (host_) host_->backToAgenda();
}

void EventDetailModel::edit() {
    if (host_) host_->editEvent(event_, true);
}

void EventDetailModel::showInCalendar() {
    if (!host_) return;
    // Closing the panel onto nothing would pass a failure off as success.
    if (!host_->hasCalendarApplication()) {
        host_->soundAlert();
        return;
    }
    // Dismissing the panel may end this model and even the host. Both are therefore held in
    // locals, and no member is touched afterwards.
    QPointer<EditorHost> host = host_;
    const AgendaEvent event = event_;
    host->dismissPanel();
    if (host) host->showInCalendar(event);
}

void EventDetailModel::openLocation() {
    // Only the location's text is known here, so no coordinates go along.
    if (host_ && location_) host_->openInMaps(*location_, std::nullopt, std::nullopt);
}

void EventDetailModel::join() {
    // The copy keeps the event valid even if joining ends this model.
    if (host_) MeetingJoin::join(*host_, AgendaEvent(event_));
}

bool EventDetailModel::returnPressed(bool isAutoRepeat) {
    if (!event_.meetingLink() || isAutoRepeat) return false;
    join();
    return true;
}

}  // namespace quillet
