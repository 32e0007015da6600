/*
 * Builds the TLS settings and GET requests for updates and decides which addresses qualify. The CA
 * file is read again for each request, so a change to it takes effect with the next one.
 */
#include "platform/updates/UpdateNetwork.h"

#include <QSslCertificate>

#include "platform/log/Log.h"

namespace quillet::updates {
namespace {

const log::Logger& networkLog() {
    static const log::Logger logger(log::kUpdatesSubsystem, "Network");
    return logger;
}

}  // namespace

QSslConfiguration updateSslConfiguration(const UpdateConfig& config) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!config.caFile.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(config.caFile, QSsl::Pem);
        // A missing or unreadable file also gives an empty list; the request then goes on with the
        // default authorities alone.
        if (certificates.isEmpty()) {
            networkLog().error("The update CA file %s holds no certificate", config.caFile);
        } else {
            ssl.addCaCertificates(certificates);
        }
    }
    return ssl;
}

QNetworkRequest updateNetworkRequest(const QUrl& url, const UpdateConfig& config,
                                     std::chrono::milliseconds transferTimeout) {
    QNetworkRequest request(url);
    request.setSslConfiguration(updateSslConfiguration(config));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // Qt takes whole milliseconds, so the default of 30 seconds becomes 30000; zero would set no
    // timer at all.
    request.setTransferTimeout(int(transferTimeout.count()));
    return request;
}

bool isUpdateUrlAllowed(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace quillet::updates
