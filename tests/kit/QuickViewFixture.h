#pragma once

// Shared set-up of the kit's view tests: QML windows on the offscreen
// platform with the software renderer (so they can be grabbed), every Qt
// animation driven by hand, and screenshots under /tmp/kit-shots/.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <functional>
#include <memory>

#include "kit/MotionSingleton.h"
#include "support/TestEnvironment.h"

namespace quillet::test {

// Drives the animations of the thread by hand, so that a test can look at
// an animation at an exact moment.
class ManualAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now_; }
    void step(qint64 ms) {
        now_ += ms;
        advance();
    }

private:
    qint64 now_ = 0;
};

// Keeps a single animation clock for a whole test: Qt's animation timer
// restarts its clock whenever the last animation ends, so one animation that
// never ends makes every tick move time by exactly the step.
inline void startKeptClock(QVariantAnimation& keepClock) {
    keepClock.setStartValue(0.0);
    keepClock.setEndValue(1.0);
    keepClock.setDuration(1000);
    keepClock.setLoopCount(-1);
    keepClock.start();
}

// Lets animations that were just started reach the animation timer, and
// lays `window`'s scene out as the next frame would (views create and place
// their delegates then).
inline void settleWindow(QQuickWindow* window) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    if (window) window->grabWindow();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Moves the clock on by `ms` in frames of at most 16 ms, settling `window`
// before and after each frame.
inline void advanceWindow(ManualAnimationDriver& driver, QQuickWindow* window, int ms) {
    settleWindow(window);
    while (ms > 0) {
        const int frame = std::min(ms, 16);
        driver.step(frame);
        settleWindow(window);
        ms -= frame;
    }
}

class QuickViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    QuickViewTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    void SetUp() override {
        driver.install();
        startKeptClock(keepClock);
        settle();
        MotionSingleton::instance()->setReducedMotion(false);
    }
    void TearDown() override {
        window.reset();
        keepClock.stop();
        driver.uninstall();
        MotionSingleton::instance()->setReducedMotion(false);
    }

    // Shows `qml`, whose root is a Window, and keeps it as `window`.
    QQuickWindow* show(const QByteArray& qml, const QVariantMap& initial = {}) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl::fromLocalFile(privateRoot() + QStringLiteral("/ViewTest.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(initial)));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        if (!window) return nullptr;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return window.get();
    }

    void settle() { settleWindow(window.get()); }
    // Moves the clock on by `ms` in frames of at most 16 ms.
    void advance(int ms) { advanceWindow(driver, window.get(), ms); }

    // The object named `name`: an item anywhere in the scene (delegates of
    // views included, which have no QObject parent) or another object of
    // the window.
    template <typename T = QQuickItem>
    T* find(const char* name) const {
        if (!window) return nullptr;
        const QString wanted = QString::fromLatin1(name);
        if (T* found = qobject_cast<T*>(findItem(window->contentItem(), wanted))) return found;
        return window->findChild<T*>(wanted);
    }

    static QQuickItem* findItem(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findItem(child, name)) return found;
        }
        return nullptr;
    }

    QVariant value(const char* object, const char* property) const {
        QObject* o = find<QObject>(object);
        EXPECT_TRUE(o) << object;
        return o ? o->property(property) : QVariant();
    }
    double number(const char* object, const char* property) const { return value(object, property).toDouble(); }

    QImage grab() const { return window->grabWindow(); }

    // Saves what the window shows as /tmp/kit-shots/<name>.png.
    QImage screenshot(const QString& name) const {
        const QString dir = QStringLiteral("/tmp/kit-shots");
        QDir().mkpath(dir);
        const QImage image = grab();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    ManualAnimationDriver driver;
    QVariantAnimation keepClock;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// How much ink there is in `rect` of `image` on a light background: the sum
// of the darkness of its pixels, 0 for none.
inline double ink(const QImage& image, const QRect& rect) {
    double total = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) total += 255 - qGray(image.pixel(x, y));
    }
    return total / 255;
}

// What a screen reader hears of the texts in `window`: the names of the
// static texts and headings it reaches through the accessibility tree, in
// tree order,
// leaving out those that say they are invisible. The offscreen platform
// has no bridge: call QAccessible::setActive(true) before the scene is
// built, as the bridge does when a screen reader starts.
inline QStringList heardTexts(QQuickWindow* window) {
    QStringList heard;
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* element) {
        const QAccessible::Role role = element->role();
        if ((role == QAccessible::StaticText || role == QAccessible::Heading) && !element->state().invisible)
            heard << element->text(QAccessible::Name);
        for (int i = 0; i < element->childCount(); ++i)
            if (QAccessibleInterface* child = element->child(i)) visit(child);
    };
    if (QAccessibleInterface* root = window ? QAccessible::queryAccessibleInterface(window) : nullptr) visit(root);
    return heard;
}

// The program's window icon, which heroes draw: a plain red tile stands in.
inline void setTileIcon() {
    QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xe8, 0x59, 0x4f));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(14, 14, 100, 100), 22, 22);
    painter.end();
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

}  // namespace quillet::test
