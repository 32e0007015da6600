/*
 * Starts a private X server, with openbox on request, and a private D-Bus daemon, and gives tests
 * two helpers: one runs a child program to its end, the other asks an X server for its time. Both
 * constructors start a process and take the first line it prints as its address. A failure leaves
 * that address empty and sets the error text, which is what isRunning and error report. The apply
 * methods then put the address into the environment of the programs a test starts.
 */
#include "support/PrivateDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "support/TestEnvironment.h"

namespace quillet::test {
namespace {

// Asks the process to end and kills it if it is still there after 3 seconds, so a stuck server
// costs at most about 5 seconds. The pointer is null afterwards, and a null one is accepted, so
// calling this twice does no harm.
void stop(std::unique_ptr<QProcess>& process) {
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    process.reset();
}

// Reads the first line a starting server prints (its display number or bus
// address), waiting at most `timeoutMs`.
QByteArray firstLine(QProcess& process, int timeoutMs) {
    QByteArray text;
    // One deadline covers all the reads, so output that trickles in cannot stretch the wait.
    QDeadlineTimer deadline(timeoutMs);
    while (!text.contains('\n') && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(deadline.remainingTime()))) break;
        text += process.readAllStandardOutput();
    }
    const qsizetype end = text.indexOf('\n');
    // A line without its newline counts as nothing, since a display number could still be cut
    // short.
    return end < 0 ? QByteArray() : text.left(end).trimmed();
}

// Waits at most `timeoutMs` for a window manager to own the screen's
// WM_S0 selection on `display` and to have named its supporting window on
// the root (_NET_SUPPORTING_WM_CHECK), which it does once it manages the
// screen; the selection alone comes earlier in its start.
void waitForWindowManager(const QString& display, int timeoutMs) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that one needs xcb_disconnect too, so
    // the owner is set up before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return;
    const auto atom = [c](const char* name) {
        // The 0 is only_if_exists: the atom is created if the window manager has not named it yet,
        // so the same id can be polled from before it starts.
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t selection = atom("WM_S0");
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    if (selection == XCB_ATOM_NONE || check == XCB_ATOM_NONE) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> supporting(
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        // The property is asked for as one 32-bit unit, so a window id that is there has a length
        // of 4 bytes, and a missing property has 0.
        if (owner && owner->owner != XCB_WINDOW_NONE && supporting && xcb_get_property_value_length(supporting.get()) == 4) {
            return;
        }
        QThread::msleep(20);
    }
}

}  // namespace

PrivateDisplay::PrivateDisplay() : PrivateDisplay(Options{}) {}

// Each early return leaves display_ empty, so isRunning is false and error_ says why. A missing
// openbox is no error: the display then runs without a window manager.
PrivateDisplay::PrivateDisplay(const Options& options) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        error_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    server_ = std::make_unique<QProcess>();
    // Messages on standard error must stay out of the stream from which the display number is
    // read.
    server_->setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1: the server picks a free display and writes its number.
    // -noreset: by default the server resets when its last client leaves, and a
    // client connecting during the reset is refused; tests connect one client
    // after another.
    server_->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                          QStringLiteral("0"), options.screen});
    if (!server_->waitForStarted(5000)) {
        error_ = QStringLiteral("Xvfb did not start");
        stop(server_);
        return;
    }
    const QByteArray number = firstLine(*server_, 15000);
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb gave no display number");
        stop(server_);
        return;
    }
    // The server prints a bare number, so 99 becomes ":99".
    display_ = QLatin1Char(':') + QString::fromLatin1(number);

    if (options.windowManager) {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            windowManager_ = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Needs display_ to be set already, as openbox must connect to the new server and not
            // to an inherited display.
            apply(env);
            // The test's private data and config folders hold no window manager
            // theme, and openbox quits without one; it reads the system's.
            env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
            env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
            windowManager_->setProcessEnvironment(env);
            windowManager_->start(openbox, {QStringLiteral("--sm-disable")});
            windowManager_->waitForStarted(5000);
            // Clients that connect before it owns the screen think there is no
            // window manager (Qt asks once, at connection).
            waitForWindowManager(display_, 15000);
        }
    }
}

PrivateDisplay::~PrivateDisplay() {
    // The window manager is a client of the server, so it goes first and can end in good order.
    stop(windowManager_);
    stop(server_);
}

void PrivateDisplay::apply(QProcessEnvironment& env) const { env.insert(QStringLiteral("DISPLAY"), display_); }

PrivateBus::PrivateBus() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    const QString config = privateRoot() + QStringLiteral("/private-bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // With unix:dir the daemon makes a socket of its own choosing in the private folder, which is
    // why the address has to be read back from it. The policy lets a test client own any name and
    // watch all messages.
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(privateRoot())
                   .toUtf8());
    // Closing flushes the buffered text, which the daemon reads as soon as it starts.
    file.close();
    daemon_ = std::make_unique<QProcess>();
    // Without --nofork the daemon could detach from the QProcess, and stop could no longer end it.
    // The address goes to standard output, where firstLine reads it.
    daemon_->start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    if (!daemon_->waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start");
        stop(daemon_);
        return;
    }
    address_ = QString::fromUtf8(firstLine(*daemon_, 10000));
    if (address_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon gave no address");
        stop(daemon_);
    }
}

PrivateBus::~PrivateBus() { stop(daemon_); }

void PrivateBus::apply(QProcessEnvironment& env) const {
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
}

int runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, int timeoutMs,
             QByteArray* output) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return -1;
    const bool finished = process.waitForFinished(timeoutMs);
    // Read before the timeout check, so the caller also gets what a program printed before it was
    // killed.
    if (output) *output = process.readAll();
    if (!finished) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    // A crashed program has no meaningful exit code, so it gives -1 as well.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

quint32 serverTime(const QString& display) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return 0;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is input-only and is never mapped, so nothing shows on the screen. The event mask
    // is what makes the server report its property changes to this client.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const char byte = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, &byte);
    // xcb buffers requests; unsent, they would bring no event and the loop below would wait
    // forever.
    xcb_flush(c);
    quint32 time = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The mask drops the top bit, which marks events sent by another client.
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (found) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (found) break;
    }
    xcb_disconnect(c);
    return time;
}

}  // namespace quillet::test
