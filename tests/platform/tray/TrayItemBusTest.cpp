// The tray item on a private session bus, with the watcher of Debian's
// status-notifier-item utilities as an independent peer and a stand-in host:
// registration and re-registration, the label, title and tool tip, clicks,
// the menu as the host reads it, and the fallback without a watcher or host.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "platform/log/Log.h"
#include "platform/tray/TrayItem.h"
#include "support/PrivateDisplay.h"

using namespace quillet;

namespace {

// Runs the event loop while it waits. The item, the host side and the test share one thread, so
// D-Bus messages and timers are handled only while the loop turns.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// Serves as the service name and as the interface name of the watcher, so it appears in both
// places in the calls below.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Records every signal of one object as (member, arguments).
class SignalLog : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival; the menu test relies on the positions to tell which signal came
    // first.
    QList<QPair<QString, QVariantList>> received;
    int count(const QString& member) const {
        return int(std::count_if(received.begin(), received.end(), [&](const auto& r) { return r.first == member; }));
    }
public slots:
    // A slot that takes the whole message fits signals of any signature, so one slot serves the
    // item's and the menu's interface alike.
    void record(const QDBusMessage& message) { received.append({message.member(), message.arguments()}); }
};

// A watcher of our own, for what the real one cannot be made to do: take its
// name before its object exists.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    // The names passed in registration calls, in order and with duplicates, so a test can see how
    // often the item registered.
    QStringList items;
    // Claims a host from the start, so that registration alone is enough for the item to leave the
    // fallback.
    bool hostRegistered() const { return true; }
public slots:
    void RegisterStatusNotifierItem(const QString& service) { items << service; }
};

