/*
 * Drives and observes a running program from outside its process, on the X display and session bus
 * named in a test's environment. Keys and window geometry go through xdotool, pixels are read from
 * the root window over xcb, and the status item and its menu are called over D-Bus. The program
 * does not announce when a change is done, so the waits poll a condition through eventually or
 * watch its log. TrayMenuProbe learns the item's bus name in waitForItem, and its other calls go
 * to that stored name, so waitForItem has to succeed first.
 */
#include "e2e/DesktopProbe.h"

#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdlib>
#include <unistd.h>
#include <memory>

#include "e2e/QuilletProcess.h"
#include "platform/tray/TrayDBusTypes.h"
#include "support/PrivateDisplay.h"

namespace quillet::test {
// Replaces earlier content. The folder must exist already: opening creates the file but no
// directories.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(content) == content.size();
}

// The match runs from the property name to the line end, so "Lunch" does not find "Lunch break",
// nor a file whose lines end in a bare newline. Each file is listed once however many of its
// events match, and files that cannot be opened are skipped.
QStringList filesWithSummary(const QString& root, const QByteArray& summary) {
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("SUMMARY:" + summary + "\r\n")) found << path;
    }
    return found;
}

// The end is counted from `now`, not from the start, so the offset has to stay below 1800: 600
// gives a meeting of 20 minutes, -600 one of 40 that is already running. `extra` goes in just
// before END:VEVENT and must consist of whole lines, each with its own CRLF.
void writeFixtureStore(const QString& root, const QDateTime& now, const QByteArray& extra, int startOffsetSeconds) {
    const QString dir = root + QStringLiteral("/Work");
    QDir().mkpath(dir);
    writeFile(dir + QStringLiteral("/.quillet-kind"), "events\n");
    writeFile(dir + QStringLiteral("/review.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quillet tests//EN\r\nBEGIN:VEVENT\r\n"
              "UID:review\r\nDTSTAMP:" + icsStamp(now) + "\r\nDTSTART:" + icsStamp(now.addSecs(startOffsetSeconds)) +
                  "\r\nDTEND:" + icsStamp(now.addSecs(1800)) + "\r\nSUMMARY:Design review\r\n" + extra +
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

// The limit itself is excluded: a tolerance of 24 accepts channels up to 23 apart, and 0 accepts
// nothing. Alpha is ignored.
bool nearColor(QRgb a, QRgb b, int tolerance) {
    return qAbs(qRed(a) - qRed(b)) < tolerance && qAbs(qGreen(a) - qGreen(b)) < tolerance &&
           qAbs(qBlue(a) - qBlue(b)) < tolerance;
}

// Takes a fresh screenshot and looks in each column of `frame` for the longest unbroken vertical
// run of the colour. The result is the middle of that run in screen coordinates; among runs of
// equal length the leftmost, then the topmost, wins.
std::optional<QPoint> colorBar(const QProcessEnvironment& env, const QRect& frame, QRgb color) {
    // One file per display: tests on other displays look at the same time.
    QString display = env.value(QStringLiteral("DISPLAY"));
    display.remove(QLatin1Char(':'));
    const QString shot = QStringLiteral("/tmp/e2e-shots/color-probe-%1.png").arg(display);
    if (!saveScreen(env.value(QStringLiteral("DISPLAY")), shot)) return std::nullopt;
    const QImage image(shot);
    // A window may reach past the screen edge; clipping keeps the pixel reads inside the image.
    const QRect area = frame.intersected(image.rect());
    std::optional<QPoint> best;
    // A run must beat this, so 12 pixels is the shortest that counts and small specks of the
    // colour are passed over.
    int bestLength = 11;
    for (int x = area.left(); x <= area.right(); ++x) {
        int run = 0;
        // Goes one row past the bottom, where no pixel is read, so that a run touching the lower
        // edge is also ended and measured.
        for (int y = area.top(); y <= area.bottom() + 1; ++y) {
            if (y <= area.bottom() && nearColor(image.pixel(x, y), color, 24)) {
                ++run;
                continue;
            }
            if (run > bestLength) {
                bestLength = run;
                // Here y is the first row after the run: rows 10 to 29 give run 20 and y 30, so
                // the middle is 30 - 1 - 10 = 19.
                best = QPoint(x, y - 1 - run / 2);
            }
            run = 0;
        }
    }
    return best;
}

std::optional<QPoint> settledColorBar(const QProcessEnvironment& env, const QRect& frame, QRgb color,
                                      int timeoutMs) {
    std::optional<QPoint> bar;
    const bool found = eventually(
        [&] {
            const std::optional<QPoint> before = bar;
            bar = colorBar(env, frame, color);
            // Two misses in a row would compare equal too, so a bar must have been found as well.
            return bar && bar == before;
        },
        timeoutMs);
    // After a timeout `bar` may hold the last place seen of something still moving, so it is not
    // handed out.
    return found ? bar : std::nullopt;
}

// Returns the exit code of the last run, and `output` receives that run's text even when it
// failed.
int xdotool(const QProcessEnvironment& env, const QStringList& arguments, QByteArray* output) {
    // A search walks the window tree and gives up when a window goes away
    // under it (the window manager makes and drops windows of its own); such
    // a search is run again. Other commands run once: a key may not be
    // pressed twice.
    const bool search = !arguments.isEmpty() && arguments.first() == QStringLiteral("search");
    QByteArray text;
    int code = -1;
    for (int attempt = 0; attempt < 5; ++attempt) {
        code = runToEnd(QStringLiteral("xdotool"), arguments, env, 5000, &text);
        // A search that fails for another reason, such as no match, returns at once; callers that
        // poll do the waiting.
        if (code == 0 || !search || !text.contains("BadWindow")) break;
    }
    if (output) *output = text;
    return code;
}

bool hasXdotool(const QProcessEnvironment& env) { return xdotool(env, {QStringLiteral("version")}) == 0; }

namespace {

// Reads the KEY=value lines that xdotool prints with --shell: X=100, Y=50, WIDTH=360, HEIGHT=400
// become a 360 by 400 rectangle at (100, 50). The height comes last in a window's block, so it
// ends the reading. Text without these lines gives an empty rectangle, not nullopt; callers check
// the exit code first.
std::optional<QRect> frameOfShell(const QByteArray& out) {
    QRect frame;
    for (const QByteArray& line : out.split('\n')) {
        const int value = line.mid(line.indexOf('=') + 1).toInt();
        if (line.startsWith("X=")) frame.moveLeft(value);
        else if (line.startsWith("Y=")) frame.moveTop(value);
        else if (line.startsWith("WIDTH=")) frame.setWidth(value);
        else if (line.startsWith("HEIGHT=")) {
            frame.setHeight(value);
            break;  // the first window only
        }
    }
    return frame;
}

}  // namespace

// Search and geometry are chained in one xdotool command, so the geometry is that of the windows
// just found. `namePattern` is a regular expression, and with several matches the first one
// printed counts.
std::optional<QRect> windowFrame(const QProcessEnvironment& env, const QString& namePattern) {
    QByteArray out;
    if (xdotool(env, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern,
                      QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")},
                &out) != 0) {
        return std::nullopt;
    }
    return frameOfShell(out);
}

// Takes a window id rather than a title. As this is not a search, xdotool above does not run it
// again when the window has gone.
std::optional<QRect> windowFrameOf(const QProcessEnvironment& env, const QByteArray& window) {
    QByteArray out;
    if (xdotool(env, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(window)},
                &out) != 0) {
        return std::nullopt;
    }
    return frameOfShell(out);
}

// A window that X counts as visible but that lies wholly off the screen is reported as not mapped.
// When the screen size cannot be read, X's word alone decides.
bool windowMapped(const QProcessEnvironment& env, const QString& namePattern) {
    const std::optional<QRect> frame = windowFrame(env, namePattern);
    if (!frame) return false;
    QByteArray out;
    if (xdotool(env, {QStringLiteral("getdisplaygeometry")}, &out) != 0) return true;
    const QList<QByteArray> size = out.trimmed().split(' ');
    if (size.size() != 2) return true;
    // On a screen 1280 wide the last column is 1279, so a window whose left edge is at 1280 does
    // not intersect.
    return frame->intersects(QRect(0, 0, size[0].toInt(), size[1].toInt()));
}

// The outcome of the wait is not reported: after a timeout the caller still gets the current
// frame, and must compare its top if that matters.
std::optional<QRect> restingFrame(const QProcessEnvironment& env, const QString& namePattern, int top) {
    eventually([&] {
        const std::optional<QRect> frame = windowFrame(env, namePattern);
        return frame && frame->top() == top;
    });
    // A moving window may only be passing the awaited row, so the frame returned is a new reading,
    // not the one that matched.
    QThread::msleep(100);
    return windowFrame(env, namePattern);
}

// The top of the first frame found serves as the resting row that restingFrame then waits for.
std::optional<QRect> openPanelAtRest(QuilletProcess& app, const QString& panelTitlePattern) {
    if (!openPanelWithHotKey(app, panelTitlePattern)) return std::nullopt;
    // The window manager may still be taking the window in at the first
    // look: its frame can be missing for a moment.
    std::optional<QRect> first;
    eventually([&] { return bool(first = windowFrame(app.environment(), panelTitlePattern)); });
    return first ? restingFrame(app.environment(), panelTitlePattern, first->top()) : std::nullopt;
}

// The closing Z means UTC, so the time is converted before it is formatted: 14:30:05 at UTC+2 ends
// in T123005Z. Milliseconds are dropped.
QByteArray icsStamp(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// For the first opening in a run: a "Showing panel" line already in the log keeps the key from
// being pressed. It waits for the shortcut's log line first, since a key sent before the shortcut
// is registered would be lost.
bool openPanelWithHotKey(QuilletProcess& app, const QString& panelTitlePattern) {
    const QProcessEnvironment env = app.environment();
    if (!app.waitForLog("Global shortcut togglePanel")) return false;
    const bool shown = eventually(
        [&] {
            // The shortcut toggles, so a second press after a slow first one could close the panel
            // again; the log is checked before each press.
            if (!app.log().contains("Showing panel")) xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
            return app.waitForLog("Showing panel", 3000);
        },
        20000);
    // The log line alone does not prove that the window is on the screen yet.
    return shown && eventually([&] { return windowMapped(env, panelTitlePattern); });
}

// Shift tapped alone types no character. The exit code is ignored here.
void prepareXdotool(const QProcessEnvironment& env) {
    xdotool(env, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("shift")});
}

// True means that xdotool sent the key, not that the panel reacted. Unlike openPanelWithHotKey it
// never repeats the press, so it leaves the timing to the caller.
bool pressHotKeyOnce(QuilletProcess& app) {
    if (!app.waitForLog("Global shortcut togglePanel")) return false;
    return xdotool(app.environment(), {QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}) == 0;
}

// User and system time together, converted from clock ticks: at 100 ticks a second, 250 + 50 ticks
// are 3 seconds. Gives 0 when the process has no readable stat file.
double cpuSecondsOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray stat = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The name may hold spaces and parentheses: fields count from the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return 0;
    // Skipping the parenthesis and the space makes fields[0] the third field of the line, so
    // fields[11] is the fourteenth.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13) return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Idle means less than 5% of one core over a 300 ms step, that is under 15 ms of processor time.
// With ticks of 10 ms, one tick in a step passes and two do not. The timeout adds up the sleeps
// only, so the real wait can be somewhat longer.
bool waitUntilIdle(QuilletProcess& app, int timeoutMs) {
    const qint64 pid = app.processId();
    double before = cpuSecondsOf(pid);
    for (int waited = 0; waited < timeoutMs && app.isRunning(); waited += 300) {
        QThread::msleep(300);
        app.logCount({});  // keeps the program's output flowing
        const double after = cpuSecondsOf(pid);
        if ((after - before) / 0.3 < 0.05) return true;
        before = after;
    }
    return false;
}

// Captures the whole root window as shown, and creates the target folder when needed. The image
// format follows from the path's suffix.
bool saveScreen(const QString& display, const QString& path) {
    xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that must be released too, so the
    // guard is set up before the error check.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                          screen->height_in_pixels, ~0u),
                            nullptr),
        &std::free);
    // Other depths may lay out their pixels differently from the 32-bit format used below.
    if (!reply || reply->depth != 24) return false;
    // This image only borrows the bytes of the reply, which must stay alive as long as it is used.
    const QImage image(xcb_get_image_data(reply.get()), screen->width_in_pixels, screen->height_in_pixels,
                       QImage::Format_RGB32);
    QDir().mkpath(QFileInfo(path).path());
    return image.copy().save(path);
}

