#pragma once

// The editors' view tests: the panel fixture with the pointer and key
// helpers they share, and no QML warning allowed. `screen` names the
// editor's screen, in which `click(name)` and `editorItem` look.

#include "app/panel/PanelViewFixture.h"

namespace quillet::test {

class EditorViewTest : public PanelViewTest {
protected:
    explicit EditorViewTest(const char* screenName) : screen(screenName) {}

    void TearDown() override {
        EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join('\n').toStdString();
        PanelViewTest::TearDown();
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        QTest::mouseClick(panel.get(), Qt::LeftButton, {}, centreOf(item));
        advance(400);
    }
    void click(const char* name) { click(editorItem(name)); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(panel.get(), Qt::Key(key), modifiers);
        advance(400);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(panel.get(), c.toLatin1());
        advance(100);
    }
    QQuickItem* editorItem(const char* name) const { return find(name, screen); }
    bool popupOpen(const char* name) const {
        QObject* popup = panel->contentItem()->findChild<QObject*>(QString::fromLatin1(name));
        return popup && popup->property("visible").toBool();
    }
    QString focused() const {
        QQuickItem* item = panel->activeFocusItem();
        // A field's text input reports its control's name.
        while (item && item->objectName().isEmpty()) item = item->parentItem();
        return item ? item->objectName() : QString();
    }
    // Tabs on (at most `limit` times) until the control named `name` has
    // the keyboard.
    void tabTo(const char* name, int limit = 24) {
        for (int i = 0; i < limit && focused() != QLatin1String(name); ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QString::fromLatin1(name));
    }

    const char* screen;
};

}  // namespace quillet::test