// Gives each test a bus of its own with two clients: `itemBus_` carries the item under test, and
// `host_` plays the tray host that calls it and listens to it. Tests that need the real watcher
// start it with `startWatcher` and then announce a host with `registerHost`, since the watcher
// alone does not make the item count as shown.
class TrayItemBusTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, so it has to cope
        // with connections that were never made.
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.error().toStdString();
        itemBus_ = std::make_unique<QDBusConnection>(connect(QStringLiteral("item")));
        host_ = std::make_unique<QDBusConnection>(connect(QStringLiteral("host")));
        ASSERT_TRUE(itemBus_->isConnected());
        ASSERT_TRUE(host_->isConnected());
    }

    void TearDown() override {
        // The processes go first, while their bus is still up. The connection objects are dropped
        // before the names are disconnected because a connection closes only when its last
        // reference is gone.
        for (auto& client : clients_) stop(*client);
        itemBus_.reset();
        host_.reset();
        for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    }

    // A connection of its own: another client on the bus.
    QDBusConnection connect(const QString& label) {
        // The counter is static so that names stay unique across tests: connecting under a name
        // already in use would return the existing connection instead of a new client. The first
        // test gets tray-test-item-1 and tray-test-host-2.
        static int count = 0;
        const QString name = QStringLiteral("tray-test-%1-%2").arg(label).arg(++count);
        connections_ << name;
        return QDBusConnection::connectToBus(bus_.address(), name);
    }

    static void stop(QProcess& process) {
        // TearDown also passes processes that `stopWatcher` has already ended, and they need no
        // signal.
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        // Asks politely first and kills after three seconds, so a process that ignores the request
        // cannot hang the tests.
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    // The watcher of haskell-status-notifier-item-utils.
    void startWatcher() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("status-notifier-watcher"));
        if (program.isEmpty()) GTEST_SKIP() << "status-notifier-watcher is not installed";
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the watcher at the private bus; it has to be set before the process starts.
        bus_.apply(env);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, QStringList());
        ASSERT_TRUE(process->waitForStarted(5000));
        // A borrowed pointer to the latest watcher. `clients_` takes ownership below, and since it
        // stores pointers, its growth does not move the process object. Watchers stopped earlier
        // stay in the list until the fixture is destroyed.
        watcher_ = process.get();
        clients_.push_back(std::move(process));
        // Asks the bus itself who owns the name, so this needs no answer from the watcher.
        ASSERT_TRUE(waitUntil([&] { return host_->interface()->isServiceRegistered(kWatcher).value(); }, 10000))
            << "the watcher did not take its name";
        // It may own its name a moment before its object is there.
        ASSERT_TRUE(waitUntil(
            [&] {
                // Which property is read does not matter: a reply shows that the object answers,
                // while an object not yet exported gives an error and the call is tried again.
                QDBusMessage call = QDBusMessage::createMethodCall(
                    kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
                call << kWatcher << QStringLiteral("ProtocolVersion");
                return host_->call(call, QDBus::BlockWithGui, 2000).type() == QDBusMessage::ReplyMessage;
            },
            10000));
    }

    void stopWatcher() {
        // Needs a watcher started before. The process ending and the bus dropping its name are two
        // events, so the name is waited for as well; otherwise a following `startWatcher` could
        // take the old name for the new watcher.
        stop(*watcher_);
        ASSERT_TRUE(waitUntil([&] { return !host_->interface()->isServiceRegistered(kWatcher).value(); }));
    }

    // Tells the watcher that a host shows items, as a tray host does.
    void registerHost() {
        // `host_` keeps the names it took before, so a second call in one test needs a new one:
        // the names end in -1, then -2.
        const QString name = QStringLiteral("org.kde.StatusNotifierHost-%1").arg(++hostCount_);
        ASSERT_TRUE(host_->registerService(name));
        QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher,
                                                           QStringLiteral("RegisterStatusNotifierHost"));
        call << name;
        const QDBusMessage reply = host_->call(call, QDBus::BlockWithGui, 5000);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage)
            << reply.errorName().toStdString() << ": " << reply.errorMessage().toStdString();
    }

    // The form of an entry is the watcher's own choice, so callers join the list and look for the
    // service name within it. A failed read gives an empty list.
    QStringList registeredItems() {
        const QVariant v = property(kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisteredStatusNotifierItems"));
        return v.toStringList();
    }

    // Reads through `host_`, so the value travels over the bus and is seen as a real host would
    // see it. A failure is recorded without stopping the test, and the caller gets an invalid
    // variant.
    QVariant property(const QString& service, const QString& path, const QString& iface, const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << iface << name;
        // BlockWithGui keeps the event loop running during the call. The item that must answer
        // lives in this same thread, so a plain blocking call would wait for itself until the
        // timeout.
        const QDBusReply<QDBusVariant> reply = host_->call(call, QDBus::BlockWithGui, 5000);
        if (!reply.isValid()) {
            ADD_FAILURE() << "Get " << name.toStdString() << ": " << reply.error().message().toStdString();
            return {};
        }
        return reply.value().variant();
    }

    // Uses the item's current service name, which lets a test ask again after the item has
    // registered anew.
    QVariant itemProperty(const TrayItem& item, const char* name) {
        return property(item.serviceName(), kItemPath, kItemInterface, QString::fromLatin1(name));
    }

    // Qt leaves a structure it receives inside a variant as an undecoded QDBusArgument; the stream
    // operator of T then unpacks it. T must match the signature on the wire.
    template <typename T>
    T structProperty(const TrayItem& item, const char* name) {
        T out;
        itemProperty(item, name).value<QDBusArgument>() >> out;
        return out;
    }

    // Returns error replies as they are and records nothing, since some tests expect an error.
    // When this returns the item has answered the call, but signals it emits afterwards may still
    // be pending.
    QDBusMessage callItem(const TrayItem& item, const QString& path, const QString& iface, const QString& method,
                          const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(item.serviceName(), path, iface, method);
        call.setArguments(args);
        return host_->call(call, QDBus::BlockWithGui, 5000);
    }

    // Asks for the menu as a host does: parent 0 is the root, depth -1 means the whole tree, and
    // the empty list of names asks for all properties. The reply holds the revision and the tree;
    // if it does not, an empty item comes back and `revision` stays untouched.
    DBusMenuLayoutItem layout(const TrayItem& item, uint* revision = nullptr) {
        const QDBusMessage reply =
            callItem(item, kMenuPath, kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        DBusMenuLayoutItem out;
        if (reply.arguments().size() != 2) return out;
        if (revision) *revision = reply.arguments().at(0).toUInt();
        reply.arguments().at(1).value<QDBusArgument>() >> out;
        return out;
    }

    void listen(const TrayItem& item, const QString& path, const QString& iface, SignalLog& log) {
        // No member is named, so the log hears the signals of the whole interface. Call this
        // before the change whose signals are to be counted.
        ASSERT_TRUE(host_->connect(item.serviceName(), path, iface, QString(), &log, SLOT(record(QDBusMessage))));
    }

    // A started item that a watcher with a host shows.
    std::unique_ptr<TrayItem> registeredItem() {
        // Expects the watcher and the host to be there already. The wait uses EXPECT because a
        // fatal assertion needs a function that returns nothing; a late item is therefore returned
        // too, with the failure recorded. The name set here is the one that titles and tool tips
        // start with or fall back to.
        auto item = std::make_unique<TrayItem>(QStringLiteral("com.fernhollow.Quillet"), *itemBus_);
        item->setName(QStringLiteral("Quillet"));
        EXPECT_TRUE(waitUntil([&] { return item->isRegistered(); }, 10000));
        return item;
    }

    // Declared first and so destroyed last, after the connections and processes that use the bus.
    test::PrivateBus bus_;
    QStringList connections_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    std::unique_ptr<QDBusConnection> itemBus_;
    std::unique_ptr<QDBusConnection> host_;
    // Does not own the process; see `clients_`.
    QProcess* watcher_ = nullptr;
    int hostCount_ = 0;
};

TEST_F(TrayItemBusTest, RegistersWithTheWatcherAndAgainWhenItReturns) {
    startWatcher();
    registerHost();
    TrayItem item(QStringLiteral("com.fernhollow.Quillet"), *itemBus_);
    QSignalSpy fallback(&item, &TrayItem::usingFallbackChanged);
    QSignalSpy settled(&item, &TrayItem::settled);
    // Registration needs the event loop, which has not run since the item was made, so the item
    // cannot know yet who will show it. The spies are attached in the same gap and miss nothing.
    EXPECT_FALSE(item.isSettled());
    ASSERT_TRUE(waitUntil([&] { return item.isRegistered(); }, 10000));
    // The item must not pass through the fallback on its way to the watcher, or an XEmbed icon
    // would flash up at each start. The count of two at the end depends on this as well.
    EXPECT_FALSE(item.isUsingFallback());
    EXPECT_TRUE(item.isSettled());
    EXPECT_EQ(settled.count(), 1);
    // The process number in the name keeps items of several running programs apart; only the part
    // up to the dash after it is fixed here.
    EXPECT_TRUE(item.serviceName().startsWith(
        QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid())))
        << item.serviceName().toStdString();
    // The item and the watcher's list are read by different routes, so the list is waited for
    // instead of being read once.
    EXPECT_TRUE(waitUntil([&] { return registeredItems().join(u' ').contains(item.serviceName()); }))
        << registeredItems().join(u' ').toStdString();
    EXPECT_EQ(itemProperty(item, "Id").toString(), QStringLiteral("com.fernhollow.Quillet"));
    EXPECT_EQ(itemProperty(item, "Category").toString(), QStringLiteral("ApplicationStatus"));
    EXPECT_EQ(itemProperty(item, "Status").toString(), QStringLiteral("Active"));
    // A plain click is to reach the item as Activate; with true, hosts would open the menu
    // instead.
    EXPECT_EQ(itemProperty(item, "ItemIsMenu").toBool(), false);
    EXPECT_EQ(itemProperty(item, "Menu").value<QDBusObjectPath>().path(), kMenuPath);

    // The watcher goes: nothing shows the item, so it falls back.
    stopWatcher();
    ASSERT_TRUE(waitUntil([&] { return item.isUsingFallback(); }));
    EXPECT_FALSE(item.isRegistered());

    // A new watcher (and host): registered again.
    startWatcher();
    registerHost();
    ASSERT_TRUE(waitUntil([&] { return item.isRegistered(); }, 10000));
    EXPECT_FALSE(item.isUsingFallback());
    EXPECT_TRUE(waitUntil([&] { return registeredItems().join(u' ').contains(item.serviceName()); }));
    // One change into the fallback when the watcher left and one out of it when the new watcher
    // came. The first registration adds none, as the item did not start in the fallback.
    EXPECT_EQ(fallback.count(), 2);
    EXPECT_EQ(settled.count(), 1) << "it settles once";
}

