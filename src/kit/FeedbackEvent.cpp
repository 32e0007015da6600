/*
 * Maps events to their names and back, and names to sound files. The name in `rawValue` is the one
 * source for both the lookup and the file path.
 */
#include "kit/FeedbackEvent.h"

#include <QFileInfo>

namespace quillet {

QString rawValue(FeedbackEvent event) {
    switch (event) {
        case FeedbackEvent::Start: return QStringLiteral("start");
        case FeedbackEvent::Stop: return QStringLiteral("stop");
        case FeedbackEvent::Success: return QStringLiteral("success");
        case FeedbackEvent::Error: return QStringLiteral("error");
        case FeedbackEvent::Snap: return QStringLiteral("snap");
        case FeedbackEvent::Selection: return QStringLiteral("selection");
        case FeedbackEvent::Celebrate: return QStringLiteral("celebrate");
    }
    return {};
}

std::optional<FeedbackEvent> feedbackEventFromRawValue(const QString& text) {
    for (FeedbackEvent event : kAllFeedbackEvents) {
        if (rawValue(event) == text) return event;
    }
    return std::nullopt;
}

std::optional<QUrl> soundUrl(FeedbackEvent event) {
    const QString path = QStringLiteral("/Halyard/Sounds/%1.wav").arg(rawValue(event));
    // The same path takes two forms: QFileInfo needs ":/Halyard/Sounds/start.wav", while the URL
    // returned for Start is "qrc:/Halyard/Sounds/start.wav".
    if (!QFileInfo::exists(QLatin1Char(':') + path)) return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path);
    return url;
}

}  // namespace quillet
