// The windowing layer against a real X server of the test's own with a
// window manager (openbox): the managed windows' stacking, an activation
// with the user's time, the launch's identifier on a window, and the
// remove message a startup-notification listener receives.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "support/PrivateDisplay.h"
#include "support/ProbeProcess.h"
#include "support/X11Server.h"

namespace {

using quillet::test::PrivateDisplay;

using quillet::test::ProbeProcess;

// The test's own connection, which also hears the launch's messages.
class X11 : public quillet::test::X11Server {
public:
    using X11Server::X11Server;

    // Gives XCB_NONE unless the property holds exactly one 32-bit window id, so a root window
    // without the property is not misread.
    xcb_window_t activeWindow() const {
        const QByteArray value = property(screen()->root, "_NET_ACTIVE_WINDOW");
        return value.size() == 4 ? *reinterpret_cast<const xcb_window_t*>(value.constData()) : XCB_NONE;
    }
    // Listens to what is sent to the root window as a property change.
    void listenToRoot() {
        // The messages are sent to the root window with this event mask, and the server delivers
        // them only to clients that selected it. The flush matters because xcb otherwise keeps the
        // request in its buffer.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection(), screen()->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection());
    }
    // The startup-notification messages received so far, put together.
    QList<QByteArray> startupMessages() {
        // A text arrives as one BEGIN message and as many further ones as it needs, each carrying
        // 20 bytes, and ends at a zero byte. "remove: ID=launch-1_TIME5" has 25 characters, 26
        // bytes with the zero, and so takes two messages; "remove: ID=launch-2" fills exactly one.
        const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = atom("_NET_STARTUP_INFO");
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection())) {
            // The top bit marks an event sent by another client, as these are, and has to be
            // masked off before the type is compared.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->format == 8 && (message->type == begin || message->type == more)) {
                    if (message->type == begin) partial_.clear();
                    partial_.append(reinterpret_cast<const char*>(message->data.data8), 20);
                    const qsizetype end = partial_.indexOf('\0');
                    if (end >= 0) {
                        received_ << partial_.left(end);
                        partial_.clear();
                    }
                }
            }
            // xcb hands over each event as allocated memory that the caller frees.
            std::free(event);
        }
        // The list is never emptied, so later calls still include the earlier messages; the tests
        // count on that.
        return received_;
    }

private:
    // Kept between calls, since a poll may come when only the first part of a text has arrived.
    QByteArray partial_;
    QList<QByteArray> received_;
};

class WindowingActivationX11 : public testing::Test {
protected:
    // A missing window manager or display skips the test, while trouble after that point fails it.
    // The probe starts last because its environment has to name the running display.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) GTEST_SKIP() << "openbox is missing";
        display = std::make_unique<PrivateDisplay>(PrivateDisplay::Options{QStringLiteral("1280x800x24"), true});
        if (!display->isRunning()) GTEST_SKIP() << display->error().toStdString();
        x11 = std::make_unique<X11>(display->display());
        ASSERT_TRUE(x11->ok());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        display->apply(env);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        probe = std::make_unique<ProbeProcess>(QStringLiteral(ACTIVATION_PROBE), QStringList{}, env);
        ASSERT_TRUE(probe->isStarted());
        // Longer than the 30 seconds the probe itself waits for its windows, so its own giving up
        // is seen before this times out.
        const QStringList ids = probe->nextLine(40000).split(QLatin1Char(' '));
        ASSERT_EQ(ids.value(0), QStringLiteral("windows")) << ids.join(' ').toStdString();
        a = ids.value(1).toUInt();
        b = ids.value(2).toUInt();
        // Both are managed, and B has the focus.
        ASSERT_TRUE(QTest::qWaitFor([&] { return x11->activeWindow() == b; }, 10000));
    }

    // Runs a command of the probe's; its reply (before the "ok" that ends
    // every command).
    QByteArray run(const QByteArray& command) {
        probe->send(QString::fromLatin1(command));
        const QByteArray reply = probe->nextLine().toLatin1();
        if (reply != "ok") {
            EXPECT_EQ(probe->nextLine(), QStringLiteral("ok"));
        }
        return reply;
    }

    // Members are destroyed in reverse order: the probe ends first, then the connection closes,
    // and the display goes last.
    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<X11> x11;
    std::unique_ptr<ProbeProcess> probe;
    xcb_window_t a = 0;
    xcb_window_t b = 0;
};

TEST_F(WindowingActivationX11, TheStackingListsTheManagedWindowsBottomToTop) {
    const QList<QByteArray> words = run("stacking").split(' ');
    ASSERT_EQ(words.value(0), QByteArray("stacking"));
    const qsizetype atA = words.indexOf(QByteArray::number(a));
    const qsizetype atB = words.indexOf(QByteArray::number(b));
    // Index 0 is the word "stacking" and a missing id gives -1, so a value above 0 means the
    // window is listed.
    EXPECT_GT(atA, 0);
    EXPECT_GT(atB, atA) << "B was shown and activated last";
}

TEST_F(WindowingActivationX11, AnActivationWithTheUsersTimeTakesTheFocus) {
    // X timestamps come from the server's own clock, so the time is asked of the server; a window
    // manager may refuse an activation whose time is too old.
    const quint32 now = quillet::test::serverTime(display->display());
    ASSERT_GT(now, 0u);
    run("activate A " + QByteArray::number(now));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11->activeWindow() == a; }, 5000));
    const QList<QByteArray> words = run("stacking").split(' ');
    EXPECT_GT(words.indexOf(QByteArray::number(a)), words.indexOf(QByteArray::number(b))) << "and raises it";
}

TEST_F(WindowingActivationX11, TheLaunchsIdentifierIsOnTheWindowAndItsEndReachesTheListeners) {
    // Has to come before the launch is ended, as events sent earlier are not delivered afterwards.
    x11->listenToRoot();
    run("identify A launch-1_TIME5");
    EXPECT_EQ(x11->property(a, "_NET_STARTUP_ID"), QByteArray("launch-1_TIME5"));
    run("end launch-1_TIME5");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !x11->startupMessages().isEmpty(); }, 5000));
    EXPECT_EQ(x11->startupMessages(), QList<QByteArray>{"remove: ID=launch-1_TIME5"});
    // An identifier that is none is not sent.
    run("end bad\tone");
    // Serves as a marker: had the tabbed identifier been sent, its message would be expected ahead
    // of this one, at index 1.
    run("end launch-2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11->startupMessages().size() == 2; }, 5000));
    EXPECT_EQ(x11->startupMessages().value(1), QByteArray("remove: ID=launch-2"));
}

}  // namespace
