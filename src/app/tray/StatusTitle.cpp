/*
 * Works out the tray item's content in one pass: an event is chosen, its title is written, and the
 * video glyph is decided last because it depends on whether a title came out. A chosen event may
 * still yield no title, so the choice and the text are kept apart.
 */
#include "app/tray/StatusTitle.h"

#include "app/tray/TitleElision.h"

namespace quillet {
namespace {

constexpr qint64 kMsPerMinute = 60'000;

}  // namespace

QString durationText(qint64 minutes) {
    // Zero and negative counts are raised to 1. From 60 on the hours are split off: 90 gives "1 hr
    // 30 min" and 120 gives "2 hr", without a zero remainder.
    if (minutes <= 59) return QString::number(qMax<qint64>(minutes, 1)) + QStringLiteral(" min");
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0) return QString::number(hours) + QStringLiteral(" hr");
    return QString::number(hours) + QStringLiteral(" hr ") + QString::number(rest) + QStringLiteral(" min");
}

std::optional<QString> titleText(const AgendaEvent& event, const QDateTime& now) {
    const QString name = elidedTitle(event.title(), kStatusTitleLimit);
    if (event.start <= now) {
        // Division drops the started minute: 5 min 59 s left reads "5 min left". Under a minute
        // gives 0, which durationText shows as "1 min".
        const qint64 left = now.msecsTo(event.end) / kMsPerMinute;
        return name + QStringLiteral(" · ") + durationText(left) + QStringLiteral(" left");
    }
    const qint64 until = minutesUntilRoundedUp(now, event.start);
    // The limit is tested after rounding up: exactly 120 minutes still reads "in 2 hr", but one
    // second more counts as 121 and gives no title.
    if (until > kStatusTitleHorizonMinutes) return std::nullopt;
    return name + QStringLiteral(" in ") + durationText(until);
}

std::optional<AgendaEvent> titleEvent(const StatusItemInputs& inputs) {
    if (inputs.approachingMeeting) return inputs.approachingMeeting;
    if (inputs.style == MenuBarStyle::nextEvent) return inputs.nextEvent;
    return std::nullopt;
}

bool showsVideoGlyph(const std::optional<QString>& title, const std::optional<AgendaEvent>& titledEvent,
                     const QList<AgendaEvent>& joinableMeetings) {
    // The test is on the title, not the event: a next event three hours away has no title, so the
    // glyph then answers for all joinable meetings.
    if (title) return titledEvent && joinableMeetings.contains(*titledEvent);
    return !joinableMeetings.isEmpty();
}

StatusItemContent statusItemContent(const StatusItemInputs& inputs) {
    const std::optional<AgendaEvent> event = titleEvent(inputs);
    StatusItemContent content;
    if (event) content.title = titleText(*event, inputs.now);
    content.showsVideo = showsVideoGlyph(content.title, event, inputs.joinableMeetings);
    return content;
}

}  // namespace quillet
