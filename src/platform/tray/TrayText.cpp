/*
 * Prepares labels, titles and tool tips for those who draw them. Labels are first folded onto one
 * line, and then the mnemonic sign of the target menu is doubled, subtitle included. Tool tip
 * texts keep their line breaks. Nothing is stored between calls.
 */
#include "platform/tray/TrayText.h"

#include <QStringList>
#include <QTextDocument>

namespace quillet {

QString TrayText::singleLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            // CRLF counts as one break: "a\r\nb" becomes "a b", while "a\n\nb" gets two spaces.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            out += u' ';
        } else if (c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QString TrayText::foldedLabel(const QString& label, const QString& subtitle) {
    if (subtitle.isEmpty()) return singleLine(label);
    return singleLine(label + QStringLiteral(" \u2014 ") + subtitle);
}

QString TrayText::dbusMenuLabel(const QString& label, const QString& subtitle) {
    QString out = foldedLabel(label, subtitle);
    // "to_do" becomes "to__do".
    out.replace(u'_', QStringLiteral("__"));
    return out;
}

QString TrayText::qtMenuLabel(const QString& label, const QString& subtitle) {
    QString out = foldedLabel(label, subtitle);
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

QString TrayText::labelGuide(const QString& label) {
    QString out = singleLine(label);
    for (QChar& c : out) {
        // "in 12 min" gives "in 00 min". Decimal digits of other scripts also turn into a plain
        // "0".
        if (c.isDigit()) c = u'0';
    }
    return out;
}

QString TrayText::accessibleTitle(const QString& name, const QString& title) {
    const QString line = singleLine(title);
    if (line.isEmpty()) return singleLine(name);
    if (name.isEmpty()) return line;
    return singleLine(name) + QStringLiteral(", ") + line;
}

TrayToolTip TrayText::toolTip(const QString& name, const QString& title, const QString& text) {
    TrayToolTip tip;
    tip.title = singleLine(title.isEmpty() ? name : title);
    tip.description = text.toHtmlEscaped();
    return tip;
}

QString TrayText::qtToolTip(const QString& name, const QString& title, const QString& text) {
    QStringList lines;
    const QString heading = singleLine(title.isEmpty() ? name : title);
    if (!heading.isEmpty()) lines << heading;
    if (!text.isEmpty()) lines << text;
    // Must come before the conversion, which wraps even an empty text in markup, so that the tip
    // would no longer be empty.
    if (lines.isEmpty()) return {};
    return Qt::convertFromPlainText(lines.join(u'\n'), Qt::WhiteSpaceNormal);
}

}  // namespace quillet
