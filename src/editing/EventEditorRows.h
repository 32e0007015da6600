#pragma once

// The texts, entries and conditions of the event editor's form rows: the
// "show as" and repeat entries, the invitees buttons, the notes and the
// disclosure row that reveals the repeat, URL and notes rows. The view only
// shows what these say. Pure functions.

#include "calendar/Repetition.h"
#include "editing/EventEditSession.h"
#include "platform/store/StoreTypes.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

namespace quillet {

struct EventEditorRows {
    // "Free", "Tentative", "Out of Office"; "Busy" for busy and any other.
    static QString availabilityText(store::Availability availability);
    // "Never", "Every Day", "Every Week", "Every Month", "Every Year", "Custom".
    static QString repetitionText(Repetition repetition);
    // The repeat picker's entries: never, daily, weekly, monthly, yearly,
    // and only for a stored rule that none of them expresses a divider
    // (none) and custom, so that custom is never offered to other events.
    static QList<std::optional<Repetition>> repeatEntries(Repetition stored);

    // "Edit in Calendar" with guests, else "Add in Calendar".
    static QString inviteesButtonTitle(bool hasGuests);
    static QString inviteesHelpText();
    // "URL and Notes" for a detached occurrence (which has no repeat row),
    // else "Repeat, URL and Notes".
    static QString disclosureTitle(bool isDetached);
    static QString formattedNotesHint();

    // Whether the repeat, URL and notes rows show from the start: a stored
    // repetition, URL or notes, or formatted notes.
    static bool initiallyShowsMore(const EventEditSession& session);
    // The "show as" row needs two choices or more.
    static bool showsAvailability(const EventEditSession& session);
    // Never for a detached occurrence.
    static bool showsRepeat(const EventEditSession& session, bool showsMore);
    // Formatted notes of the occurrence are shown rendered, with the hint,
    // and no field; otherwise the notes are a field.
    static bool showsFormattedNotes(const EventEditSession& session);
    // The map shows the session's place while the location text is the
    // stored one.
    static bool showsMap(const EventEditSession& session, const QString& location);
    // "52.5163°, 13.3777°": latitude and longitude in degrees with four
    // decimals, in the locale's digits and decimal sign.
    static QString coordinatesText(double latitude, double longitude, const QLocale& locale = QLocale());
    // URL text that would be written as no URL although it is not blank.
    static bool isInvalidURLText(const QString& text);
};

}  // namespace quillet
