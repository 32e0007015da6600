#pragma once

// The text next to the tray icon: which event it names, how the name and the
// countdown are written, and whether the icon carries the video glyph.

#include "app/tray/MenuBarStyle.h"
#include "calendar/AgendaEvent.h"
#include "platform/format/CalendarValues.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace quillet {

// Titles longer than this many characters are cut to one less and "…".
inline constexpr qsizetype kStatusTitleLimit = 22;
// A future event further away than this gets no title.
inline constexpr qint64 kStatusTitleHorizonMinutes = 120;

// Whole minutes from `from` to `to`, rounded up (10 s → 1, 61 s → 2, 0 → 0).
inline qint64 minutesUntilRoundedUp(const QDateTime& from, const QDateTime& to) {
    return format::minutesRoundedUp(from, to);
}

// A number of minutes in fixed pieces: "1 min" … "59 min" (0 and less count
// as 1), "1 hr", "1 hr 30 min", "2 hr".
QString durationText(qint64 minutes);

// The title for `event` at `now`: a running event (its start at or before
// now) as "<name> · <minutes left, truncated> left", a coming one as
// "<name> in <minutes to its start, rounded up>", none when that is more than
// two hours. The name is cut to 21 characters and "…" when longer than 22.
std::optional<QString> titleText(const AgendaEvent& event, const QDateTime& now);

// What the tray item's title and icon are computed from.
struct StatusItemInputs {
    QDateTime now;
    MenuBarStyle style = MenuBarStyle::date;
    // The event of the meeting alert when that alert says the meeting is
    // approaching (it starts within five minutes); none otherwise.
    std::optional<AgendaEvent> approachingMeeting;
    // The next event after `now`; only read in the `nextEvent` style.
    std::optional<AgendaEvent> nextEvent;
    // The meetings that can be joined at `now`, nearest start first.
    QList<AgendaEvent> joinableMeetings;
};

struct StatusItemContent {
    std::optional<QString> title;  // none: the icon alone
    bool showsVideo = false;

    bool operator==(const StatusItemContent&) const = default;
};

// The event the title names: an approaching meeting whatever the style, else
// in the `nextEvent` style the next event, else none.
std::optional<AgendaEvent> titleEvent(const StatusItemInputs& inputs);

// Whether the icon carries the video glyph: with a title, exactly when the
// titled event is one of the joinable meetings; without one, when any
// meeting can be joined.
bool showsVideoGlyph(const std::optional<QString>& title, const std::optional<AgendaEvent>& titledEvent,
                     const QList<AgendaEvent>& joinableMeetings);

StatusItemContent statusItemContent(const StatusItemInputs& inputs);

}  // namespace quillet
