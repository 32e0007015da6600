// The texts of the tray item as tables: labels for the host's menu and for a
// Qt menu, the width guide, the accessible name and the tool tips.

#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/tray/TrayText.h"

using namespace quillet;

namespace {

// Holds one label and subtitle with the text expected for each kind of menu. The strings are UTF-8
// literals, which is why the test converts them with QString::fromUtf8 before comparing.
struct LabelCase {
    const char* label;
    const char* subtitle;
    const char* dbusMenu;
    const char* qtMenu;
};

class LabelTest : public testing::TestWithParam<LabelCase> {};

// The two menus mark mnemonics differently, so one input needs two expected texts: the D-Bus label
// doubles underscores and leaves "&" alone, the Qt label does the reverse. Joining the subtitle
// and folding line breaks is the same for both.
TEST_P(LabelTest, EscapesMnemonicsAndFoldsSubtitleAndLines) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(TrayText::dbusMenuLabel(QString::fromUtf8(c.label), QString::fromUtf8(c.subtitle)),
              QString::fromUtf8(c.dbusMenu));
    EXPECT_EQ(TrayText::qtMenuLabel(QString::fromUtf8(c.label), QString::fromUtf8(c.subtitle)),
              QString::fromUtf8(c.qtMenu));
}

// A subtitle is joined with " — ", and an empty one adds no dash. "\r\n" counts as one break:
// "A\r\nB\rC" gives "A B C" with single spaces. Angle brackets pass through unchanged, since a
// label is not markup here.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelTest,
    testing::Values(LabelCase{"Settings…", "", "Settings…", "Settings…"},
                    LabelCase{"Join Standup", "Zoom · in 5 min", "Join Standup — Zoom · in 5 min",
                              "Join Standup — Zoom · in 5 min"},
                    LabelCase{"Join __init__ review", "", "Join ____init____ review", "Join __init__ review"},
                    LabelCase{"Join Q&A", "Meet · now", "Join Q&A — Meet · now", "Join Q&&A — Meet · now"},
                    LabelCase{"Join <b>Bold</b>", "", "Join <b>Bold</b>", "Join <b>Bold</b>"},
                    LabelCase{"Line one\nline two", "", "Line one line two", "Line one line two"},
                    LabelCase{"A\r\nB\rC\u2028D\u2029E", "", "A B C D E", "A B C D E"},
                    LabelCase{"Join x", "sub_title\nnext", "Join x — sub__title next", "Join x — sub_title next"},
                    LabelCase{"", "", "", ""}));

// Digits turn into zeros one for one, so "1 hr 59 min" becomes "0 hr 00 min". The guide stays the
// same while a countdown runs, until the number of digits changes.
TEST(TrayTextTest, GuideKeepsTheLabelWidthWhileDigitsChange) {
    const struct {
        const char* label;
        const char* guide;
    } cases[] = {
        {"Standup in 5 min", "Standup in 0 min"},
        {"Review · 1 hr 59 min left", "Review · 0 hr 00 min left"},
        {"Two\nlines 9", "Two lines 0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayText::labelGuide(QString::fromUtf8(c.label)), QString::fromUtf8(c.guide)) << c.label;
    }
}

// The comma appears just between two non-empty parts, so an empty name or title leaves no stray ",
// ". A comma inside the name stays as it is.
TEST(TrayTextTest, AccessibleTitleJoinsNameAndTitle) {
    const struct {
        const char* name;
        const char* title;
        const char* expected;
    } cases[] = {
        {"Quillet", "", "Quillet"},
        {"Quillet", "Standup in 5 min", "Quillet, Standup in 5 min"},
        {"Quillet, development build", "Standup\nin 5 min", "Quillet, development build, Standup in 5 min"},
        {"", "Standup", "Standup"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayText::accessibleTitle(QString::fromUtf8(c.name), QString::fromUtf8(c.title)),
                  QString::fromUtf8(c.expected));
    }
}

// The heading and the description follow different rules: the heading keeps "<i>" and "&" as typed
// and folds line breaks, while the description has its markup characters escaped.
TEST(TrayTextTest, ToolTipHeadingIsPlainAndDescriptionIsEscaped) {
    const TrayToolTip withTitle = TrayText::toolTip(QStringLiteral("Quillet"), QStringLiteral("<i>Plan</i> & do\nit"),
                                                    QStringLiteral("Monday <b>3</b> June & \"more\""));
    EXPECT_EQ(withTitle.title, QStringLiteral("<i>Plan</i> & do it"));
    EXPECT_EQ(withTitle.description, QStringLiteral("Monday &lt;b&gt;3&lt;/b&gt; June &amp; &quot;more&quot;"));
    EXPECT_TRUE(withTitle.iconName.isEmpty());
    EXPECT_TRUE(withTitle.iconPixmaps.isEmpty());

    const TrayToolTip withoutTitle = TrayText::toolTip(QStringLiteral("Quillet"), {}, QStringLiteral("Monday"));
    EXPECT_EQ(withoutTitle.title, QStringLiteral("Quillet"));
    EXPECT_EQ(withoutTitle.description, QStringLiteral("Monday"));
}

// Qt guesses whether a tool tip is rich text, so a title with tags could be rendered. The tip must
// therefore count as rich text and carry the given text escaped.
TEST(TrayTextTest, QtToolTipShowsMarkupLiterally) {
    const QString tip = TrayText::qtToolTip(QStringLiteral("Quillet"), QStringLiteral("<b>Standup</b> in 5 min"),
                                            QStringLiteral("Monday & more"));
    // Rich text whose visible text is the plain text given.
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;Standup&lt;/b&gt; in 5 min")));
    EXPECT_TRUE(tip.contains(QStringLiteral("Monday &amp; more")));
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
    // With nothing to say the result is empty, without leftover markup, and Qt shows no tool tip
    // for an empty text.
    EXPECT_TRUE(TrayText::qtToolTip({}, {}, {}).isEmpty());
}

}  // namespace
