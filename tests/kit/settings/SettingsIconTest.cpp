// The settings form components on the offscreen platform: the tab icon's
// square, corners and symbol, and the form's pane margin.

#include <gtest/gtest.h>

#include "kit/QuickViewFixture.h"

// Shows small QML scenes through the shared QuickViewTest fixture and checks them in two ways: by
// the geometry of items looked up by objectName, and by the pixels of a screenshot. Each test has
// to show its scene first, because the lookups and the screenshot work on what is shown. The
// plugin imports link the kit's QML modules into the test program, so that the import lines inside
// the scenes can be resolved.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SettingsPlugin)

namespace {

using SettingsComponents = quillet::test::QuickViewTest;

TEST_F(SettingsComponents, TheIconAt20PointsHas52PointCornersAnd11PointSymbol) {
    ASSERT_TRUE(show(R"(import QtQuick
        import Quillet.Kit.Settings
        import Quillet.Kit
        Window {
            width: 100; height: 100; color: "white"
            SettingsIcon {
                objectName: "icon"; x: 40; y: 40
                systemImage: "wand.and.stars"; tint: "#007aff"; size: 20
            }
        })"));
    auto* icon = find("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 20);
    EXPECT_EQ(icon->height(), 20);
    // The expected sizes relate to the icon's 20 points: 5.2 is 0.26 of it, and 11, the symbol's
    // side, is 0.55.
    EXPECT_DOUBLE_EQ(number("settingsIconTile", "radius"), 5.2);
    QQuickItem* glyph = nullptr;
    for (QQuickItem* child : icon->childItems()) {
        if (child->inherits("QQuickCanvasItem")) glyph = child;
    }
    ASSERT_TRUE(glyph);
    EXPECT_DOUBLE_EQ(glyph->width(), 11);
    EXPECT_DOUBLE_EQ(glyph->height(), 11);
    EXPECT_EQ(glyph->property("name").toString(), QStringLiteral("wand.and.stars"));
    EXPECT_EQ(glyph->property("color").value<QColor>(), QColor(Qt::white));
    // The tile is drawn in the tint, the symbol in white over it.
    const QImage image = screenshot(QStringLiteral("settings-icon"));
    // The tile covers 40 to 60 both ways and its upper corner ends at y = 45.2, so (41, 50) lies
    // on the straight part of the left side.
    const QColor corner = image.pixelColor(41, 50);
    EXPECT_GT(corner.blue(), 200);
    EXPECT_LT(corner.red(), 60);
    // The corner's arc is centred on (45.2, 45.2). The nearest point of this pixel, (41, 41), is
    // 5.9 away from it, beyond the radius of 5.2, so no tint blends in.
    EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::white));  // outside the rounded corner
}

TEST_F(SettingsComponents, TheOnboardingSymbolsAreDrawn) {
    // The order matters: the last check compares places 1 and 2, an outlined circle and a filled
    // one.
    const QStringList names{"checkmark.circle.fill", "1.circle", "3.circle.fill", "12.circle", "calendar",
                            "checklist", "power", "arrow.up.right"};
    ASSERT_TRUE(show(R"(import QtQuick
        import Quillet.Kit
        Window {
            width: 8 * 32; height: 32; color: "white"
            property var names: []
            Row {
                Repeater {
                    model: names
                    Glyph { width: 32; height: 32; name: modelData; color: "black" }
                }
            }
        })",
                     {{QStringLiteral("names"), names}}));
    const QImage image = screenshot(QStringLiteral("onboarding-symbols"));
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_GT(quillet::test::ink(image, QRect(i * 32, 0, 32, 32)), 20) << names[i].toStdString();
    }
    // A filled circle is mostly ink; its outlined twin is mostly not.
    EXPECT_GT(quillet::test::ink(image, QRect(2 * 32, 0, 32, 32)), 2 * quillet::test::ink(image, QRect(32, 0, 32, 32)));
}

TEST_F(SettingsComponents, ThePaneStyleAddsEightPointsAboveTheSections) {
    ASSERT_TRUE(show(R"(import QtQuick
        import Quillet.Kit.Settings
        Window {
            width: 300; height: 200
            SettingsForm {
                objectName: "pane"; anchors.fill: parent
                SettingsSection { objectName: "paneSection"; SettingsRow { Text { text: "Row" } } }
            }
            SettingsForm {
                objectName: "list"; anchors.fill: parent; paneStyle: false
                SettingsSection { objectName: "listSection"; SettingsRow { Text { text: "Row" } } }
            }
        })"));
    auto* pane = find("paneSection");
    auto* list = find("listSection");
    ASSERT_TRUE(pane && list);
    // Maps the section's top left corner into the form, so the value is the whole space above the
    // section, whatever items lie between the two.
    EXPECT_EQ(pane->mapToItem(find("pane"), QPointF()).y(), 8);
    EXPECT_EQ(list->mapToItem(find("list"), QPointF()).y(), 0);
    EXPECT_EQ(pane->width(), 260);
    EXPECT_GT(pane->height(), 14);
}

}  // namespace
