#pragma once

// Errors of the calendar store are values: every operation that can fail
// returns `Expected<T>` holding either its result or a `StoreError` whose
// `message` is the sentence a user may be shown.
//
// The toolchain of the project (C++20 on GCC 12) has no std::expected yet, so
// this is a small stand-in with the same spelling of its common members
// (`has_value`, `value`, `error`, `operator*`, `operator->`, `value_or`).
// When the project moves to C++23 it can become an alias of std::expected.

#include <QString>
#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillet::store {

struct StoreError {
    enum class Code {
        NotAvailable,   // the operation is not supported (yet) by this store
        AccessDenied,   // the store root cannot be opened or created
        NotFound,       // the item, occurrence or collection is gone
        Destination,    // the chosen calendar or list is no longer available
        ReadOnly,       // the collection or the item cannot be changed
        Conflict,       // the file changed in a way a merge cannot resolve
        Invalid,        // the caller passed values that cannot be stored
        Io,             // the file system refused a read or a write
    };

    Code code = Code::Io;
    QString message;  // user-facing sentence

    bool operator==(const StoreError&) const = default;

    // The sentences the program shows for the common cases.
    static StoreError notAvailable();
    static StoreError notFound();     // "It has been deleted or changed elsewhere."
    static StoreError destination();  // "The chosen calendar or list is no longer available."
    static StoreError readOnly();
    static StoreError io(const QString& message);
};

template <typename E>
class Unexpected {
public:
    explicit Unexpected(E e) : error_(std::move(e)) {}
    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_;
};

inline Unexpected<StoreError> unexpected(StoreError e) {
    return Unexpected<StoreError>(std::move(e));
}

template <typename T, typename E = StoreError>
class Expected {
public:
    using value_type = T;
    using error_type = E;

    Expected()
        requires std::is_default_constructible_v<T>
        : v_(std::in_place_index<0>) {}
    Expected(const T& value) : v_(std::in_place_index<0>, value) {}
    Expected(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> u) : v_(std::in_place_index<1>, std::move(u).error()) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { assert(has_value()); return std::get<0>(v_); }
    const T& value() const& { assert(has_value()); return std::get<0>(v_); }
    T&& value() && { assert(has_value()); return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { assert(!has_value()); return std::get<1>(v_); }

    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> v_;
};

template <typename E>
class Expected<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Expected() = default;
    Expected(Unexpected<E> u) : error_(std::move(u).error()) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    const E& error() const { assert(!has_value()); return *error_; }

private:
    std::optional<E> error_;
};

}  // namespace quillet::store