TEST_F(TrayItemBusTest, WithoutWatcherItFallsBackAndFollowsOneThatAppears) {
    // Captures from before the item exists, so the message logged on entering the fallback is not
    // missed.
    log::LogCapture logs;
    TrayItem item(QStringLiteral("com.fernhollow.Quillet"), *itemBus_);
    // The bus has no watcher at this point, so the item has to reach this state by itself.
    ASSERT_TRUE(waitUntil([&] { return item.isUsingFallback(); }));
    EXPECT_FALSE(item.isRegistered());
    EXPECT_TRUE(item.isSettled()) << "no watcher is an answer too";
    // The tests run without a QApplication: no XEmbed icon can be made, and
    // so there is no anchor and no menu of our own.
    EXPECT_TRUE(logs.contains(
        QStringLiteral("No tray host shows the item and no XEmbed icon can be made without a QApplication")));
    EXPECT_FALSE(item.anchor());
    EXPECT_FALSE(item.popUpMenu(QPoint(10, 10)));

    startWatcher();
    // A watcher with no host yet shows nothing either.
    ASSERT_TRUE(waitUntil([&] { return registeredItems().join(u' ').contains(item.serviceName()); }, 10000));
    // Being listed is not enough: until some host has registered, nobody draws the item and the
    // fallback has to stay.
    EXPECT_TRUE(item.isUsingFallback());
    registerHost();
    // The item must notice the host arriving at a watcher it already knows, without the watcher's
    // name changing hands.
    ASSERT_TRUE(waitUntil([&] { return !item.isUsingFallback(); }, 10000));
    EXPECT_TRUE(item.isRegistered());
}

