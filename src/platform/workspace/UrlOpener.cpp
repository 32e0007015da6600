/*
 * Checks a URL against the scheme list and hands it to the desktop's default handler for that
 * scheme. `open` runs its tests in a fixed order, validity, scheme, then handler, so the result
 * names the first one that failed. The overload with a callback does the same work at once and
 * delays only the callback.
 */
#include "platform/workspace/UrlOpener.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/workspace/WorkspaceLog.h"

namespace quillet::workspace {
namespace {

// Lower case makes "HTTPS" and "https" ask for the same handler type.
QString handlerType(const QString& scheme) { return QStringLiteral("x-scheme-handler/") + scheme.toLower(); }

}  // namespace

UrlOpener::UrlOpener(ApplicationLauncher launcher) : launcher_(std::move(launcher)) {}

const QStringList& UrlOpener::allowedSchemes() {
    static const QStringList schemes{
        QStringLiteral("http"),    QStringLiteral("https"),  QStringLiteral("mailto"),
        QStringLiteral("tel"),     QStringLiteral("geo"),    QStringLiteral("zoommtg"),
        QStringLiteral("zoomus"),  QStringLiteral("msteams"),
    };
    return schemes;
}

bool UrlOpener::isAllowedScheme(const QString& scheme) {
    return allowedSchemes().contains(scheme.toLower());
}

std::optional<QUrl> UrlOpener::parse(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url;
}

bool UrlOpener::hasHandler(const QString& scheme) const {
    if (scheme.isEmpty()) return false;
    return launcher_.hasDefaultApplication(handlerType(scheme));
}

OpenResult UrlOpener::open(const QUrl& url) const {
    if (!url.isValid() || url.scheme().isEmpty()) {
        workspaceLog().error("Refused to open something that is not a URL");
        return OpenResult::NotAUrl;
    }
    const QString scheme = url.scheme().toLower();
    if (!isAllowedScheme(scheme)) {
        workspaceLog().error("Refused to open a URL with the scheme %s: %s", log::pub(scheme), url.toString());
        return OpenResult::NotAllowed;
    }
    // Looking the handler up before launching keeps `NotFound` apart from a failed launch.
    const auto handler = launcher_.directory().defaultApplication(handlerType(scheme));
    if (!handler) {
        workspaceLog().info("No application opens %s URLs", log::pub(scheme));
        return OpenResult::NotFound;
    }
    return launcher_.launch(*handler, url);
}

void UrlOpener::open(const QUrl& url, std::function<void(bool)> completion) const {
    const bool opened = succeeded(open(url));
    // Without a callback the URL has still been opened; just the report is dropped.
    if (!completion) return;
    // Queued on the application object, so the callback runs in that object's thread, and an event
    // loop must be running there for it to arrive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), opened] { completion(opened); },
        Qt::QueuedConnection);
}

}  // namespace quillet::workspace
