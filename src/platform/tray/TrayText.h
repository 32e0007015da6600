#pragma once

// How the tray item's texts travel: plain single-line labels, labels for the
// host's menu and for our own, a width guide for the text label, and the
// tool tip. Text from calendar data is never markup and never a mnemonic.

#include <QString>

#include "platform/tray/TrayDBusTypes.h"

namespace quillet {

class TrayText {
public:
    TrayText() = delete;

    // Line breaks (CR, LF, CRLF, U+2028, U+2029) become single spaces.
    static QString singleLine(const QString& text);

    // The label with its subtitle folded in: "Join Standup — Zoom · in 5 min";
    // the label alone when there is no subtitle. On one line.
    static QString foldedLabel(const QString& label, const QString& subtitle);

    // A label for the host's menu, where "_" marks a mnemonic: every "_" is
    // doubled so that it shows as itself.
    static QString dbusMenuLabel(const QString& label, const QString& subtitle);

    // A label for a Qt menu, where "&" marks a mnemonic: every "&" is doubled.
    static QString qtMenuLabel(const QString& label, const QString& subtitle);

    // A text as wide as `label` at most widths will draw it, for hosts that
    // reserve the label's width: every digit becomes "0", so that a countdown
    // does not make the item jump.
    static QString labelGuide(const QString& label);

    // The item's accessible name: `name` alone, or "name, title".
    static QString accessibleTitle(const QString& name, const QString& title);

    // The tool tip: the title (or the name when there is no title) as its
    // heading, plain; `text` as its description, escaped for hosts that read
    // the description as markup.
    static TrayToolTip toolTip(const QString& name, const QString& title, const QString& text);

    // The same for a Qt tool tip, which would render text that looks like
    // markup: rich text that shows heading and text literally, one per line.
    static QString qtToolTip(const QString& name, const QString& title, const QString& text);
};

}  // namespace quillet