TEST_F(TrayItemBusTest, LabelTitleAndToolTipFollowTheTitleAsPlainText) {
    startWatcher();
    registerHost();
    auto item = registeredItem();
    SignalLog heard;
    listen(*item, kItemPath, kItemInterface, heard);

    // Holds what could be mistaken for something else on the way: markup, an underscore, an
    // ampersand and a line break, with digits for the label guide.
    const QString title = QStringLiteral("<b>Stand_up</b> & 1:1\nin 5 min");
    item->setTitle(title);
    item->setToolTip(QStringLiteral("Monday, <i>3</i> June"));
    // The tool tip's text does not touch the label, so one change of title gives exactly one label
    // signal. The tool tip depends on both values and may be announced more than once.
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("XAyatanaNewLabel")) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("NewToolTip")) >= 1; }));
    EXPECT_GE(heard.count(QStringLiteral("NewTitle")), 1);

    // The label is a single line, so the line break turns into a space; everything else stays as
    // written.
    const QString line = QStringLiteral("<b>Stand_up</b> & 1:1 in 5 min");
    EXPECT_EQ(itemProperty(*item, "XAyatanaLabel").toString(), line);
    // The guide tells the host how much room to keep. Digits become 0, so 1:1 turns into 0:0 and 5
    // into 0, and a countdown from 5 to 4 minutes leaves the guide, and with it the width, as it
    // was.
    EXPECT_EQ(itemProperty(*item, "XAyatanaLabelGuide").toString(), QStringLiteral("<b>Stand_up</b> & 0:0 in 0 min"));
    EXPECT_EQ(itemProperty(*item, "Title").toString(), QStringLiteral("Quillet, ") + line);
    const auto tip = structProperty<TrayToolTip>(*item, "ToolTip");
    // The two parts of the tool tip are treated differently: the title goes out as it is, while
    // the description, which hosts may read as markup, has its angle brackets escaped so that the
    // reader sees them.
    EXPECT_EQ(tip.title, line);
    EXPECT_EQ(tip.description, QStringLiteral("Monday, &lt;i&gt;3&lt;/i&gt; June"));
    // The wait above has already counted one such signal, so the search finds an entry and the
    // iterator can be dereferenced.
    const auto& labelSignal = *std::find_if(heard.received.begin(), heard.received.end(),
                                            [](const auto& r) { return r.first == QLatin1String("XAyatanaNewLabel"); });
    // The signal carries the new text itself, so it has to agree with the property.
    EXPECT_EQ(labelSignal.second.value(0).toString(), line);

    // No title: the label empties and the tool tip names the program.
    item->setTitle({});
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("XAyatanaNewLabel")) == 2; }));
    // The label has no substitute text, unlike the title and the tool tip below, which use the
    // program's name.
    EXPECT_EQ(itemProperty(*item, "XAyatanaLabel").toString(), QString());
    EXPECT_EQ(itemProperty(*item, "Title").toString(), QStringLiteral("Quillet"));
    EXPECT_EQ(structProperty<TrayToolTip>(*item, "ToolTip").title, QStringLiteral("Quillet"));
    // Setting the same again tells the host nothing.
    item->setTitle({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitUntil([] { return true; }));
    EXPECT_EQ(heard.count(QStringLiteral("XAyatanaNewLabel")), 2);
}

