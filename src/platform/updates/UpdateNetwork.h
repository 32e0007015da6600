#pragma once

// How everything about updates goes to the network: the feed, the archives
// and the release notes beside the feed. One place, so that they all trust
// the same certificates and follow the same redirects.

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <chrono>

#include "platform/updates/UpdateConfig.h"

namespace quillet::updates {

// The system's certificate authorities, plus those of the configuration's
// CA file when it names one (a file that holds none is logged).
QSslConfiguration updateSslConfiguration(const UpdateConfig& config);

// A GET of `url` with that TLS configuration, never answered from a cache,
// following redirects only to https, given up after `transferTimeout`
// without progress.
QNetworkRequest updateNetworkRequest(const QUrl& url, const UpdateConfig& config,
                                     std::chrono::milliseconds transferTimeout = std::chrono::seconds(30));

// Whether the engine fetches `url` at all: an https address with a host.
bool isUpdateUrlAllowed(const QUrl& url);

}  // namespace quillet::updates
