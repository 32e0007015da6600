#pragma once

// The callbacks the engine hands its driver. Each acts at most once, however
// often it is called and however many copies the driver keeps. A choice that
// is dropped without being called (every copy destroyed) acts as "dismiss";
// an acknowledgement that is dropped acts as given; the others do nothing
// when dropped.

#include <functional>

#include "platform/updates/UpdateUserDriver.h"

namespace quillet::updates {

// `act` runs with the user's answer, or with dismiss when the callback is
// dropped uncalled.
UpdateUserDriver::ChoiceReply choiceCallback(std::function<void(UpdateChoice)> act);

// `act` runs when called; when dropped uncalled, only if `actWhenDropped`.
UpdateUserDriver::Callback onceCallback(std::function<void()> act, bool actWhenDropped);

}  // namespace quillet::updates