TEST_F(TrayItemBusTest, IconGoesOutAsPixmapsForTheChosenPanel) {
    startWatcher();
    registerHost();
    auto item = registeredItem();
    SignalLog heard;
    listen(*item, kItemPath, kItemInterface, heard);
    // The colour is captured by value because the icon keeps the painter after this lambda has
    // returned.
    const auto filled = [](QColor color) {
        return TrayIcon::fromPainter(
            [color](QPainter& p, const QSize& size) { p.fillRect(QRect(QPoint(), size), color); }, {16, 24});
    };
    // The first icon is for a light panel and the second for a dark one. No panel has been chosen
    // yet, and the black pixels below show that light is the default.
    item->setIcons(filled(Qt::black), filled(Qt::white));
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("NewIcon")) == 1; }));
    auto pixmaps = structProperty<IconPixmapList>(*item, "IconPixmap");
    ASSERT_EQ(pixmaps.size(), 2);
    EXPECT_EQ(pixmaps[0].width, 16);
    EXPECT_EQ(pixmaps[1].width, 24);
    // Four bytes a pixel without padding: 24 * 24 * 4 = 2304.
    EXPECT_EQ(pixmaps[1].bytes.size(), 24 * 24 * 4);
    // The length is given because the data contains zero bytes; without it the array would end
    // after the first byte.
    EXPECT_EQ(pixmaps[0].bytes.left(4), QByteArray("\xFF\x00\x00\x00", 4));

    // Changing the panel alone swaps the pixmaps and tells the host, with no new call to
    // `setIcons`.
    item->setDarkPanel(true);
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("NewIcon")) == 2; }));
    pixmaps = structProperty<IconPixmapList>(*item, "IconPixmap");
    ASSERT_EQ(pixmaps.size(), 2);
    EXPECT_EQ(pixmaps[0].bytes.left(4), QByteArray("\xFF\xFF\xFF\xFF", 4));
}

