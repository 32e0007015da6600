#pragma once

// The named feedback sounds of the kit. Each event's raw value is its name in
// lower case ("start", "selection"); the sound file of an event is
// qrc:/Halyard/Sounds/<raw value>.wav.
//
// In QML the enumeration is `FeedbackEvent` (FeedbackEvent.Selection).

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

namespace quillet {
namespace FeedbackEvents {
Q_NAMESPACE
QML_NAMED_ELEMENT(FeedbackEvent)

enum class Event { Start, Stop, Success, Error, Snap, Selection, Celebrate };
Q_ENUM_NS(Event)

}  // namespace FeedbackEvents

using FeedbackEvent = FeedbackEvents::Event;

// Every event, in the order of the enumeration.
inline constexpr std::array<FeedbackEvent, 7> kAllFeedbackEvents = {
    FeedbackEvent::Start, FeedbackEvent::Stop,      FeedbackEvent::Success,  FeedbackEvent::Error,
    FeedbackEvent::Snap,  FeedbackEvent::Selection, FeedbackEvent::Celebrate,
};

// "start", "stop", "success", "error", "snap", "selection", "celebrate".
QString rawValue(FeedbackEvent event);

// The event whose raw value is exactly `text` (case matters), else nullopt.
std::optional<FeedbackEvent> feedbackEventFromRawValue(const QString& text);

// Where the event's sound is in the kit's resources; nullopt when the
// resources hold no such file.
std::optional<QUrl> soundUrl(FeedbackEvent event);

}  // namespace quillet