struct FocusThief::Connection {
    xcb_connection_t* xcb = nullptr;
};

// A failed connection is not reported here; takeFocus checks for it.
FocusThief::FocusThief(const QString& display) : connection_(new Connection) {
    connection_->xcb = xcb_connect(display.toLatin1().constData(), nullptr);
}

FocusThief::~FocusThief() {
    if (window_) xcb_destroy_window(connection_->xcb, window_);
    // Requests wait in xcb's buffer, so the flush sends the destroy request before the connection
    // closes.
    xcb_flush(connection_->xcb);
    xcb_disconnect(connection_->xcb);
    delete connection_;
}

// The first call creates the window and waits until it is mapped; later calls reuse it and only
// ask for the focus again. The wait has no timeout of its own.
bool FocusThief::takeFocus() {
    xcb_connection_t* c = connection_->xcb;
    if (xcb_connection_has_error(c)) return false;
    if (!window_) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        // Without this mask the server would send no MapNotify, and the loop below would wait
        // forever.
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 400, 500, 300, 120, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(c, window_);
        xcb_flush(c);
    }
    // Focus goes only to a window that is shown.
    while (!mapped_) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(c), &std::free);
        // A null event means that the connection broke.
        if (!event) return false;
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared.
        mapped_ = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Shows that the connection still works, not that the server has already moved the focus.
    return !xcb_connection_has_error(c);
}

