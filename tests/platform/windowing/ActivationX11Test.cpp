// The windowing layer against a real X server of the test's own with a
// window manager (openbox): the managed windows' stacking, an activation
// with the user's time, the launch's identifier on a window, and the
// remove message a startup-notification listener receives.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/PrivateDisplay.h"

namespace {

using quillet::test::PrivateDisplay;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The test's own connection to the private display.
class X11 {
public:
    explicit X11(const QString& display) : c_(xcb_connect(display.toLatin1().constData(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~X11() { xcb_disconnect(c_); }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }
    QByteArray property(xcb_window_t window, const char* name) const {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                   nullptr),
            &std::free);
        if (!reply) return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
    xcb_window_t activeWindow() const {
        const QByteArray value = property(root_, "_NET_ACTIVE_WINDOW");
        return value.size() == 4 ? *reinterpret_cast<const xcb_window_t*>(value.constData()) : XCB_NONE;
    }
    // Listens to what is sent to the root window as a property change.
    void listenToRoot() {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }
    // The startup-notification messages received so far, put together.
    QList<QByteArray> startupMessages() {
        const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = atom("_NET_STARTUP_INFO");
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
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
            std::free(event);
        }
        return received_;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    QByteArray partial_;
    QList<QByteArray> received_;
};

class WindowingActivationX11 : public testing::Test {
protected:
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
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(ACTIVATION_PROBE), {});
        ASSERT_TRUE(probe.waitForStarted(5000));
        const QByteArray line = answer();
        ASSERT_TRUE(line.startsWith("windows ")) << line.constData();
        const QList<QByteArray> ids = line.split(' ');
        a = ids.value(1).toUInt();
        b = ids.value(2).toUInt();
        // Both are managed, and B has the focus.
        ASSERT_TRUE(QTest::qWaitFor([&] { return x11->activeWindow() == b; }, 10000));
    }
    void TearDown() override {
        probe.kill();
        probe.waitForFinished(3000);
    }

    QByteArray answer() {
        QByteArray line;
        QTest::qWaitFor(
            [&] {
                if (probe.canReadLine()) line = probe.readLine().trimmed();
                return !line.isEmpty() || probe.state() == QProcess::NotRunning;
            },
            40000);
        return line;
    }
    QByteArray run(const QByteArray& command) {
        probe.write(command + '\n');
        probe.waitForBytesWritten(2000);
        QByteArray reply = answer();
        if (reply != "ok") {
            const QByteArray ok = answer();
            EXPECT_EQ(ok, QByteArray("ok"));
        }
        return reply;
    }

    std::unique_ptr<PrivateDisplay> display;
    std::unique_ptr<X11> x11;
    QProcess probe;
    xcb_window_t a = 0;
    xcb_window_t b = 0;
};

TEST_F(WindowingActivationX11, TheStackingListsTheManagedWindowsBottomToTop) {
    const QList<QByteArray> words = run("stacking").split(' ');
    ASSERT_EQ(words.value(0), QByteArray("stacking"));
    const qsizetype atA = words.indexOf(QByteArray::number(a));
    const qsizetype atB = words.indexOf(QByteArray::number(b));
    EXPECT_GT(atA, 0);
    EXPECT_GT(atB, atA) << "B was shown and activated last";
}

TEST_F(WindowingActivationX11, AnActivationWithTheUsersTimeTakesTheFocus) {
    const quint32 now = quillet::test::serverTime(display->display());
    ASSERT_GT(now, 0u);
    run("activate A " + QByteArray::number(now));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11->activeWindow() == a; }, 5000));
    const QList<QByteArray> words = run("stacking").split(' ');
    EXPECT_GT(words.indexOf(QByteArray::number(a)), words.indexOf(QByteArray::number(b))) << "and raises it";
}

TEST_F(WindowingActivationX11, TheLaunchsIdentifierIsOnTheWindowAndItsEndReachesTheListeners) {
    x11->listenToRoot();
    run("identify A launch-1_TIME5");
    EXPECT_EQ(x11->property(a, "_NET_STARTUP_ID"), QByteArray("launch-1_TIME5"));
    run("end launch-1_TIME5");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !x11->startupMessages().isEmpty(); }, 5000));
    EXPECT_EQ(x11->startupMessages(), QList<QByteArray>{"remove: ID=launch-1_TIME5"});
    // An identifier that is none is not sent.
    run("end bad\tone");
    run("end launch-2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11->startupMessages().size() == 2; }, 5000));
    EXPECT_EQ(x11->startupMessages().value(1), QByteArray("remove: ID=launch-2"));
}

}  // namespace
