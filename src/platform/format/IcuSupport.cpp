#include "platform/format/IcuSupport.h"

#include "platform/log/Log.h"

namespace quillet::format::detail {

const log::Logger& formatLog() {
    static const log::Logger logger(log::kAppSubsystem, "Format");
    return logger;
}

QDateTime fromUDate(UDate date) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date), Qt::UTC);
}

icu::Locale icuLocale(const QString& localeId, const QString& calendarType) {
    // An empty name would make ICU use its own default locale, which it takes
    // from the environment once and never again; we always name one.
    const QByteArray name = localeId.isEmpty() ? QByteArrayLiteral("en_US_POSIX") : localeId.toUtf8();
    icu::Locale locale = icu::Locale::createFromName(name.constData());
    if (locale.isBogus()) {
        formatLog().error("Unknown locale %s; using en_US_POSIX", log::pub(localeId));
        locale = icu::Locale("en_US_POSIX");
    }
    if (!calendarType.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        locale.setKeywordValue("calendar", calendarType.toUtf8().constData(), status);
    }
    return locale;
}

}  // namespace quillet::format::detail
