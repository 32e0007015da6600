/*
 * Two parts of the panel are checked here without opening a window. PermissionView turns a
 * calendar access state into the prompt's texts and one action, and carries that action out
 * through callbacks the caller supplies. ConfirmationToast builds the headline, the undo title and
 * the detail line shown after something is added. The detail line takes its time zone and its
 * language from the CalendarContext passed in.
 */
#include "app/model/ConfirmationToastTexts.h"
#include "app/panel/AccessPrompt.h"

#include "platform/format/CalendarContext.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(AccessPrompt, TextsAndActionByState) {
    const AccessPromptContent denied = PermissionView::content(CalendarAccess::denied);
    EXPECT_EQ(denied, (AccessPromptContent{
                          QStringLiteral("Calendar access is off"),
                          QStringLiteral("Turn on Quillet in Privacy & Security > Calendars to see your events."),
                          QStringLiteral("Open Privacy Settings"), AccessPromptAction::openPrivacySettings}));
    const AccessPromptContent ask{
        QStringLiteral("See your calendars here"),
        QStringLiteral("Quillet shows the events from the calendars you\u2019ve added to Calendar."),
        QStringLiteral("Allow Calendar Access"), AccessPromptAction::requestAccess};
    // States other than denied share one content: granted gets the same texts and action as
    // notDetermined, not an empty prompt.
    EXPECT_EQ(PermissionView::content(CalendarAccess::notDetermined), ask);
    EXPECT_EQ(PermissionView::content(CalendarAccess::granted), ask);
}

TEST(AccessPrompt, ActionsRunInOrder) {
    QStringList calls;
    // The callbacks append to one list captured by reference, so the comparisons below check which
    // steps ran, how often and in what order.
    const PermissionView::Actions actions{
        .requestAccess = [&] { calls << QStringLiteral("request"); },
        .dismissPanel = [&] { calls << QStringLiteral("dismiss"); },
        .openFolder = [&](const QString& folder) { calls << QStringLiteral("open ") + folder; },
    };
    PermissionView::perform(AccessPromptAction::requestAccess, QStringLiteral("/s/cal"), CalendarAccess::notDetermined,
                            actions);
    EXPECT_EQ(calls, QStringList{QStringLiteral("request")});
    calls.clear();
    // The panel is dismissed before the folder opens, and what opens is the parent of the given
    // path: "/s/cal" gives "/s".
    PermissionView::perform(AccessPromptAction::openPrivacySettings, QStringLiteral("/s/cal"), CalendarAccess::denied,
                            actions);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("dismiss"), QStringLiteral("open /s")}));

    // Without a way to close the panel the folder still opens.
    calls.clear();
    PermissionView::Actions noPanel = actions;
    // Only the copy loses its callback. An unset dismissPanel has to be skipped rather than end
    // the action early.
    noPanel.dismissPanel = {};
    PermissionView::perform(AccessPromptAction::openPrivacySettings, QStringLiteral("/s/cal"), CalendarAccess::denied,
                            noPanel);
    EXPECT_EQ(calls, QStringList{QStringLiteral("open /s")});
}

TEST(ConfirmationToast, HeadlineAndDetailLine) {
    const format::CalendarContext calendar(QStringLiteral("Europe/Berlin"), QStringLiteral("en_US"));
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime lunch(QDate(2026, 3, 6), QTime(13, 0), berlin);
    EXPECT_EQ(ConfirmationToast::headline(QStringLiteral("Lunch")), QStringLiteral("Added \u201CLunch\u201D"));
    // A title may itself hold a placeholder such as %1, which must come out unchanged.
    EXPECT_EQ(ConfirmationToast::headline(QStringLiteral("50%1 off")), QStringLiteral("Added \u201C50%1 off\u201D"));
    EXPECT_EQ(ConfirmationToast::undoTitle(), QStringLiteral("Undo"));

    struct Case {
        QDateTime start;
        bool isAllDay;
        std::optional<QString> list;
        QString line;
    };
    const Case cases[] = {
        {lunch, false, std::nullopt, QStringLiteral("Friday, March 6, 1:00\u202FPM")},
        {QDateTime(QDate(2026, 3, 6), QTime(0, 0), berlin), true, std::nullopt, QStringLiteral("Friday, March 6")},
        {lunch, false, QStringLiteral("Groceries"), QStringLiteral("Groceries")},
        {lunch, true, QString(), QString()},
        // The first hour after the clocks go forward, and the second 2:30 (CET).
        {QDateTime(QDate(2026, 3, 29), QTime(3, 0), berlin), false, std::nullopt,
         QStringLiteral("Sunday, March 29, 3:00\u202FAM")},
        {QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone::utc()), false, std::nullopt,
         QStringLiteral("Sunday, October 25, 2:30\u202FAM")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfirmationToast::detailLine(c.start, c.isAllDay, c.list, calendar), c.line);
    }
    // The overload for a whole confirmation must give the same line as the first case above, with
    // the fields not set here left at their defaults.
    QuickEntryConfirmation confirmation;
    confirmation.title = QStringLiteral("Lunch");
    confirmation.start = lunch;
    EXPECT_EQ(ConfirmationToast::detailLine(confirmation, calendar), QStringLiteral("Friday, March 6, 1:00\u202FPM"));
}

}  // namespace
}  // namespace quillet
