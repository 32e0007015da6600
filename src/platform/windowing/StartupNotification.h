#pragma once

// The freedesktop startup notification of a launch, on X11. A launcher that
// starts a program puts an identifier into its environment
// (DESKTOP_STARTUP_ID) and shows launch feedback until the program says the
// launch is over. A later copy of Quillet hands its identifier to the copy
// that runs; that copy ends the notification once it has brought a window
// forward (or shown the panel), and a window it activates for that launch
// carries the identifier and the launch's time.

#include <QByteArray>
#include <QList>

class QWindow;

namespace quillet {

class StartupNotification {
public:
    // The environment variable a launcher sets.
    static constexpr const char* kEnvironmentVariable = "DESKTOP_STARTUP_ID";
    // Identifiers longer than this, or with bytes other than printable ASCII
    // (no space), are refused: they only ever travel between our own copies
    // and end up in messages to the window manager.
    static constexpr qsizetype kLongestIdentifier = 256;

    // Whether `identifier` is one this class passes on.
    static bool isValidIdentifier(const QByteArray& identifier);

    // The X server time of the user's action that started the launch: the
    // digits after the last "_TIME" at the end of the identifier, where
    // launchers may put it (freedesktop startup notification); 0 when there
    // are none or they do not fit in 32 bits.
    static quint32 timestamp(const QByteArray& identifier);

    // The message that ends the launch: `remove: ID=<identifier>`, the value
    // quoted (with backslashes before quotes and backslashes) when it holds
    // a space, a quote or a backslash.
    static QByteArray removeMessage(const QByteArray& identifier);

    // `message` as the 20-byte pieces of the client messages that carry it,
    // the terminating nul included and the last piece padded with nuls.
    static QList<QByteArray> messagePieces(const QByteArray& message);

    // Records `identifier` on `window` (_NET_STARTUP_ID), for a window
    // manager that reads the launch's time from it. Nothing off X11.
    static void setWindowIdentifier(QWindow& window, const QByteArray& identifier);

    // Sends the remove message for `identifier` to the root window. Nothing
    // off X11 or for an invalid identifier.
    static void end(const QByteArray& identifier);
};

}  // namespace quillet
