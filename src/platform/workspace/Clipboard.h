#pragma once

// The desktop's clipboard (QGuiApplication::clipboard()). Main thread only.

#include <QString>
#include <QUrl>
#include <optional>

namespace quillet::workspace {

class Clipboard {
public:
    // Replaces the clipboard's contents with plain text.
    static void setText(const QString& text);

    // Replaces the contents with the URL (as text/uri-list) and its text
    // (`text`, or the URL's full text when `text` is null).
    static void setUrl(const QUrl& url, const QString& text = QString());

    // Replaces the contents with `text` and, when given, `url` as a URL item.
    static void copy(const QString& text, const std::optional<QUrl>& url = std::nullopt);

    // The plain text on the clipboard ("" when there is none).
    static QString text();
};

}  // namespace quillet::workspace
