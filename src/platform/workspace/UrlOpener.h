#pragma once

// Opening URLs through the desktop. URLs often come from other people's
// calendar data, so only a fixed set of schemes is opened: http, https,
// mailto, tel, geo and the meeting applications' own schemes (zoommtg,
// zoomus, msteams). Anything else is refused and logged. A URL goes to the
// default handler of "x-scheme-handler/<scheme>" (ApplicationDirectory); when
// there is none, opening fails.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/workspace/ApplicationLauncher.h"
#include "platform/workspace/OpenResult.h"

namespace quillet::workspace {

class UrlOpener {
public:
    explicit UrlOpener(ApplicationLauncher launcher = ApplicationLauncher());

    // The allowed schemes, lower case.
    static const QStringList& allowedSchemes();
    // Compared without regard to case.
    static bool isAllowedScheme(const QString& scheme);

    // The text as a URL in strict mode; nullopt when it is "not a URL":
    // invalid, or without a scheme.
    static std::optional<QUrl> parse(const QString& text);

    // Whether the desktop has a handler for the scheme (allowed or not).
    bool hasHandler(const QString& scheme) const;

    // Opens the URL with its scheme's handler.
    OpenResult open(const QUrl& url) const;

    // Opens the URL and calls `completion` with whether a handler was started,
    // in a later turn of the main thread's event loop (never before this
    // returns).
    void open(const QUrl& url, std::function<void(bool)> completion) const;

private:
    ApplicationLauncher launcher_;
};

}  // namespace quillet::workspace
