/*
 * Checks the order a title collator gives for pairs of titles and for whole lists. Each row of a
 * table names a locale, a strength and two titles; one parameterized test builds a collator from
 * the row and compares the titles in both directions. Separate tests cover sorting records by a
 * title taken from them, where ties must keep their input order, and the comparison that takes no
 * locale argument.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "platform/format/FormatTestSupport.h"
#include "platform/format/TitleCollator.h"

namespace quillet::format {
namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tests rely on its sign and not its size:
// 7 gives 1 - 0 = 1, -7 gives 0 - 1 = -1.
int sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase {
    const char* locale;
    TitleCollator::Strength strength;
    const char* a;
    const char* b;
    int expected;  // -1, 0, 1
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompareCase; without it a failing row would be printed as raw bytes.
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.locale << " strength " << static_cast<int>(c.strength) << " \"" << c.a << "\" vs \"" << c.b << "\"";
}

class TitleCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(TitleCompareTest, OrdersLikeAFileBrowser) {
    const CompareCase& c = GetParam();
    const TitleCollator collator(QString::fromLatin1(c.locale), c.strength);
    // The titles hold non-ASCII letters: read as Latin-1, the two UTF-8 bytes of "é" would become
    // two characters.
    const QString a = QString::fromUtf8(c.a);
    const QString b = QString::fromUtf8(c.b);
    EXPECT_EQ(sign(collator.compare(a, b)), c.expected);
    // Swapping the arguments must flip the sign; equal titles give 0 both ways.
    EXPECT_EQ(sign(collator.compare(b, a)), -c.expected);
    EXPECT_EQ(collator.lessThan(a, b), c.expected < 0);
}

constexpr auto Ordered = TitleCollator::Strength::Ordered;
constexpr auto IgnoringCase = TitleCollator::Strength::IgnoringCase;
constexpr auto IgnoringAccents = TitleCollator::Strength::IgnoringAccents;

// Under Ordered, titles that differ only in case or leading zeros still get a fixed order, while
// IgnoringCase makes them equal. "Äpfel" and "Äpple" show the locale at work: Ä sorts near A in
// German but after Z in Swedish.
INSTANTIATE_TEST_SUITE_P(
    Locales, TitleCompareTest,
    testing::Values(CompareCase{"en_US", Ordered, "Item 9", "Item 10", -1},
                    CompareCase{"en_US", Ordered, "item 10", "Item 9", 1},
                    CompareCase{"en_US", Ordered, "Item 2b", "Item 10a", -1},
                    CompareCase{"en_US", Ordered, "apple", "Banana", -1},
                    CompareCase{"en_US", Ordered, "Banana", "cherry", -1},
                    CompareCase{"en_US", Ordered, "apple", "Apple", -1},
                    CompareCase{"en_US", Ordered, "Apple", "APPLE", -1},
                    CompareCase{"en_US", Ordered, "e", "é", -1},
                    CompareCase{"en_US", Ordered, "Item 01", "Item 1", -1},
                    CompareCase{"en_US", Ordered, "", "a", -1},
                    CompareCase{"en_US", Ordered, "Standup", "Standup", 0},
                    CompareCase{"en_US", Ordered, "é", "e\u0301", 1},  // precomposed vs combining: code units decide
                    CompareCase{"en_US", IgnoringCase, "apple", "Apple", 0},
                    CompareCase{"en_US", IgnoringCase, "Item 01", "Item 1", 0},
                    CompareCase{"en_US", IgnoringCase, "e", "é", -1},
                    CompareCase{"en_US", IgnoringCase, "é", "e\u0301", 0},
                    CompareCase{"en_US", IgnoringAccents, "resume", "Résumé", 0},
                    CompareCase{"en_US", IgnoringAccents, "Item 9", "Item 10", -1},
                    CompareCase{"de_DE", Ordered, "Äpfel", "Zebra", -1},
                    CompareCase{"de_DE", Ordered, "Apfel", "Äpfel", -1},
                    CompareCase{"sv_SE", Ordered, "Äpple", "Zebra", 1},
                    CompareCase{"en_GB", Ordered, "Week 52", "Week 100", -1}));

TEST(TitleCollatorTest, StableSortByTitle) {
    struct Item {
        QString title;
        int order;
    };
    // The second member is the input position, which later shows whether equal titles kept their
    // order.
    std::vector<Item> items{{"Item 10", 0}, {"item 2", 1}, {"Zeta", 2}, {"Item 1", 3}, {"alpha", 4},
                            {"Apple", 5},   {"apple", 6},  {"APPLE", 7}};
    auto titleOf = [](const Item& i) { return i.title; };

    std::vector<Item> ordered = items;
    stableSortByTitle(ordered, titleOf, TitleCollator(QStringLiteral("en_US")));
    std::vector<QString> titles;
    for (const Item& i : ordered) titles.push_back(i.title);
    // "Apple" came before "apple" in the input, so their swap here proves that the default
    // strength tells case apart.
    EXPECT_EQ(titles, (std::vector<QString>{"alpha", "apple", "Apple", "APPLE", "Item 1", "item 2", "Item 10",
                                            "Zeta"}));

    // Ignoring case, the three apples are equal and keep their order.
    std::vector<Item> caseless = items;
    stableSortByTitle(caseless, titleOf, TitleCollator(QStringLiteral("en_US"), IgnoringCase));
    std::vector<int> orders;
    for (const Item& i : caseless) orders.push_back(i.order);
    // Positions 5, 6, 7 are the apples, still in input order.
    EXPECT_EQ(orders, (std::vector<int>{4, 5, 6, 7, 3, 1, 0, 2}));
}

TEST(TitleCollatorTest, LocalizedStandardCompareUsesTheUsersLocale) {
    EXPECT_LT(localizedStandardCompare(QStringLiteral("Item 9"), QStringLiteral("Item 10")), 0);
    EXPECT_GT(localizedStandardCompare(QStringLiteral("banana"), QStringLiteral("Apple")), 0);
    EXPECT_EQ(localizedStandardCompare(QStringLiteral("Same"), QStringLiteral("Same")), 0);
}

}  // namespace
}  // namespace quillet::format
