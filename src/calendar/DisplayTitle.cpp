/*
 * Makes stored titles readable by replacing a fixed set of HTML entities; the calendar overload
 * passes its title through the same text function.
 */
#include "calendar/DisplayTitle.h"

#include "platform/store/StoreTypes.h"

namespace quillet {

QString displayTitle(const QString& title) {
    // Each entity replaced below starts with an ampersand, so other titles skip the passes.
    if (!title.contains(u'&')) {
        return title;
    }
    QString text = title;
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text;
}

QString displayTitle(const store::StoreCalendar& calendar) {
    return displayTitle(calendar.title);
}

}  // namespace quillet
