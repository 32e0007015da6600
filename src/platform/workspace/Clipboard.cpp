/*
 * Puts text, or a URL with its text, on the desktop clipboard; both setters go through copy(), so
 * each call replaces all formats at once.
 */
#include "platform/workspace/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillet::workspace {

void Clipboard::setText(const QString& text) { copy(text); }

void Clipboard::setUrl(const QUrl& url, const QString& text) {
    // Tests for null, not empty: an empty but non-null text is used as given.
    copy(text.isNull() ? url.toString(QUrl::FullyEncoded) : text, url);
}

void Clipboard::copy(const QString& text, const std::optional<QUrl>& url) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Returns before allocating, so nothing leaks without a clipboard.
    if (!clipboard) return;
    auto* data = new QMimeData;
    if (url) data->setUrls({*url});
    data->setText(text);
    clipboard->setMimeData(data);  // takes ownership and replaces what was there
}

QString Clipboard::text() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

}  // namespace quillet::workspace