TEST_F(TrayItemBusTest, ClicksReachTheSignalsWithModifiersReadOnArrival) {
    startWatcher();
    registerHost();
    auto item = registeredItem();
    // The keypad flag is there to be filtered out: the signal below must carry Alt alone, or a
    // comparison with a plain Alt click would fail.
    Qt::KeyboardModifiers held = Qt::AltModifier | Qt::KeypadModifier;
    // Stands in for the keyboard. It reads `held` by reference, so the test can press and release
    // keys between calls.
    item->setModifierSource([&] { return held; });
    QSignalSpy activated(item.get(), &TrayItem::activated);
    QSignalSpy secondary(item.get(), &TrayItem::secondaryActivated);
    QSignalSpy context(item.get(), &TrayItem::contextMenuRequested);
    QSignalSpy scrolled(item.get(), &TrayItem::scrolled);
    // Before the first click the item has no idea where it is shown.
    EXPECT_FALSE(item->anchor());

    callItem(*item, kItemPath, kItemInterface, QStringLiteral("Activate"), {1500, 12});
    // The keys are up again by the time the signal runs: what counts is
    // what was held when the click arrived.
    held = Qt::NoModifier;
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }));
    EXPECT_EQ(activated.at(0).at(0).toPoint(), QPoint(1500, 12));
    EXPECT_EQ(activated.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::AltModifier));
    // The host sends a point and no size, so the rectangle of the anchor stays empty and its
    // source is the click.
    EXPECT_EQ(item->anchor(), (TrayAnchor{TrayAnchor::Source::Click, QPoint(1500, 12), {}}));

    held = Qt::ControlModifier | Qt::AltModifier;
    callItem(*item, kItemPath, kItemInterface, QStringLiteral("Activate"), {0, 0});
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 2; }));
    // Combined modifiers arrive together, and the click at (0, 0) is still delivered: the missing
    // position affects the anchor and not the signal.
    EXPECT_EQ(activated.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier | Qt::AltModifier);
    // A host that does not know where the item is sends (0, 0): the last
    // real point stays the anchor.
    EXPECT_EQ(item->anchor()->point, QPoint(1500, 12));

    callItem(*item, kItemPath, kItemInterface, QStringLiteral("SecondaryActivate"), {1490, 10});
    callItem(*item, kItemPath, kItemInterface, QStringLiteral("ContextMenu"), {1480, 8});
    callItem(*item, kItemPath, kItemInterface, QStringLiteral("Scroll"), {-120, QStringLiteral("horizontal")});
    // The three calls give three different signals, so they are waited for together. None of them
    // may show up as another kind.
    ASSERT_TRUE(waitUntil([&] { return secondary.count() == 1 && context.count() == 1 && scrolled.count() == 1; }));
    EXPECT_EQ(secondary.at(0).at(0).toPoint(), QPoint(1490, 10));
    EXPECT_EQ(context.at(0).at(0).toPoint(), QPoint(1480, 8));
    EXPECT_EQ(scrolled.at(0).at(0).toInt(), -120);
    // The orientation travels as a word and has to come out as Qt's own value.
    EXPECT_EQ(scrolled.at(0).at(1).value<Qt::Orientation>(), Qt::Horizontal);
    // The context menu click was the last to bring a point, so it replaces the earlier (1500, 12).
    // A scroll carries no point and leaves the anchor alone.
    EXPECT_EQ(item->anchor()->point, QPoint(1480, 8));
}

