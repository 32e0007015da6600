/*
 * Maps stored values to wording and picker entries, and answers from the session whether a row
 * shows. No call keeps state, so the order of calls is free. Most conditions read the session
 * alone; the repeat row also needs the disclosure state, and the map and URL checks take a text
 * from the caller.
 */
#include "editing/EventEditorRows.h"

namespace quillet {

QString EventEditorRows::availabilityText(store::Availability availability) {
    switch (availability) {
    case store::Availability::Free: return QStringLiteral("Free");
    case store::Availability::Tentative: return QStringLiteral("Tentative");
    case store::Availability::Unavailable: return QStringLiteral("Out of Office");
    default: return QStringLiteral("Busy");
    }
}

QString EventEditorRows::repetitionText(Repetition repetition) {
    switch (repetition) {
    case Repetition::never: return QStringLiteral("Never");
    case Repetition::daily: return QStringLiteral("Every Day");
    case Repetition::weekly: return QStringLiteral("Every Week");
    case Repetition::monthly: return QStringLiteral("Every Month");
    case Repetition::yearly: return QStringLiteral("Every Year");
    case Repetition::custom: return QStringLiteral("Custom");
    }
    // Reached just for a value outside the enumerators, which gets an empty text.
    return {};
}

QList<std::optional<Repetition>> EventEditorRows::repeatEntries(Repetition stored) {
    QList<std::optional<Repetition>> entries{Repetition::never, Repetition::daily, Repetition::weekly,
                                             Repetition::monthly, Repetition::yearly};
    // The empty optional marks the divider, so a custom rule gives seven entries and any other
    // five.
    if (stored == Repetition::custom) entries << std::nullopt << Repetition::custom;
    return entries;
}

QString EventEditorRows::inviteesButtonTitle(bool hasGuests) {
    return hasGuests ? QStringLiteral("Edit in Calendar") : QStringLiteral("Add in Calendar");
}

QString EventEditorRows::inviteesHelpText() {
    return QStringLiteral("Quillet can\u2019t invite guests; Calendar opens with this event");
}

QString EventEditorRows::disclosureTitle(bool isDetached) {
    return isDetached ? QStringLiteral("URL and Notes") : QStringLiteral("Repeat, URL and Notes");
}

QString EventEditorRows::formattedNotesHint() { return QStringLiteral("Formatted notes can be edited in Calendar."); }

bool EventEditorRows::initiallyShowsMore(const EventEditSession& session) {
    // Reads the original values, not the working copy, so text typed later does not alter the
    // answer.
    return session.original.repetition != Repetition::never || !session.original.url.isEmpty() ||
           !session.original.notes.isEmpty() || session.notesAreHTML;
}

bool EventEditorRows::showsAvailability(const EventEditSession& session) { return session.availabilities.size() >= 2; }

bool EventEditorRows::showsRepeat(const EventEditSession& session, bool showsMore) {
    return showsMore && !session.isDetached;
}

bool EventEditorRows::showsFormattedNotes(const EventEditSession& session) {
    // The presence test must come before the dereference. HTML notes that are empty give false
    // here, though the flag alone already reveals the rows.
    return session.notesAreHTML && session.event.notes().has_value() && !session.event.notes()->isEmpty();
}

bool EventEditorRows::showsMap(const EventEditSession& session, const QString& location) {
    // An exact comparison: one added space hides the map, and restoring the stored text brings it
    // back.
    return session.place.has_value() && location == session.original.location;
}

QString EventEditorRows::coordinatesText(double latitude, double longitude, const QLocale& locale) {
    // Both numbers go in through one arg() call; 52.51628 becomes 52.5163.
    return QStringLiteral("%1\u00B0, %2\u00B0").arg(locale.toString(latitude, 'f', 4), locale.toString(longitude, 'f', 4));
}

bool EventEditorRows::isInvalidURLText(const QString& text) {
    // Blank text counts as no URL rather than a wrong one, so it is ruled out before parsing.
    return nilIfBlank(text).has_value() && !eventURL(text).has_value();
}

}  // namespace quillet
