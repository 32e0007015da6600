// The event editor's row texts and entries, the rows' conditions and the
// alert menus' choices and writes.

#include "editing/AlertPicker.h"
#include "editing/EventEditorRows.h"

#include "calendar/EditableFields.h"
#include "calendar/QtPrinters.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using store::Availability;

// NotSupported has no name of its own and reads as Busy, so the row shows something usable for a
// calendar without availabilities.
TEST(EventEditorRows, NamesTheAvailabilitiesAndRepetitions) {
    EXPECT_EQ(EventEditorRows::availabilityText(Availability::Busy), QStringLiteral("Busy"));
    EXPECT_EQ(EventEditorRows::availabilityText(Availability::Free), QStringLiteral("Free"));
    EXPECT_EQ(EventEditorRows::availabilityText(Availability::Tentative), QStringLiteral("Tentative"));
    EXPECT_EQ(EventEditorRows::availabilityText(Availability::Unavailable), QStringLiteral("Out of Office"));
    EXPECT_EQ(EventEditorRows::availabilityText(Availability::NotSupported), QStringLiteral("Busy"));

    QStringList names;
    // The names are compared as one list, so this also pins the order of kAllRepetitions, with
    // Custom last.
    for (Repetition r : kAllRepetitions) names << EventEditorRows::repetitionText(r);
    EXPECT_EQ(names, (QStringList{"Never", "Every Day", "Every Week", "Every Month", "Every Year", "Custom"}));
}

// An entry without a repetition sets Custom apart from the five fixed ones. It is nullopt, so code
// that walks the list must test an entry before using it. Custom is missing for the others: it can
// be kept, but not chosen anew.
TEST(EventEditorRows, OffersCustomOnlyForAStoredCustomRule) {
    const QList<std::optional<Repetition>> five{Repetition::never, Repetition::daily, Repetition::weekly,
                                                Repetition::monthly, Repetition::yearly};
    EXPECT_EQ(EventEditorRows::repeatEntries(Repetition::weekly), five);
    EXPECT_EQ(EventEditorRows::repeatEntries(Repetition::never), five);
    QList<std::optional<Repetition>> withCustom = five;
    withCustom << std::nullopt << Repetition::custom;
    EXPECT_EQ(EventEditorRows::repeatEntries(Repetition::custom), withCustom);
}

// The flag of disclosureTitle() drops "Repeat" from the text when true; the one of
// inviteesButtonTitle() turns adding into editing.
TEST(EventEditorRows, TheInviteesAndDisclosureTexts) {
    EXPECT_EQ(EventEditorRows::inviteesButtonTitle(false), QStringLiteral("Add in Calendar"));
    EXPECT_EQ(EventEditorRows::inviteesButtonTitle(true), QStringLiteral("Edit in Calendar"));
    EXPECT_EQ(EventEditorRows::disclosureTitle(true), QStringLiteral("URL and Notes"));
    EXPECT_EQ(EventEditorRows::disclosureTitle(false), QStringLiteral("Repeat, URL and Notes"));
}

// The first part changes one thing at a time in a fresh session. The rest builds on a single
// session whose changes add up, so the order of these steps matters.
TEST(EventEditorRows, ConditionsOfTheRows) {
    EventEditSession session;
    EXPECT_FALSE(EventEditorRows::initiallyShowsMore(session));
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the rows capture nothing.
        void (*change)(EventEditSession&);
    };
    const Case more[] = {
        {"a repetition", [](EventEditSession& s) { s.original.repetition = Repetition::daily; }},
        {"a URL", [](EventEditSession& s) { s.original.url = QStringLiteral("https://example.org"); }},
        {"notes", [](EventEditSession& s) { s.original.notes = QStringLiteral("Bring slides"); }},
        {"formatted notes", [](EventEditSession& s) { s.notesAreHTML = true; }},
    };
    // A new session for each row, so that the one change alone must open the additional rows.
    for (const Case& c : more) {
        EventEditSession s;
        c.change(s);
        EXPECT_TRUE(EventEditorRows::initiallyShowsMore(s)) << c.name;
    }

    // A single availability leaves nothing to choose, so the row appears from two on.
    session.availabilities = {Availability::Busy};
    EXPECT_FALSE(EventEditorRows::showsAvailability(session));
    session.availabilities = {Availability::Busy, Availability::Free};
    EXPECT_TRUE(EventEditorRows::showsAvailability(session));

    // Both conditions are needed: the flag passed in must be true and the occurrence must not be
    // detached. Being detached wins over the flag.
    EXPECT_TRUE(EventEditorRows::showsRepeat(session, true));
    EXPECT_FALSE(EventEditorRows::showsRepeat(session, false));
    session.isDetached = true;
    EXPECT_FALSE(EventEditorRows::showsRepeat(session, true)) << "a detached occurrence has no repeat row";

    // Formatted notes show rendered only when the occurrence carries them.
    session.notesAreHTML = true;
    // The flag alone is not enough while the occurrence has no notes, and below, the notes alone
    // are not enough without the flag.
    EXPECT_FALSE(EventEditorRows::showsFormattedNotes(session));
    session.event.mutableDetails().notes = QStringLiteral("<p>Agenda</p>");
    EXPECT_TRUE(EventEditorRows::showsFormattedNotes(session));
    session.notesAreHTML = false;
    EXPECT_FALSE(EventEditorRows::showsFormattedNotes(session));

    // The map needs a place and a text that still matches it. One letter less, "Town Hal", hides
    // the map, since the coordinates belong to the stored location and not to what is being typed.
    session.original.location = QStringLiteral("Town Hall");
    EXPECT_FALSE(EventEditorRows::showsMap(session, QStringLiteral("Town Hall"))) << "no place";
    session.place = EventEditSession::Place{QStringLiteral("Town Hall"), 51.5, -0.12};
    EXPECT_TRUE(EventEditorRows::showsMap(session, QStringLiteral("Town Hall")));
    EXPECT_FALSE(EventEditorRows::showsMap(session, QStringLiteral("Town Hal")));
}

