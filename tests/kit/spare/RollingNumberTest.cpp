// The rolling number: which slots change and which way they roll, the
// model's rows, formats and cells, and the view rolling them (in Cantarell,
// whose "1" is narrower than its "0").

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFontInfo>
#include <QSignalSpy>

#include "kit/QuickViewFixture.h"
#include "kit/TabularDigits.h"
#include "kit/spare/RollingNumberModel.h"

// Checks the rolling number at three depths, from comparing two texts to the cells drawn on
// screen. rollingSlots pairs the characters of an old and a new text, RollingNumberModel offers
// such slots as rows with their formatting and cell positions, and the RollingNumberView fixture
// loads the QML item and finds its cells by object name. In the view tests a change of value is
// followed by settle() and then advance(), since the roll runs on time the test steps itself. Rows
// and cells are both counted from the left, so the units digit changes its index when the number
// gains or loses a digit.
Q_IMPORT_QML_PLUGIN(Quillet_KitPlugin)
Q_IMPORT_QML_PLUGIN(Quillet_Kit_SparePlugin)

namespace quillet {

// GoogleTest finds this by the namespace of RollingSlot, so it has to stay outside the unnamed
// namespace below; inside it, a failed comparison would no longer print slots this way.
void PrintTo(const RollingSlot& s, std::ostream* os) {
    *os << "'" << QString(s.character).toStdString() << "' was '" << QString(s.previous).toStdString() << "' "
        << s.direction;
}

namespace {

// A `previous` of 0 gives a null QChar, meaning that nothing stood in this place before. The digit
// '0' is a different value and is kept as a character.
RollingSlot slot(char c, char previous, int direction) {
    return RollingSlot{QLatin1Char(c), previous ? QChar(QLatin1Char(previous)) : QChar(), direction};
}

TEST(RollingDigits, AlignsTheSlotsFromTheRightAndRollsByTheValuesDirection) {
    struct Case {
        const char* name;
        QString from, to;
        bool grew;
        QList<RollingSlot> expected;
    };
    // Slots exist for the new text only: "1,000" to "999" expects three, and the dropped "1" and
    // "," leave no slot behind. A character that equals its predecessor gets direction 0 whichever
    // way the value went, so "1,234" to "1,235" rolls just the last slot.
    const Case cases[] = {
        {"9 → 10", "9", "10", true, {slot('1', 0, 1), slot('0', '9', 1)}},
        {"10 → 9", "10", "9", false, {slot('9', '0', -1)}},
        {"999 → 1,000",
         "999",
         "1,000",
         true,
         {slot('1', 0, 1), slot(',', 0, 1), slot('0', '9', 1), slot('0', '9', 1), slot('0', '9', 1)}},
        {"1,000 → 999", "1,000", "999", false, {slot('9', '0', -1), slot('9', '0', -1), slot('9', '0', -1)}},
        {"de_DE 999 → 1.000",
         "999",
         "1.000",
         true,
         {slot('1', 0, 1), slot('.', 0, 1), slot('0', '9', 1), slot('0', '9', 1), slot('0', '9', 1)}},
        {"only the changed digit",
         "1,234",
         "1,235",
         true,
         {slot('1', '1', 0), slot(',', ',', 0), slot('2', '2', 0), slot('3', '3', 0), slot('5', '4', 1)}},
        {"the same text", "42", "42", false, {slot('4', '4', 0), slot('2', '2', 0)}},
        {"from nothing", "", "7", true, {slot('7', 0, 1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(rollingSlots(c.from, c.to, c.grew), c.expected) << c.name;
}

TEST(RollingNumberModel, FormatsWholeAndDecimalNumbersInTheLocale) {
    struct Case {
        double value;
        bool whole;
        const char* locale;
        QString text;
    };
    // Whole numbers are rounded, not cut (3.7 gives "4"). Decimals stop at six places and carry no
    // trailing zeros, so 2 stays "2", and both separators come from the locale.
    const Case cases[] = {
        {3.7, true, "en_US", "4"},      {1234, true, "en_US", "1,234"},
        {3.25, false, "en_US", "3.25"}, {1.0 / 3, false, "en_US", "0.333333"},
        {2, false, "en_US", "2"},       {1234.5, false, "de_DE", "1.234,5"},
        {1000, true, "de_DE", "1.000"},
    };
    for (const Case& c : cases) {
        RollingNumberModel model;
        model.setLocaleId(QString::fromLatin1(c.locale));
        model.setWholeNumber(c.whole);
        model.setValue(c.value);
        EXPECT_EQ(model.text(), c.text) << c.value << " " << c.locale;
    }
}

TEST(RollingNumberModel, RowsKeepTheirPlaceFromTheRight) {
    RollingNumberModel model;
    // In Fatal mode the tester aborts as soon as the model breaks the item model contract, for
    // example with a wrong row count between the insert signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setLocaleId(QStringLiteral("en_US"));
    model.setWholeNumber(true);
    model.setValue(9);
    ASSERT_EQ(model.rowCount(), 1);
    // The generation goes up by one with each roll of a row. It is compared with its starting
    // value, so the test doesn't depend on where the count begins.
    const auto generation = [&](int row) { return model.index(row).data(RollingNumberModel::GenerationRole).toInt(); };
    const int units = generation(0);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.setValue(10);
    ASSERT_EQ(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. The tens digit must come
    // in as row 0 alone, which pushes the existing units row to index 1 rather than rebuilding it.
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(inserted.first().at(2).toInt(), 0);
    EXPECT_EQ(model.index(0).data(RollingNumberModel::CharacterRole).toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(1).data(RollingNumberModel::CharacterRole).toString(), QStringLiteral("0"));
    EXPECT_EQ(model.index(1).data(RollingNumberModel::PreviousRole).toString(), QStringLiteral("9"));
    EXPECT_EQ(model.index(1).data(RollingNumberModel::DirectionRole).toInt(), 1);
    EXPECT_EQ(generation(1), units + 1);

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.setValue(9);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_EQ(model.index(0).data(RollingNumberModel::DirectionRole).toInt(), -1);
    // The units digit is back at row 0 and has rolled twice, 9 to 0 and 0 to 9. A recreated row
    // would have lost that count.
    EXPECT_EQ(generation(0), units + 2);

    // A value that shows the same text changes no row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // As a whole number 9.2 is shown as "9", the text already there, so the value differs but
    // nothing may roll.
    model.setValue(9.2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.text(), QStringLiteral("9"));
}

TEST(RollingNumberModel, DigitsStandInCellsOfOneWidth) {
    QFont font(QStringLiteral("Cantarell"));
    font.setPixelSize(20);
    // QFontInfo names the font really in use. Without this check a substitute whose digits are
    // equally wide would let the test pass without proving anything.
    ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("Cantarell")) << "install Cantarell";
    RollingNumberModel model;
    model.setLocaleId(QStringLiteral("en_US"));
    model.setFont(font);
    model.setWholeNumber(true);
    model.setValue(1011);
    const qreal cell = TabularDigits::cellWidth(QLatin1Char('0'), font);
    const qreal comma = TabularDigits::naturalWidth(QStringLiteral(","), font);
    // For "1,011" the digits take the width of "0" and the comma its natural width, so the cells
    // start at 0, 1 cell, 1 cell + comma, 2 cells + comma and 3 cells + comma.
    const QList<qreal> x = {0, cell, cell + comma, 2 * cell + comma, 3 * cell + comma};
    ASSERT_EQ(model.rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_DOUBLE_EQ(model.index(row).data(RollingNumberModel::CellXRole).toReal(), x[row]) << row;
    }
    EXPECT_DOUBLE_EQ(model.contentWidth(), 4 * cell + comma);
    const qreal wide = model.contentWidth();
    // "1,000" has as many digits and commas as "1,011", so the width must not change although "0"
    // is wider than "1" in this font.
    model.setValue(1000);
    EXPECT_DOUBLE_EQ(model.contentWidth(), wide);
}

class RollingNumberView : public test::QuickViewTest {
protected:
    QQuickWindow* showNumber(double value) {
        QQuickWindow* w = show(R"(
import QtQuick
import Quillet.Kit.Spare
Window {
    width: 200; height: 60
    property alias number: number
    RollingNumber {
        id: number
        objectName: "number"
        wholeNumber: true
        localeId: "en_US"
        font.family: "Cantarell"
        font.pixelSize: 24
    }
}
)");
        find("number")->setProperty("value", value);
        settle();
        advance(50);
        return w;
    }

    // The cell at `index` from the left, its shown and leaving texts.
    QQuickItem* cell(int index) {
        QList<QQuickItem*> cells;
        collect(window->contentItem(), "rollingCell", cells);
        std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return index < cells.size() ? cells[index] : nullptr;
    }
    static void collect(QQuickItem* item, const char* name, QList<QQuickItem*>& into) {
        if (item->objectName() == QLatin1String(name)) into.append(item);
        for (QQuickItem* child : item->childItems()) collect(child, name, into);
    }
    static QQuickItem* part(QQuickItem* cell, const char* name) { return findItem(cell, QString::fromLatin1(name)); }
};

TEST_F(RollingNumberView, AGrowingNumberRollsItsChangedDigitsUpWithTheStandardMotion) {
    showNumber(9);
    find("number")->setProperty("value", 10);
    settle();
    ASSERT_TRUE(cell(1));
    const MotionAnimation standard = Motion::standard();
    advance(96);
    QQuickItem* units = cell(1);
    const qreal height = units->height();
    const qreal progress = units->property("progress").toReal();
    // The standard preset's easing, 96 ms in (a frame either way).
    EXPECT_NEAR(progress, standard.easingCurve().valueForProgress(96.0 / standard.durationMs()), 0.05);
    // These bounds make sure the roll is really under way; at either end the signs of y below
    // would say nothing.
    EXPECT_GT(progress, 0.05);
    EXPECT_LT(progress, 0.95);
    // "0" comes up from below as "9" leaves upwards.
    EXPECT_GT(part(units, "rollingShown")->y(), 0);
    EXPECT_LT(part(units, "rollingLeaving")->y(), 0);
    EXPECT_EQ(part(units, "rollingLeaving")->property("text").toString(), QStringLiteral("9"));
    // The new tens digit rolls in too.
    EXPECT_GT(part(cell(0), "rollingShown")->y(), 0);

    // A full duration on top of the 96 ms already spent puts the roll past its end, so the resting
    // position can be compared exactly.
    advance(standard.durationMs());
    EXPECT_EQ(part(cell(1), "rollingShown")->y(), 0);
    EXPECT_FALSE(part(cell(1), "rollingLeaving")->isVisible());
    EXPECT_LT(0, height);
    EXPECT_EQ(find("number")->property("text").toString(), QStringLiteral("10"));
    screenshot(QStringLiteral("rolling-number-10"));
}

TEST_F(RollingNumberView, AFallingNumberRollsDown) {
    showNumber(10);
    find("number")->setProperty("value", 9);
    settle();
    advance(80);
    // The tens cell goes as soon as the value falls, so the units digit is now cell 0. The signs
    // are the reverse of the growing case: "9" enters from above and "0" leaves downwards.
    QQuickItem* units = cell(0);
    ASSERT_TRUE(units);
    EXPECT_LT(part(units, "rollingShown")->y(), 0);
    EXPECT_GT(part(units, "rollingLeaving")->y(), 0);
    EXPECT_FALSE(cell(1));
}

TEST_F(RollingNumberView, UnderReducedMotionTheDigitsCrossFadeInAShortEase) {
    MotionSingleton::instance()->setReducedMotion(true);
    showNumber(9);
    find("number")->setProperty("value", 10);
    settle();
    advance(64);
    QQuickItem* units = cell(1);
    ASSERT_TRUE(units);
    // The digit stays in place and only its opacity changes; the two opacities add up to 1, so 0.3
    // for the new digit means 0.7 for the old one.
    EXPECT_EQ(part(units, "rollingShown")->y(), 0);
    const qreal shown = part(units, "rollingShown")->opacity();
    EXPECT_GT(shown, 0.05);
    EXPECT_LT(shown, 0.95);
    EXPECT_NEAR(part(units, "rollingLeaving")->opacity(), 1 - shown, 1e-6);
    advance(100);
    EXPECT_EQ(part(units, "rollingShown")->opacity(), 1);
    EXPECT_FALSE(part(units, "rollingLeaving")->isVisible());
}

TEST_F(RollingNumberView, IsOneTextToAssistiveTechnologies) {
    showNumber(1234);
    QQuickItem* number = find("number");
    EXPECT_EQ(number->property("text").toString(), QStringLiteral("1,234"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(number);
    ASSERT_TRUE(accessible);
    // The name is the whole formatted text, comma included, not a series of single characters.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("1,234"));
}

}  // namespace
}  // namespace quillet