// The object's address makes the connection name unique among live probes, so several can exist at
// once. Registering the types comes first because replies are read into them. A failed connection
// shows up in waitForItem.
TrayMenuProbe::TrayMenuProbe(const QProcessEnvironment& env)
    : connectionName_(QStringLiteral("tray-menu-probe-%1").arg(quintptr(this))) {
    registerTrayDBusTypes();
    QDBusConnection::connectToBus(env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), connectionName_);
}

TrayMenuProbe::~TrayMenuProbe() { QDBusConnection::disconnectFromBus(connectionName_); }

// Keeps the first service whose name has the item prefix. A failed listing gives no names and is
// simply tried again.
bool TrayMenuProbe::waitForItem(int timeoutMs) {
    QDBusConnection bus(connectionName_);
    return eventually(
        [&] {
            if (!bus.isConnected()) return false;
            const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
            for (const QString& name : names.value()) {
                if (name.startsWith(QLatin1String("org.kde.StatusNotifierItem-"))) {
                    service_ = name;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
}

QStringList TrayMenuProbe::labels() {
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetGroupProperties"));
    // An empty id list asks for all items. The type is requested too because separators are sorted
    // out by it.
    call << QVariant::fromValue(QList<int>()) << QStringList{QStringLiteral("label"), QStringLiteral("type")};
    const QDBusReply<DBusMenuItemPropertiesList> reply = QDBusConnection(connectionName_).call(call);
    QStringList labels;
    for (const DBusMenuItemProperties& item : reply.value()) {
        // Id 0 is the menu's root, not an entry.
        if (item.id == 0 || item.properties.value(QStringLiteral("type")) == QStringLiteral("separator")) continue;
        labels << item.properties.value(QStringLiteral("label")).toString();
    }
    return labels;
}

// Reads the menu anew to turn the label into an id, then sends that item a click event. The label
// must match exactly, and the first match is taken. True means that the program answered the
// event; an unknown label or a failed call gives false.
bool TrayMenuProbe::click(const QString& label) {
    QDBusConnection bus(connectionName_);
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetGroupProperties"));
    call << QVariant::fromValue(QList<int>()) << QStringList{QStringLiteral("label")};
    const QDBusReply<DBusMenuItemPropertiesList> reply = bus.call(call);
    for (const DBusMenuItemProperties& item : reply.value()) {
        if (item.properties.value(QStringLiteral("label")).toString() != label) continue;
        QDBusMessage event = QDBusMessage::createMethodCall(service_, QStringLiteral("/MenuBar"),
                                                            QStringLiteral("com.canonical.dbusmenu"),
                                                            QStringLiteral("Event"));
        // The event's data must travel as a D-Bus variant, hence the QDBusVariant around the 0;
        // the last argument is an unsigned timestamp.
        event << item.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0))) << 0u;
        return bus.call(event).type() == QDBusMessage::ReplyMessage;
    }
    return false;
}

// Error replies and timeouts both give false, since only a normal reply has the type ReplyMessage.
bool TrayMenuProbe::activate(const QPoint& at) {
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QStringLiteral("Activate"));
    call << at.x() << at.y();
    return QDBusConnection(connectionName_).call(call).type() == QDBusMessage::ReplyMessage;
}