TEST_F(TrayItemBusTest, MenuHoldsItsItemsAsPlainTextAndFollowsChanges) {
    startWatcher();
    registerHost();
    auto item = registeredItem();
    TrayMenu menu;
    int joined = 0;
    int quit = 0;
    int refreshes = 0;
    // `fill` reads this text by reference, so changing it alone alters nothing until the menu is
    // filled again. The test uses that to tell a refresh from a plain read.
    QString subtitle = QStringLiteral("Zoom · in 5 min");
    // Replaces the whole list each time, as a program would that rebuilds its menu. It is then up
    // to the menu to find out what really differs.
    const auto fill = [&] {
        TrayMenuItem join = TrayMenuItem::action(QStringLiteral("Join <b>__init__</b>\nreview"), [&] { ++joined; });
        join.subtitle = subtitle;
        join.shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+J"));
        menu.setItems({join, TrayMenuItem::separatorItem(), TrayMenuItem::action(QStringLiteral("Settings…")),
                       TrayMenuItem::action(QStringLiteral("Quit Quillet"), [&] { ++quit; })});
    };
    fill();
    // Refreshing inside this signal is what lets the host see up-to-date text when the menu opens.
    QObject::connect(item.get(), &TrayItem::menuAboutToShow, [&] {
        ++refreshes;
        fill();
    });
    SignalLog heard;
    // Listens before the menu is attached, because attaching it announces a layout and that signal
    // is counted below.
    listen(*item, kMenuPath, kMenuInterface, heard);
    item->setMenu(&menu);

    uint revision = 0;
    DBusMenuLayoutItem root = layout(*item, &revision);
    // The separator counts as an entry, so three actions make four children.
    ASSERT_EQ(root.children.size(), 4);
    // In these labels a single underscore marks the access key, so a literal one is doubled:
    // `__init__` becomes `____init____`. The line break becomes a space and the subtitle follows
    // after a dash.
    EXPECT_EQ(root.children[0].properties.value(QStringLiteral("label")).toString(),
              QStringLiteral("Join <b>____init____</b> review — Zoom · in 5 min"));
    DBusMenuShortcut shortcut;
    root.children[0].properties.value(QStringLiteral("shortcut")).value<QDBusArgument>() >> shortcut;
    // A shortcut is a list of key combinations, each a list of names: Ctrl becomes "Control" and
    // the letter goes out in lower case.
    EXPECT_EQ(shortcut, (DBusMenuShortcut{{"Control", "Alt", "j"}}));
    EXPECT_EQ(root.children[1].properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));
    EXPECT_EQ(root.children[3].properties.value(QStringLiteral("label")).toString(), QStringLiteral("Quit Quillet"));
    EXPECT_EQ(property(item->serviceName(), kMenuPath, kMenuInterface, QStringLiteral("Version")).toUInt(), 3u);

    // The content changes while nobody opens the menu: the host hears of it.
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("LayoutUpdated")) == 1; }));
    // Empties the log so that positions 0 and 1 below belong to the next change.
    heard.received.clear();
    subtitle = QStringLiteral("Zoom · in 4 min");
    fill();
    ASSERT_TRUE(waitUntil([&] { return heard.count(QStringLiteral("LayoutUpdated")) == 1; }));
    // The properties go out first and the layout second, which is why the entries are read as 0
    // and 1.
    ASSERT_EQ(heard.count(QStringLiteral("ItemsPropertiesUpdated")), 1);
    DBusMenuItemPropertiesList updated;
    heard.received[0].second.value(0).value<QDBusArgument>() >> updated;
    // Four items were set again but one differs, so only that one is sent. It also keeps its id,
    // or the host would be told about an item it does not know.
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].id, root.children[0].id);
    EXPECT_TRUE(updated[0].properties.value(QStringLiteral("label")).toString().endsWith(QStringLiteral("in 4 min")));
    // The revision has to grow with the change, so that a host can tell that the layout it holds
    // is old.
    EXPECT_GT(heard.received[1].second.value(0).toUInt(), revision);
    uint newRevision = 0;
    root = layout(*item, &newRevision);
    EXPECT_GT(newRevision, revision);
    EXPECT_TRUE(
        root.children[0].properties.value(QStringLiteral("label")).toString().endsWith(QStringLiteral("in 4 min")));

    // Opening it refreshes it first; the answer says whether it changed.
    subtitle = QStringLiteral("Zoom · in 3 min");
    // The subtitle has changed but `fill` has not run, so the new text can come only from the
    // refresh that this call triggers.
    QDBusMessage reply = callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("AboutToShow"), {0});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toBool(), true);
    EXPECT_EQ(refreshes, 1);
    root = layout(*item);
    EXPECT_TRUE(
        root.children[0].properties.value(QStringLiteral("label")).toString().endsWith(QStringLiteral("in 3 min")));
    reply = callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("AboutToShow"), {0});
    // The refresh runs again, making two, but sets the same content, so the host is told that it
    // need not read the layout again.
    EXPECT_EQ(reply.arguments().value(0).toBool(), false);

    // Clicks run the item's action once the call is answered.
    callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("Event"),
             {root.children[3].id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    // The action runs after the reply, so it is waited for and not checked straight away.
    ASSERT_TRUE(waitUntil([&] { return quit == 1; }));
    callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("Event"),
             {root.children[0].id, QStringLiteral("hovered"), QVariant::fromValue(QDBusVariant(0)), 0u});
    callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("Event"),
             {root.children[0].id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    // Hovering must not count as a click: `joined` reaches 1 from the second event, and the
    // earlier click on the quit item is not repeated.
    ASSERT_TRUE(waitUntil([&] { return joined == 1; }));
    EXPECT_EQ(quit, 1);

    // A host that only says the menu opened still gets it refreshed.
    subtitle = QStringLiteral("Zoom · now");
    QSignalSpy closed(item.get(), &TrayItem::menuClosed);
    callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("Event"),
             {0, QStringLiteral("closed"), QVariant::fromValue(QDBusVariant(0)), 0u});
    callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("Event"),
             {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(0)), 0u});
    // Two refreshes came from AboutToShow and the third from "opened"; "closed" adds none. There
    // is no wait here, because the refresh has to be done by the time the host gets its answer and
    // reads the layout.
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(
        layout(*item).children[0].properties.value(QStringLiteral("label")).toString().endsWith(QStringLiteral("now")));

    // Asking for an item that does not exist is an error, not a crash.
    reply = callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("GetLayout"), {999, -1, QStringList()});
    // The id is unknown to the menu, and the host has to be told so instead of getting an empty
    // tree that looks like a valid answer.
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
}

