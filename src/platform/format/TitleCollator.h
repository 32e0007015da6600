#pragma once

// Ordering of titles and names the way a file browser orders them, over ICU's
// Collator in the user's locale:
//   - runs of digits compare by their value: "Item 9" < "Item 10";
//   - letter case does not decide the order: "apple" < "Banana" < "cherry";
//   - accents and letters follow the locale: "ä" sorts with "a" in de_DE and
//     after "z" in sv_SE; "e" < "é".
// Strings that differ only in case (or other fine differences) are still
// given a fixed order, so that compare() is 0 only for equal strings: "item"
// before "Item", then by code units. With `Strength::IgnoringCase` such
// strings compare equal instead, and a stable sort keeps their order.
//
// compare() is safe to call from any thread.

#include <unicode/uversion.h>

#include <QString>
#include <algorithm>
#include <memory>

// ICU declares its classes in a versioned namespace.
U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace quillet::format {

class TitleCollator {
public:
    enum class Strength {
        Ordered,       // case and accents break ties; 0 only for equal strings
        IgnoringCase,  // 0 for strings that differ only in case or width
        IgnoringAccents,  // 0 also for strings that differ only in accents
    };

    // `localeId` empty: the user's current locale for collation.
    explicit TitleCollator(const QString& localeId = {}, Strength strength = Strength::Ordered);

    // <0 when a sorts before b, 0 when equal, >0 when after.
    int compare(const QString& a, const QString& b) const;
    bool lessThan(const QString& a, const QString& b) const { return compare(a, b) < 0; }

    // Stable sort of [first, last) by the text `title(element)` gives.
    template <typename It, typename Title>
    void stableSort(It first, It last, Title title) const {
        std::stable_sort(first, last, [&](const auto& a, const auto& b) { return compare(title(a), title(b)) < 0; });
    }

    struct Collators;

private:
    std::shared_ptr<const Collators> collators_;
    Strength strength_;
};

// TitleCollator().compare(a, b): the user's locale, Strength::Ordered.
int localizedStandardCompare(const QString& a, const QString& b);

// Stable sort of a container by title in the user's locale.
template <typename Container, typename Title>
void stableSortByTitle(Container& items, Title title, const TitleCollator& collator = TitleCollator()) {
    collator.stableSort(items.begin(), items.end(), title);
}

}  // namespace quillet::format