// Gives nullopt when the call fails, for instance because the item lacks the property, and
// otherwise the value taken out of its D-Bus variant.
std::optional<QVariant> TrayMenuProbe::itemProperty(const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(service_, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusReply<QDBusVariant> reply = QDBusConnection(connectionName_).call(call);
    if (!reply.isValid()) return std::nullopt;
    return reply.value().variant();
}

QList<QImage> TrayMenuProbe::iconImages() {
    const std::optional<QVariant> value = itemProperty(QStringLiteral("IconPixmap"));
    if (!value) return {};
    // Qt hands over a structured D-Bus value still packed in a QDBusArgument; the stream operator
    // below unpacks it into the registered type.
    const QDBusArgument argument = value->value<QDBusArgument>();
    IconPixmapList pixmaps;
    argument >> pixmaps;
    QList<QImage> images;
    for (const IconPixmap& pixmap : pixmaps) images << imageFromIconPixmap(pixmap);
    return images;
}

// An empty string means that the item has a label without text; nullopt means that the property
// could not be read.
std::optional<QString> TrayMenuProbe::label() {
    const std::optional<QVariant> value = itemProperty(QStringLiteral("XAyatanaLabel"));
    if (!value) return std::nullopt;
    return value->toString();
}

}  // namespace quillet::test
