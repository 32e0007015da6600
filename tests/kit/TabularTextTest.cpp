// Digits of equal width: the layout in cells and TabularText drawing it, in
// Cantarell (GNOME's desktop font, whose "1" is narrower than its "0") and in
// DejaVu Sans (whose digits are equal already).

#include "kit/TabularDigits.h"

#include "QuickViewFixture.h"

#include <QAccessible>
#include <QFontInfo>

Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)

namespace {

using namespace quillet;

QFont fontOf(const char* family, int pixelSize = 12, QFont::Weight weight = QFont::Normal) {
    QFont font{QString::fromLatin1(family)};
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The test needs a font whose digits differ; the install script brings it.
void requireFamily(const char* family) {
    ASSERT_EQ(QFontInfo(fontOf(family)).family(), QString::fromLatin1(family)) << "install " << family;
}

TEST(TabularDigits, DigitsOfAScriptShareTheWidestDigitsCell) {
    requireFamily("Cantarell");
    const QFont font = fontOf("Cantarell");
    ASSERT_LT(TabularDigits::naturalWidth(QStringLiteral("1"), font),
              TabularDigits::naturalWidth(QStringLiteral("0"), font));
    qreal widest = 0;
    for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, TabularDigits::naturalWidth(QString(QChar(d)), font));
    EXPECT_FALSE(TabularDigits::hasEqualDigits(QLatin1Char('1'), font));
    for (char d = '0'; d <= '9'; ++d) EXPECT_DOUBLE_EQ(TabularDigits::cellWidth(QChar(d), font), widest) << d;
    EXPECT_EQ(TabularDigits::cellWidth(QLatin1Char(':'), font), 0);
    EXPECT_TRUE(TabularDigits::hasEqualDigits(QLatin1Char('1'), fontOf("DejaVu Sans")));
}

TEST(TabularDigits, LaysDigitsOutInCellsAndTheRestAtItsOwnWidth) {
    requireFamily("Cantarell");
    const QFont font = fontOf("Cantarell", 12, QFont::Medium);
    const qreal cell = TabularDigits::cellWidth(QLatin1Char('0'), font);
    const qreal colon = TabularDigits::naturalWidth(QStringLiteral(":"), font);
    const qreal pm = TabularDigits::naturalWidth(QStringLiteral("\u202FPM"), font);
    using Run = TabularDigits::Run;
    struct Case {
        QString text;
        QList<Run> runs;
    } cases[] = {
        {QStringLiteral("11:05\u202FPM"),
         {{"1", true, 0, cell},
          {"1", true, cell, cell},
          {":", false, 2 * cell, colon},
          {"0", true, 2 * cell + colon, cell},
          {"5", true, 3 * cell + colon, cell},
          {"\u202FPM", false, 4 * cell + colon, pm}}},
        {QStringLiteral("7"), {{"7", true, 0, cell}}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TabularDigits::Layout laid = TabularDigits::layout(c.text, font);
        ASSERT_EQ(laid.runs.size(), c.runs.size());
        for (qsizetype i = 0; i < laid.runs.size(); ++i) {
            EXPECT_EQ(laid.runs[i].text, c.runs[i].text) << i;
            EXPECT_EQ(laid.runs[i].isDigit, c.runs[i].isDigit) << i;
            EXPECT_NEAR(laid.runs[i].x, c.runs[i].x, 1e-9) << i;
            EXPECT_NEAR(laid.runs[i].width, c.runs[i].width, 1e-9) << i;
        }
        const qreal end = c.runs.isEmpty() ? 0 : c.runs.last().x + c.runs.last().width;
        EXPECT_NEAR(laid.width, end, 1e-9);
    }
}

// Times with the same shape are as wide as one another in any font; so
// are day numbers of as many digits.
TEST(TabularDigits, NumbersOfOneShapeAreEquallyWide) {
    requireFamily("Cantarell");
    const struct {
        const char* family;
        bool split;  // drawn in cells
    } fonts[] = {{"Cantarell", true}, {"DejaVu Sans", false}};
    const QStringList shapes[] = {
        {"11:11\u202FAM", "10:00\u202FAM", "12:58\u202FAM"},
        {"11", "20", "08"},
        {"\u0661\u0661:\u0661\u0660", "\u0660\u0668:\u0664\u0668"},  // Arabic-Indic digits
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.family);
        const QFont font = fontOf(f.family);
        for (const QStringList& texts : shapes) {
            const qreal first = TabularDigits::width(texts.first(), font);
            for (const QString& text : texts) {
                EXPECT_NEAR(TabularDigits::width(text, font), first, 1e-9) << text.toStdString();
            }
        }
        EXPECT_EQ(TabularDigits::layout(QStringLiteral("11:11"), font).runs.size() > 1, f.split);
    }
    // Where the digits are equal the text is one piece at its own width.
    const QFont dejaVu = fontOf("DejaVu Sans");
    EXPECT_DOUBLE_EQ(TabularDigits::width(QStringLiteral("9:05\u202FAM"), dejaVu),
                     TabularDigits::naturalWidth(QStringLiteral("9:05\u202FAM"), dejaVu));
}

// Right-to-left text keeps the text engine's order: it is not cut up.
TEST(TabularDigits, RightToLeftTextStaysInOnePiece) {
    requireFamily("Cantarell");
    const QFont font = fontOf("Cantarell");
    const QString text = QStringLiteral("\u0661\u0661:\u0663\u0660 \u0645");
    const TabularDigits::Layout laid = TabularDigits::layout(text, font);
    ASSERT_EQ(laid.runs.size(), 1);
    EXPECT_EQ(laid.runs.front().text, text);
}

class TabularTextTest : public quillet::test::QuickViewTest {};

// A column of times drawn with TabularText in Cantarell: every start ends at
// the column's right edge and the digits stand in the same places, unlike
// plain texts beside them.
TEST_F(TabularTextTest, AColumnOfTimesLinesUp) {
    requireFamily("Cantarell");
    ASSERT_TRUE(show(R"(
import QtQuick
import Quillet.Kit
Window {
    id: window
    property bool dark: false
    width: 220; height: 150
    color: dark ? "#1e1e20" : "#f3f3f5"
    readonly property color ink: dark ? "white" : "black"
    readonly property var times: ["10:00 AM", "11:11 AM", "12:58 PM", "9:41 PM"]
    Column {
        x: 10; y: 10; spacing: 4
        Repeater {
            model: window.times
            Row {
                required property string modelData
                required property int index
                spacing: 20
                TabularText {
                    objectName: "tabular" + index
                    width: 80
                    horizontalAlignment: Text.AlignRight
                    text: modelData
                    font.family: "Cantarell"; font.pixelSize: 14; font.weight: Font.Medium
                    color: window.ink
                }
                Text {
                    objectName: "plain" + index
                    width: 80
                    horizontalAlignment: Text.AlignRight
                    text: modelData
                    font.family: "Cantarell"; font.pixelSize: 14; font.weight: Font.Medium
                    color: window.ink
                }
            }
        }
    }
    TabularText {
        objectName: "squeezed"
        x: 10; y: 120; width: 40
        horizontalAlignment: Text.AlignRight
        minimumScale: 0.8
        text: "11:11 PM"
        font.family: "Cantarell"; font.pixelSize: 14
    }
}
)"));
    QFont font = fontOf("Cantarell", 14, QFont::Medium);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QQuickItem* tabular = find(QByteArray("tabular" + QByteArray::number(i)).constData());
        QQuickItem* plain = find(QByteArray("plain" + QByteArray::number(i)).constData());
        ASSERT_TRUE(tabular && plain);
        const QString text = tabular->property("text").toString();
        EXPECT_NEAR(tabular->property("contentWidth").toReal(), TabularDigits::width(text, font), 1e-9);
        EXPECT_EQ(tabular->implicitHeight(), plain->implicitHeight()) << "rows keep their height";
        // Right-aligned: the line ends at the item's right edge.
        QQuickItem* line = findItem(tabular, QStringLiteral("tabularLine"));
        ASSERT_TRUE(line);
        EXPECT_NEAR(line->x() + line->width(), tabular->width(), 1e-9);
        EXPECT_DOUBLE_EQ(line->scale(), 1.0);
    }
    // "10:00 AM", "11:11 AM" and "12:58 PM" are equally wide; as plain texts
    // they are not.
    EXPECT_DOUBLE_EQ(number("tabular0", "contentWidth"), number("tabular1", "contentWidth"));
    EXPECT_NE(number("plain0", "contentWidth"), number("plain1", "contentWidth"));
    // It speaks as one text.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(find("tabular1"));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->role(), QAccessible::StaticText);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("11:11 AM"));
    EXPECT_EQ(element->childCount(), 0);
    // Too wide for its place, it shrinks as far as it may and is cut there.
    QQuickItem* squeezed = find("squeezed");
    EXPECT_DOUBLE_EQ(findItem(squeezed, QStringLiteral("tabularLine"))->scale(), 0.8);
    EXPECT_TRUE(squeezed->clip());
    screenshot(QStringLiteral("tabular-times-light"));
    window->setProperty("dark", true);
    settle();
    screenshot(QStringLiteral("tabular-times-dark"));
}

}  // namespace
