#pragma once

// Drives a settings window of a test on the offscreen platform: shows it,
// finds its items by name, scrolls a form to an item, clicks, and saves
// screenshots. A fixture owns the probe's controller and makes it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <memory>

#include "app/AppIcon.h"
#include "kit/settings/SettingsWindowController.h"

namespace quillet::test {

inline QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

inline void settleWindow() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SettingsWindowProbe {
public:
    // Software rendering in one thread, for the screenshots.
    static void useSoftwareRendering() {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    QQuickWindow* show() {
        // The about pane shows the program's icon.
        QGuiApplication::setWindowIcon(AppIcon::icon());
        controller->show();
        EXPECT_TRUE(controller->content()) << "the settings view did not load";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        settleWindow();
        return controller->window();
    }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    QQuickItem* item(const QString& name) const {
        return controller->content() ? findItem(controller->content(), name) : nullptr;
    }
    QVariant value(const char* name, const char* property) const {
        QQuickItem* found = item(name);
        EXPECT_TRUE(found) << name;
        return found ? found->property(property) : QVariant();
    }
    // Scrolls the form that holds `target` (if any) until `target` shows.
    void reveal(QQuickItem* target) {
        for (QQuickItem* up = target->parentItem(); up; up = up->parentItem()) {
            auto* content = up->property("contentItem").value<QQuickItem*>();
            if (!content || !up->property("contentY").isValid()) continue;
            const qreal y = target->mapToItem(content, QPointF()).y();
            const qreal shown = up->property("contentY").toReal();
            if (y >= shown && y + target->height() <= shown + up->height()) return;
            const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
            up->setProperty("contentY", std::clamp<qreal>(y - 40, 0, most));
            settleWindow();
            return;
        }
    }
    void click(const char* name) { click(item(name), name); }
    void click(QQuickItem* found, const char* name = "") {
        ASSERT_TRUE(found) << name;
        reveal(found);
        const QPointF centre = found->mapToScene(QPointF(found->width() / 2, found->height() - 10));
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
        settleWindow();
    }
    void screenshot(const QString& name, const QString& shots) const {
        QDir().mkpath(shots);
        const QImage image = controller->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    std::unique_ptr<SettingsWindowController> controller;
};

}  // namespace quillet::test
