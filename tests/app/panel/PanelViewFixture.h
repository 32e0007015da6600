#pragma once

// The calendar panel's content over a real store folder, on the offscreen
// platform with the software renderer (so it can be grabbed), with every Qt
// animation driven by hand. Screenshots go to /tmp/panel-shots/.

#include "app/model/AppModelFixture.h"
#include "app/panel/CalendarPanel.h"
#include "kit/MotionSingleton.h"
#include "kit/QuickViewFixture.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QTest>
#include <QVariantAnimation>
#include <memory>

namespace quillet::test {

class PanelViewTest : public AppModelTest {
protected:
    static void SetUpTestSuite() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    PanelViewTest() {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Errors thrown by the views' scripts (a handler calling what is not
        // a function, say) only reach the log; tests read them here.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& error : errors) qmlWarnings << error.toString();
        });
    }

    void SetUp() override {
        AppModelTest::SetUp();
        defaults.setValue(QStringLiteral("panelMode"), QStringLiteral("light"));
        driver.install();
        startKeptClock(keepClock);
        MotionSingleton::instance()->setReducedMotion(false);
    }
    void TearDown() override {
        panel.reset();
        keepClock.stop();
        driver.uninstall();
        MotionSingleton::instance()->setReducedMotion(false);
        AppModelTest::TearDown();
    }

    // The panel window over the model, shown at 360 × 640 and opened.
    CalendarPanel& showPanel(QSize size = {360, 640}) {
        panel = std::make_unique<CalendarPanel>(*model, &engine);
        panel->resize(size);
        panel->show();
        panel->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        model->panelDidOpen();
        settleStore();
        advance(400);
        return *panel;
    }

    void settle() { settleWindow(panel.get()); }
    void advance(int ms) { advanceWindow(driver, panel.get(), ms); }

    QQuickItem* root() const { return panel ? panel->rootObject() : nullptr; }
    // The object named `name` in the scene, or inside the item named
    // `within`.
    template <typename T = QQuickItem>
    T* find(const char* name, const char* within = nullptr) const {
        if (!panel) return nullptr;
        QQuickItem* scope = panel->contentItem();
        if (within && !(scope = findItem(scope, QString::fromLatin1(within)))) return nullptr;
        const QString wanted = QString::fromUtf8(name);
        if (T* found = qobject_cast<T*>(findItem(scope, wanted))) return found;
        return scope->findChild<T*>(wanted);
    }
    template <typename T = QQuickItem>
    T* find(const QByteArray& name) const { return find<T>(name.constData()); }
    // Whether the item named `name` is in the scene and shown.
    bool shows(const char* name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible() && item->opacity() > 0.01;
    }

    // The identifier of the first agenda item, event or reminder, titled
    // `title`.
    QString idOf(const QString& title) const {
        for (const AgendaDay& day : model->agendaDays())
            for (const AgendaItem& item : day.items())
                if ((item.event() && item.event()->title() == title) ||
                    (item.reminder() && item.reminder()->title == title))
                    return item.id();
        ADD_FAILURE() << "no " << title.toStdString();
        return {};
    }
    // The agenda row's delegate, brought into view first.
    QQuickItem* row(const QString& id) {
        QQuickItem* list = find("agendaList");
        auto* rows = list ? list->property("listModel").value<QObject*>() : nullptr;
        if (!rows) return nullptr;
        int index = -1;
        QMetaObject::invokeMethod(rows, "indexOfRowID", Q_RETURN_ARG(int, index), Q_ARG(QString, id));
        if (index < 0) return nullptr;
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 2 /* Contain */));
        settle();
        return find(("agendaRow-" + id).toUtf8());
    }

    static QQuickItem* findItem(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findItem(child, name)) return found;
        }
        return nullptr;
    }

    QImage screenshot(const QString& name) const {
        const QString dir = QStringLiteral("/tmp/panel-shots");
        QDir().mkpath(dir);
        const QImage image = panel->grabWindow();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    ManualAnimationDriver driver;
    QVariantAnimation keepClock;
    QQmlEngine engine;
    // What the engine reported since the test began.
    QStringList qmlWarnings;
    std::unique_ptr<CalendarPanel> panel;
};

}  // namespace quillet::test
