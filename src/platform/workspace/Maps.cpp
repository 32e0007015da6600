/*
 * Builds a map URL for a place name, a pair of coordinates or both, and opens it through
 * `UrlOpener`. `urlFor` asks for a "geo" handler on each call and picks the URL form from the
 * answer; `open` then passes that URL on. An empty QUrl means there is nothing to show, and `open`
 * turns it into `NotAUrl` before the opener is involved.
 */
#include "platform/workspace/Maps.h"

#include <QLocale>
#include <cmath>

namespace quillet::workspace {
namespace {

struct Coordinates {
    double latitude;
    double longitude;
};

std::optional<Coordinates> coordinates(std::optional<double> latitude, std::optional<double> longitude) {
    if (!latitude || !longitude) return std::nullopt;
    // NaN has to be caught here, because both range comparisons below are false for it and would
    // let it through.
    if (!std::isfinite(*latitude) || !std::isfinite(*longitude)) return std::nullopt;
    if (std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0) return std::nullopt;
    return Coordinates{*latitude, *longitude};
}

QString number(double value) {
    // A double of -0.0 compares equal to 0.0 but would be printed with its minus sign.
    if (value == 0.0) return QStringLiteral("0");  // also for -0.0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString pair(const Coordinates& c) { return number(c.latitude) + QLatin1Char(',') + number(c.longitude); }

// Every character but the unreserved ones is percent-encoded.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

QUrl geoUrl(const QString& place, std::optional<double> latitude, std::optional<double> longitude) {
    const auto where = coordinates(latitude, longitude);
    if (place.isEmpty() && !where) return {};
    // With a place and no usable coordinates the position becomes "0,0", so "Rome" gives
    // "geo:0,0?q=Rome".
    QString text = QStringLiteral("geo:") + (where ? pair(*where) : QStringLiteral("0,0"));
    if (!place.isEmpty()) text += QStringLiteral("?q=") + encoded(place);
    return QUrl(text, QUrl::StrictMode);
}

QUrl mapSearchUrl(const QString& place, std::optional<double> latitude, std::optional<double> longitude) {
    const auto where = coordinates(latitude, longitude);
    if (place.isEmpty() && !where) return {};
    // Dereferencing `where` is valid here: the return above has ruled out an empty place without
    // coordinates.
    const QString query = place.isEmpty() ? pair(*where) : place;
    return QUrl(QStringLiteral("https://www.openstreetmap.org/search?query=") + encoded(query), QUrl::StrictMode);
}

MapsOpener::MapsOpener(UrlOpener opener) : opener_(std::move(opener)) {}

QUrl MapsOpener::urlFor(const QString& place, std::optional<double> latitude, std::optional<double> longitude) const {
    if (opener_.hasHandler(QStringLiteral("geo"))) return geoUrl(place, latitude, longitude);
    return mapSearchUrl(place, latitude, longitude);
}

OpenResult MapsOpener::open(const QString& place, std::optional<double> latitude,
                            std::optional<double> longitude) const {
    const QUrl url = urlFor(place, latitude, longitude);
    if (!url.isValid()) return OpenResult::NotAUrl;
    return opener_.open(url);
}

}  // namespace quillet::workspace
