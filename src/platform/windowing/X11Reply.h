#pragma once

// A reply of the X server, freed as it goes.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quillet::x11 {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

}  // namespace quillet::x11
