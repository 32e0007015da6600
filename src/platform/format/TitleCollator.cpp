/*
 * Compares titles by asking ICU collators of rising strength until one tells the strings apart.
 * collatorsFor() builds the four collators of a locale once and shares them between all
 * TitleCollator objects for that locale, so compare() holds the set's mutex while it uses them.
 * The strength decides which levels are tried and whether a tie is final or goes on to a
 * comparison by code units.
 */
#include "platform/format/TitleCollator.h"

#include <unicode/coll.h>

#include <array>

#include "platform/format/CalendarContext.h"
#include "platform/format/IcuSupport.h"
#include "platform/log/Log.h"

namespace quillet::format {

using detail::formatLog;

// One collator per strength, all with numeric ordering of digit runs.
struct TitleCollator::Collators {
    // Either all four are set or, when ICU could not build the first collator, all are null;
    // compare() relies on this and tests only the first.
    std::array<std::unique_ptr<icu::Collator>, 4> byStrength;  // primary, secondary, tertiary, identical
    mutable std::mutex mutex;
};

namespace {

constexpr std::array<icu::Collator::ECollationStrength, 4> kStrengths = {
    icu::Collator::PRIMARY, icu::Collator::SECONDARY, icu::Collator::TERTIARY, icu::Collator::IDENTICAL};

std::shared_ptr<const TitleCollator::Collators> collatorsFor(const QString& localeId) {
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const TitleCollator::Collators>> cache;
    // Held while the collators are built too, so two threads asking for the same new locale do not
    // build it twice.
    std::lock_guard lock(mutex);
    if (auto it = cache.constFind(localeId); it != cache.constEnd()) return *it;

    auto made = std::make_shared<TitleCollator::Collators>();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> base(icu::Collator::createInstance(detail::icuLocale(localeId), status));
    if (U_FAILURE(status) || !base) {
        formatLog().error("Could not create the collator for %s: %s", log::pub(localeId), log::pub(u_errorName(status)));
    } else {
        base->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        for (size_t i = 0; i < kStrengths.size(); ++i) {
            // Each level needs its own copy, since strength is a setting of the collator; the
            // clones take over the numeric ordering set above.
            made->byStrength[i].reset(base->clone());
            made->byStrength[i]->setStrength(kStrengths[i]);
        }
    }
    // A failed set is kept as well, so its error is logged once per locale and not for every new
    // TitleCollator.
    cache.insert(localeId, made);
    return made;
}

}  // namespace

TitleCollator::TitleCollator(const QString& localeId, Strength strength)
    : collators_(collatorsFor(localeId.isEmpty() ? CalendarContext::currentLocaleId(LocaleCategory::Collation)
                                                 : localeId)),
      strength_(strength) {}

int TitleCollator::compare(const QString& a, const QString& b) const {
    const auto* ua = reinterpret_cast<const UChar*>(a.utf16());
    const auto* ub = reinterpret_cast<const UChar*>(b.utf16());
    const auto la = static_cast<int32_t>(a.size());
    const auto lb = static_cast<int32_t>(b.size());
    // Levels to try in turn: the first that tells the strings apart decides.
    size_t from = strength_ == Strength::IgnoringAccents ? 0 : 1;
    // Ordered tries secondary, tertiary and identical (1 to 3), while the other strengths try a
    // single level. "item" and "Item" tie at level 1, which IgnoringCase reports as 0; Ordered
    // goes on to level 2, where case counts.
    size_t to = strength_ == Strength::Ordered ? 3 : from;
    if (collators_->byStrength[0]) {
        std::lock_guard lock(collators_->mutex);
        for (size_t level = from; level <= to; ++level) {
            UErrorCode status = U_ZERO_ERROR;
            const UCollationResult r = collators_->byStrength[level]->compare(ua, la, ub, lb, status);
            if (U_FAILURE(status)) break;
            if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
        }
        if (strength_ != Strength::Ordered) return 0;
    }
    // No collator, or canonically equivalent strings: code units decide.
    const int r = QString::compare(a, b, strength_ == Strength::Ordered ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Reduced to -1, 0 or 1, as QString::compare() promises only the sign.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int localizedStandardCompare(const QString& a, const QString& b) {
    return TitleCollator().compare(a, b);
}

}  // namespace quillet::format
