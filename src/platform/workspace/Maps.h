#pragma once

// Showing a place on a map: a "geo:" URI for the desktop's map application
// ("geo:<lat>,<lon>?q=<place>" with coordinates, "geo:0,0?q=<place>" without),
// or, when no application takes "geo:", a search on openstreetmap.org in the
// browser.

#include <QString>
#include <QUrl>
#include <optional>

#include "platform/workspace/OpenResult.h"
#include "platform/workspace/UrlOpener.h"

namespace quillet::workspace {

// Coordinates count only as a pair of finite values within ±90 and ±180;
// anything else is treated as no coordinates. Numbers are written as the
// shortest decimal text that reads back as the same double. The place is
// percent-encoded (so "+" and "&" survive). An empty place with coordinates
// leaves out "q"; with neither, the URL is invalid (nothing to show).
QUrl geoUrl(const QString& place, std::optional<double> latitude, std::optional<double> longitude);

// "https://www.openstreetmap.org/search?query=<place>"; the coordinates
// ("<lat>,<lon>") stand in for an empty place. Invalid with neither.
QUrl mapSearchUrl(const QString& place, std::optional<double> latitude = std::nullopt,
                  std::optional<double> longitude = std::nullopt);

class MapsOpener {
public:
    explicit MapsOpener(UrlOpener opener = UrlOpener());

    // The geo URI when the desktop has a handler for "geo", else the search.
    QUrl urlFor(const QString& place, std::optional<double> latitude, std::optional<double> longitude) const;

    // NotAUrl when there is nothing to show; otherwise as UrlOpener::open.
    OpenResult open(const QString& place, std::optional<double> latitude, std::optional<double> longitude) const;

private:
    UrlOpener opener_;
};

}  // namespace quillet::workspace