// Blank text is not an error, and neither is an address without a scheme. A space inside the text
// or an unclosed bracket in the host is refused; spaces alone are not.
TEST(EventEditorRows, URLTextThatCannotBeWritten) {
    for (const char* good : {"", "  ", "example.org", "https://example.org/a?b=c", "mailto:ann@example.org",
                             "tel:+4930123"})
        EXPECT_FALSE(EventEditorRows::isInvalidURLText(QString::fromUtf8(good))) << good;
    for (const char* bad : {"http://exa mple.org", "https://[::1", "exa mple"})
        EXPECT_TRUE(EventEditorRows::isInvalidURLText(QString::fromUtf8(bad))) << bad;
}

// Four decimals, padded or rounded: -0.12 becomes -0.1200 and 52.51634 becomes 52,5163. South and
// west keep the minus sign. The pair is joined by a comma and a space even where the comma is also
// the decimal mark.
TEST(EventEditorRows, CoordinatesInTheLocalesDigits) {
    EXPECT_EQ(EventEditorRows::coordinatesText(51.5, -0.12, QLocale(QStringLiteral("en_US"))),
              QStringLiteral("51.5000\u00B0, -0.1200\u00B0"));
    EXPECT_EQ(EventEditorRows::coordinatesText(52.51634, 13.37771, QLocale(QStringLiteral("de_DE"))),
              QStringLiteral("52,5163\u00B0, 13,3777\u00B0"));
    const QString arabic = EventEditorRows::coordinatesText(1.5, 2.25, QLocale(QStringLiteral("ar_EG")));
    EXPECT_TRUE(arabic.contains(QChar(0x0661))) << arabic.toStdString() << ": Arabic-Indic one";
}

// Offsets are seconds from the start, negative before it. The index names a menu: below the number
// of alerts it is an existing alert, equal to it the menu that adds one. For alerts of -300 and
// -2700, menu 0 shows the presets alone, since 5 minutes is one of them, and menu 1 appends 45
// minutes.
TEST(AlertPicker, ChoicesAreThePresetsAndAnOwnOffset) {
    const QList<double> alerts{-300, -2700};
    EXPECT_EQ(AlertPicker::choices(alerts, 0, false), alertPresets(false));
    QList<double> withOwn = alertPresets(false);
    withOwn << -2700;
    EXPECT_EQ(AlertPicker::choices(alerts, 1, false), withOwn) << "45 minutes before, set elsewhere";
    EXPECT_EQ(AlertPicker::choices(alerts, 2, false), alertPresets(false)) << "the adding menu";
    // Counted from midnight of an all-day event, these are all 9:00 in the morning: on the day
    // itself (+9 hours), one day before (-15), two days before (-39) and a week before (-159).
    EXPECT_EQ(AlertPicker::choices({}, 0, true), (QList<double>{32400, -54000, -140400, -572400}));
    EXPECT_EQ(AlertPicker::selection(alerts, 1), -2700);
    // No alert stands behind the adding menu, so it has no selection.
    EXPECT_EQ(AlertPicker::selection(alerts, 2), std::nullopt);
}

// The index and the choice decide together. At an existing alert, a value replaces it and nullopt
// removes it; one past the last, a value is appended and nullopt changes nothing.
TEST(AlertPicker, WritesReplaceRemoveOrAppend) {
    struct Case {
        const char* name;
        QList<double> alerts;
        int index;
        std::optional<double> choice;
        QList<double> expected;
    };
    // Removing index 0 from {-300, -900} leaves {-900}, so the second alert becomes the first and
    // the menus after it move up. Values keep their places and are neither sorted nor merged, so a
    // menu does not jump while it is being used. A choice of 0 is an alert at the start, not the
    // same as none.
    const Case cases[] = {
        {"adding the first", {}, 0, -300, {-300}},
        {"none in the adding menu", {-300}, 1, std::nullopt, {-300}},
        {"none removes and moves up", {-300, -900}, 0, std::nullopt, {-900}},
        {"replacing", {-300, -900}, 1, -3600, {-300, -3600}},
        {"a duplicate is kept", {-300}, 1, -300, {-300, -300}},
        {"not sorted", {-900}, 1, 0, {-900, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(AlertPicker::written(c.alerts, c.index, c.choice), c.expected) << c.name;
}

// The index counts from 0 but the names from 1, and the first menu goes without a number.
TEST(AlertPicker, NamesTheMenusForAssistiveTechnology) {
    EXPECT_EQ(AlertPicker::accessibleName(0), QStringLiteral("Alert"));
    EXPECT_EQ(AlertPicker::accessibleName(1), QStringLiteral("Alert 2"));
    EXPECT_EQ(AlertPicker::accessibleName(2), QStringLiteral("Alert 3"));
}

}  // namespace
}  // namespace quillet
