#pragma once

// What the end-to-end tests do on the private desktop: write a fixture store,
// press keys and move the pointer with xdotool, find and measure windows,
// save the screen, and use the tray item's menu over the private bus.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <optional>

namespace quillet::test {

// One calendar with an event from `startOffsetSeconds` around `now` to half
// an hour after it, with `extra` lines (a meeting link, say) in the event.
void writeFixtureStore(const QString& root, const QDateTime& now, const QByteArray& extra = {},
                       int startOffsetSeconds = -60);

// Writes `content` as the whole file at `path`.
bool writeFile(const QString& path, const QByteArray& content);

int xdotool(const QProcessEnvironment& env, const QStringList& arguments, QByteArray* output = nullptr);
bool hasXdotool(const QProcessEnvironment& env);

// The frame of the first mapped window whose name matches `namePattern`.
std::optional<QRect> windowFrame(const QProcessEnvironment& env, const QString& namePattern);
// The frame of the window `window` (an X window id in decimal).
std::optional<QRect> windowFrameOf(const QProcessEnvironment& env, const QByteArray& window);
// Whether a window whose name matches is mapped where the display shows it:
// one mapped off the display (the panel drawing itself while the program
// starts) is no window the user sees.
bool windowMapped(const QProcessEnvironment& env, const QString& namePattern);
// The window's frame once its top edge is at `top` (a sliding window that
// has come to rest), or as it is after 5 s.
std::optional<QRect> restingFrame(const QProcessEnvironment& env, const QString& namePattern, int top);

// The calendar files under `root` that hold an event titled `summary`.
QStringList filesWithSummary(const QString& root, const QByteArray& summary);

// Saves the whole X screen of `display` as a PNG.
bool saveScreen(const QString& display, const QString& path);

// Whether two colours are alike, each channel less than `tolerance` from
// the other's.
bool nearColor(QRgb a, QRgb b, int tolerance = 30);
// The middle of the longest vertical run, more than 11 pixels long, of
// pixels near `color` inside `frame` (the calendar bar of an event row; the
// month grid's dots are far shorter), in screen coordinates; none when the
// screen shows no such run.
std::optional<QPoint> colorBar(const QProcessEnvironment& env, const QRect& frame, QRgb color);
// colorBar once two looks in a row find it in the same place (a panel that
// slides and fades in has come to rest), waiting up to `timeoutMs`.
std::optional<QPoint> settledColorBar(const QProcessEnvironment& env, const QRect& frame, QRgb color,
                                      int timeoutMs = 15000);

// Polls `condition` for up to `timeoutMs`.
template <typename F>
bool eventually(F condition, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (condition()) return true;
        QThread::msleep(100);
    }
    return condition();
}

// A window of the test's own on `display` that takes the keyboard focus, as
// when the user turns to another application; it goes with the object.
class FocusThief {
public:
    explicit FocusThief(const QString& display);
    ~FocusThief();
    FocusThief(const FocusThief&) = delete;
    FocusThief& operator=(const FocusThief&) = delete;

    // Maps the window (the first time) and gives it the focus; false when
    // the display could not be reached.
    bool takeFocus();

private:
    struct Connection;
    Connection* connection_ = nullptr;
    quint32 window_ = 0;
    bool mapped_ = false;
};

class QuilletProcess;

// Opens the panel of a just-launched `app` with the toggle hot key. The
// grab is taken during the launch, and again whenever the keyboard mapping
// changes; a press in between goes nowhere, so it presses until one lands,
// but only after a wait long enough that a press that did land has shown
// the panel by then (on a busy machine that takes a while): one more would
// hide it again. True once the panel is shown and its window mapped.
bool openPanelWithHotKey(QuilletProcess& app, const QString& panelTitlePattern = QStringLiteral("^Quillet$"));
// openPanelWithHotKey, then the panel's frame once it has come to rest;
// none when it does not show.
std::optional<QRect> openPanelAtRest(QuilletProcess& app, const QString& panelTitlePattern = QStringLiteral("^Quillet$"));
// A moment as an iCalendar UTC date-time ("20260310T090000Z").
QByteArray icsStamp(const QDateTime& time);

// xdotool's first key on a fresh X server changes the keyboard mapping, and
// the program takes its grabs again after such a change, losing a hot key
// pressed meanwhile: this presses a harmless key first, before the program
// starts.
void prepareXdotool(const QProcessEnvironment& env);

// Presses the toggle hot key of `app` once, as soon as it is grabbed, and
// returns at once, as a user who goes straight on typing (after
// prepareXdotool, the press lands). False when it was never grabbed.
bool pressHotKeyOnce(QuilletProcess& app);

// The CPU time that the process `pid` has used so far, in seconds.
double cpuSecondsOf(qint64 pid);
// Waits until `app` uses less than 5 % of a core over 300 ms (it has read its
// store, say), for at most `timeoutMs`.
bool waitUntilIdle(QuilletProcess& app, int timeoutMs);

// The tray item's menu as a tray host sees it over the session bus of `env`.
class TrayMenuProbe {
public:
    explicit TrayMenuProbe(const QProcessEnvironment& env);
    ~TrayMenuProbe();

    // Waits until a tray item is on the bus.
    bool waitForItem(int timeoutMs = 10000);
    // The labels of the menu's items, in order (separators left out).
    QStringList labels();
    // Clicks the item labelled `label` as a host does; false when there is none.
    bool click(const QString& label);
    // Clicks the tray item itself as a host does (its Activate method, at
    // `at` on the screen); false when the call failed.
    bool activate(const QPoint& at);
    // The item's icon as a host reads it (its IconPixmap property), one
    // image per size offered; empty when it cannot be read.
    QList<QImage> iconImages();
    // The text the item shows beside its icon (its XAyatanaLabel property);
    // none when it cannot be read.
    std::optional<QString> label();

private:
    // A property of the item; none when it cannot be read.
    std::optional<QVariant> itemProperty(const QString& name);

    QString connectionName_;
    QString service_;
};

}  // namespace quillet::test
