// The built program as a screen reader meets it on a private desktop with
// at-spi2-core's accessibility bus: the meeting pill is one element named by
// its sentence, and its Dismiss button pressed over the bus dismisses it;
// the draft's card is one element with its texts; the announcement of an
// addition is read out and then leaves the tree.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>

#include "e2e/AccessibilityProbe.h"
#include "e2e/DesktopProbe.h"
#include "e2e/QuilletProcess.h"

using namespace quillet::test;

namespace {

// The elements right under `parent` in `elements`.
QList<AccessibleElement> childrenOf(const QList<AccessibleElement>& elements, const AccessibleElement& parent) {
    QList<AccessibleElement> children;
    qsizetype at = -1;
    for (qsizetype i = 0; i < elements.size(); ++i)
        if (elements[i].path == parent.path && elements[i].service == parent.service) at = i;
    for (qsizetype i = at + 1; at >= 0 && i < elements.size() && elements[i].depth > parent.depth; ++i)
        if (elements[i].depth == parent.depth + 1) children << elements[i];
    return children;
}

}  // namespace

TEST(AccessibilityE2E, AScreenReaderReadsThePillAndTheDraftAndPressesTheirButtons) {
    QuilletProcess app;
    QString why;
    if (!app.environmentReady(&why)) GTEST_SKIP() << why.toStdString();
    const AccessibilityBus a11y(app.environment());
    if (!a11y.isRunning()) GTEST_SKIP() << a11y.error().toStdString();
    const QProcessEnvironment env = app.environment();
    if (!hasXdotool(env)) GTEST_SKIP() << "xdotool is not installed";
    // As if a screen reader ran: Qt then joins the accessibility bus.
    app.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));

    // A meeting that started 20 s ago: its pill drops down at once.
    writeFixtureStore(env.value(QStringLiteral("QUILLET_CALENDARS")), QDateTime::currentDateTime(),
                      "URL:https://meet.google.com/abc-defg-hij\r\n", -20);
    app.start();
    ASSERT_TRUE(app.waitForLog("Launching Quillet")) << app.log().constData();
    const AccessibilityClient reader(a11y.address());

    const auto showingNamed = [&](const QString& name) {
        return findElement(reader.elements(),
                           [&](const AccessibleElement& e) { return e.showing && e.name == name; });
    };
    std::optional<AccessibleElement> pill;
    ASSERT_TRUE(eventually([&] { return (pill = showingNamed(QStringLiteral("Design review is starting"))).has_value(); },
                           20000))
        << describe(reader.elements()).join('\n').toStdString() << app.log().constData();
    EXPECT_EQ(pill->role, QStringLiteral("panel"));
    const QList<AccessibleElement> inPill = childrenOf(reader.elements(), *pill);
    QStringList buttons;
    for (const AccessibleElement& e : inPill) buttons << e.role + QStringLiteral(" ") + e.name;
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("push button Join"), QStringLiteral("push button Dismiss")}));

    // Dismiss, pressed over the bus, dismisses the meeting as a click does.
    const std::optional<AccessibleElement> dismiss =
        findElement(inPill, [](const AccessibleElement& e) { return e.name == QStringLiteral("Dismiss"); });
    ASSERT_TRUE(dismiss);
    ASSERT_TRUE(reader.doAction(*dismiss, QStringLiteral("Press")));
    EXPECT_TRUE(eventually([&] { return !showingNamed(QStringLiteral("Design review is starting")); }, 10000))
        << describe(reader.elements()).join('\n').toStdString();

    // The draft's card reads as one element with its texts, the calendar
    // picker inside it.
    ASSERT_TRUE(openPanelWithHotKey(app)) << app.log().constData();
    QThread::msleep(500);
    ASSERT_EQ(xdotool(env, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                            QStringLiteral("Lunch Fri 1pm")}),
              0);
    std::optional<AccessibleElement> card;
    ASSERT_TRUE(eventually(
        [&] {
            card = findElement(reader.elements(), [](const AccessibleElement& e) {
                return e.showing && e.role == QStringLiteral("panel") && e.name.startsWith(QStringLiteral("Lunch, Fri"));
            });
            return card.has_value();
        },
        10000))
        << describe(reader.elements()).join('\n').toStdString();
    EXPECT_TRUE(card->name.endsWith(QStringLiteral("1:00\u202FPM\u20132:00\u202FPM"))) << card->name.toStdString();
    EXPECT_EQ(card->description, QStringLiteral("Event"));
    const QList<AccessibleElement> inCard = childrenOf(reader.elements(), *card);
    ASSERT_EQ(inCard.size(), 1) << describe(inCard).join('\n').toStdString();
    EXPECT_EQ(inCard.first().role, QStringLiteral("button menu"));
    EXPECT_EQ(inCard.first().name, QStringLiteral("Work"));

    // Return adds it; the announcement is read out, then leaves the tree.
    ASSERT_EQ(xdotool(env, {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    const auto announcement = [&] {
        return findElement(reader.elements(),
                           [](const AccessibleElement& e) { return e.role == QStringLiteral("alert message"); });
    };
    std::optional<AccessibleElement> alert;
    EXPECT_TRUE(eventually([&] { return (alert = announcement()).has_value(); }, 10000))
        << describe(reader.elements()).join('\n').toStdString();
    if (alert) {
        EXPECT_EQ(alert->name, QStringLiteral("Added Lunch"));
    }
    EXPECT_TRUE(eventually([&] { return !announcement(); }, 10000));
    EXPECT_TRUE(app.isRunning());
}
