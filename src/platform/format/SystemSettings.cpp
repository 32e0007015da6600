/*
 * Finds the user's locale and time zone by trying sources in a fixed order and taking the first
 * usable answer. For locales that is the first non-empty variable, translated by
 * icuLocaleIdFromPosix(). For zones, each candidate from TZ, the system files or ICU's own
 * detection has to pass isKnownTimeZoneId() before it is returned, so a bad source only moves the
 * search on to the next. Both searches end in a fixed fallback and thus return a non-empty id.
 */
#include "platform/format/SystemSettings.h"

#include <unicode/timezone.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/format/IcuSupport.h"

namespace quillet::format {

namespace {

const char* categoryVariable(LocaleCategory category) {
    switch (category) {
        case LocaleCategory::Time: return "LC_TIME";
        case LocaleCategory::Collation: return "LC_COLLATE";
        case LocaleCategory::Numbers: return "LC_NUMERIC";
    }
    return "LC_TIME";
}

// "…/zoneinfo/Europe/Berlin" → "Europe/Berlin"; other paths give nothing.
QString zoneFromPath(const QString& path) {
    static const QString marker = QStringLiteral("zoneinfo/");
    // The last marker counts, so folders earlier in the path that carry the same name do not
    // disturb the result.
    const qsizetype at = path.lastIndexOf(marker);
    if (at < 0) return {};
    QString id = path.mid(at + marker.size());
    // Debian keeps "posix/" and "right/" copies of the tree.
    for (const char* prefix : {"posix/", "right/"}) {
        // "posix/Europe/Berlin" becomes "Europe/Berlin", the form in which ICU knows the zone.
        if (id.startsWith(QLatin1String(prefix))) id = id.mid(qstrlen(prefix));
    }
    return id;
}

QString knownOrEmpty(const QString& id) {
    return isKnownTimeZoneId(id) ? id : QString();
}

}  // namespace

bool isKnownTimeZoneId(const QString& zoneId) {
    if (zoneId.isEmpty()) return false;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(detail::toIcu(zoneId)));
    if (!zone) return false;
    // ICU answers an unknown id with its "Etc/Unknown" zone (UTC by another name).
    icu::UnicodeString id;
    zone->getID(id);
    return id != icu::UnicodeString(u"Etc/Unknown");
}

QString icuLocaleIdFromPosix(const QString& posixName) {
    QString name = posixName.trimmed();
    QString modifier;
    // The modifier is cut off before the codeset, since it comes last: "sr_RS.UTF-8@latin" gives
    // "latin" and "sr_RS.UTF-8", then "sr_RS", and in the end "sr_Latn_RS".
    if (const qsizetype at = name.indexOf(u'@'); at >= 0) {
        modifier = name.mid(at + 1).toLower();
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) name.truncate(dot);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) {
        return QStringLiteral("en_US_POSIX");
    }
    name.replace(u'-', u'_');
    const QStringList parts = name.split(u'_');
    QString language = parts.value(0).toLower();
    QString region = parts.value(1);
    QString script;
    QString variant;
    if (modifier == QLatin1String("latin")) script = QStringLiteral("Latn");
    else if (modifier == QLatin1String("cyrillic")) script = QStringLiteral("Cyrl");
    else if (modifier == QLatin1String("devanagari")) script = QStringLiteral("Deva");
    else if (modifier == QLatin1String("valencia")) variant = QStringLiteral("VALENCIA");
    // Other modifiers (euro, iqtelif, …) carry nothing ICU needs.
    QString id = language;
    if (!script.isEmpty()) id += u'_' + script;
    if (!region.isEmpty()) id += u'_' + region.toUpper();
    // ICU expects the variant after the region, so a missing region leaves an empty place:
    // "ca_ES@valencia" becomes "ca_ES_VALENCIA", but "ca@valencia" becomes "ca__VALENCIA".
    if (!variant.isEmpty()) id += (region.isEmpty() ? QStringLiteral("__") : QStringLiteral("_")) + variant;
    return id;
}

QString systemLocaleId(LocaleCategory category) {
    for (const char* variable : {"LC_ALL", categoryVariable(category), "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // A variable that is set but empty counts as unset, so an empty LC_ALL does not hide LANG.
        if (!value.isEmpty()) return icuLocaleIdFromPosix(value);
    }
    return QStringLiteral("en_US_POSIX");
}

QString timeZoneIdFromTz(const QString& tz) {
    QString value = tz.trimmed();
    if (value.startsWith(u':')) value = value.mid(1);
    if (value.isEmpty()) return {};
    if (value.startsWith(u'/')) {
        // A path: a zoneinfo file, or a link to one.
        const QString target = QFileInfo(value).canonicalFilePath();
        if (QString id = knownOrEmpty(zoneFromPath(target)); !id.isEmpty()) return id;
        // The path as written is the second chance: canonicalFilePath() is empty for a file that
        // does not exist, and a link may lead to a file outside any zoneinfo folder.
        return knownOrEmpty(zoneFromPath(value));
    }
    return knownOrEmpty(value);
}

QString systemTimeZoneId() {
    if (qEnvironmentVariableIsSet("TZ")) {
        // A TZ that names no known zone does not end the search; the system files are asked next.
        if (QString id = timeZoneIdFromTz(qEnvironmentVariable("TZ")); !id.isEmpty()) return id;
    }
    const QFileInfo localtime(QStringLiteral("/etc/localtime"));
    // Only a link tells the zone's name. Where the file is a plain copy, its path says nothing and
    // /etc/timezone has to answer.
    if (localtime.isSymLink()) {
        if (QString id = knownOrEmpty(zoneFromPath(localtime.symLinkTarget())); !id.isEmpty()) return id;
    }
    QFile timezone(QStringLiteral("/etc/timezone"));
    if (timezone.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromUtf8(timezone.readLine()).trimmed();
        if (isKnownTimeZoneId(id)) return id;
    }
    std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
    if (detected && *detected != icu::TimeZone::getUnknown()) {
        icu::UnicodeString id;
        detected->getID(id);
        // Checked once more, as the id has to be one that createTimeZone() can turn back into a
        // zone.
        if (QString zoneId = detail::fromIcu(id); isKnownTimeZoneId(zoneId)) return zoneId;
    }
    return QStringLiteral("UTC");
}

}  // namespace quillet::format