TEST_F(TrayItemBusTest, MenuGroupCallsAnswerPerItem) {
    startWatcher();
    registerHost();
    auto item = registeredItem();
    TrayMenu menu;
    int clicks = 0;
    menu.setItems(
        {TrayMenuItem::action(QStringLiteral("One"), [&] { ++clicks; }), TrayMenuItem::action(QStringLiteral("Two"))});
    item->setMenu(&menu);
    const DBusMenuLayoutItem root = layout(*item);
    ASSERT_EQ(root.children.size(), 2);

    QDBusMessage reply =
        callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("GetGroupProperties"),
                 {QVariant::fromValue(QList<int>{root.children[1].id, 777}), QStringList{QStringLiteral("label")}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    DBusMenuItemPropertiesList group;
    reply.arguments().value(0).value<QDBusArgument>() >> group;
    // An unknown id is left out of the answer and does not fail the call, so the host still gets
    // the item it can show.
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group[0].properties.value(QStringLiteral("label")).toString(), QStringLiteral("Two"));

    reply = callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("GetProperty"),
                     {root.children[0].id, QStringLiteral("label")});
    // A single property comes back wrapped in a variant, which has to be opened before its text
    // can be read.
    EXPECT_EQ(reply.arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("One"));

    // One event is for a real item and one for an id the menu does not have, in the same call.
    DBusMenuEventList events = {{root.children[0].id, QStringLiteral("clicked"), QDBusVariant(0), 0},
                                {555, QStringLiteral("clicked"), QDBusVariant(0), 0}};
    reply = callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("EventGroup"), {QVariant::fromValue(events)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The reply lists the ids that were not found. The click on the real item still has to run,
    // which the next wait checks.
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{555});
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));

    reply = callItem(*item, kMenuPath, kMenuInterface, QStringLiteral("AboutToShowGroup"),
                     {QVariant::fromValue(QList<int>{0, 444})});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The first list names the menus that need a new layout. The root is known and nothing has
    // changed since it was read, so the list is empty; the unknown 444 turns up in the second
    // list.
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{});
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(1)), QList<int>{444});
}

TEST_F(TrayItemBusTest, RegistersWithAWatcherWhoseObjectComesLate) {
    // A third client on the bus plays the watcher, so this test needs neither the installed
    // watcher nor a registered host.
    QDBusConnection watcherBus = connect(QStringLiteral("watcher"));
    // The name is taken before the item is made, so the item sees a watcher at once and calls an
    // object that is not there.
    ASSERT_TRUE(watcherBus.registerService(kWatcher));
    TrayItem item(QStringLiteral("com.fernhollow.Quillet"), *itemBus_);
    FakeWatcher watcher;
    // The first attempt finds no object; the object arrives before the
    // item gives up.
    QTimer::singleShot(150, [&] {
        // The slots are exported for the registration call, and the properties so that the item
        // can read that a host is there. The timer fires inside the wait below, which is where the
        // event loop runs.
        watcherBus.registerObject(kWatcherPath, &watcher,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    });
    ASSERT_TRUE(waitUntil([&] { return item.isRegistered(); }, 10000));
    // Attempts made before the object existed reached no slot, so the list holds one entry: the
    // item tries again until it succeeds and then stops.
    EXPECT_EQ(watcher.items, QStringList{item.serviceName()});
    // A slow watcher must not be taken for a missing one.
    EXPECT_FALSE(item.isUsingFallback());
}

}  // namespace

#include "TrayItemBusTest.moc"
