#pragma once

// Internal helpers of the format layer: conversions between Qt and ICU values
// and a small cache of ICU objects that are costly to build. Not for use
// outside src/platform/format.

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace quillet::log {
class Logger;
}

namespace quillet::format::detail {

// The layer's log category ("com.fernhollow.Quillet" / "Format").
const log::Logger& formatLog();

inline icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Milliseconds since 1970 as ICU counts them, from a QDateTime in any zone.
inline UDate toUDate(const QDateTime& t) {
    return static_cast<UDate>(t.toMSecsSinceEpoch());
}

QDateTime fromUDate(UDate date);

// An ICU locale from our locale id; `calendarType` ("gregorian",
// "buddhist", ...) is set as the locale's calendar keyword when not empty, so
// that names and patterns belong to the calendar that computes the fields.
icu::Locale icuLocale(const QString& localeId, const QString& calendarType = {});

// One cached ICU object with the lock that guards it. ICU formatters keep
// internal state while they format, so every use takes the lock; the lock is
// uncontended in practice (main thread, plus the reader thread now and then).
template <typename T>
struct Guarded {
    mutable std::mutex mutex;
    std::unique_ptr<T> object;  // null when ICU could not build it

    template <typename Fn>
    auto with(Fn&& fn) const {
        std::lock_guard lock(mutex);
        return fn(object.get());
    }
};

// Objects by key, built once by `make` and kept. A failed build is cached too
// (as a null object), so a broken locale or pattern is reported once and does
// not cost a rebuild on every call. The cache forgets everything once it holds
// `kLimit` keys; objects still held by formatters stay alive.
template <typename T>
class IcuCache {
public:
    using Entry = Guarded<T>;
    static constexpr qsizetype kLimit = 512;

    std::shared_ptr<const Entry> get(const QString& key, const std::function<std::unique_ptr<T>()>& make) {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.constFind(key); it != entries_.constEnd()) return *it;
        if (entries_.size() >= kLimit) entries_.clear();
        auto entry = std::make_shared<Entry>();
        entry->object = make();
        entries_.insert(key, entry);
        return entry;
    }

private:
    std::mutex mutex_;
    QHash<QString, std::shared_ptr<const Entry>> entries_;
};

}  // namespace quillet::format::detail
