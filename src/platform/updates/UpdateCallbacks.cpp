#include "platform/updates/UpdateCallbacks.h"

#include <memory>
#include <optional>
#include <utility>

namespace quillet::updates {
namespace {

// Shared by every copy of one callback; its end is the end of the last copy.
template <typename Argument>
class Once {
public:
    Once(std::function<void(Argument)> act, std::optional<Argument> whenDropped)
        : act_(std::move(act)), whenDropped_(std::move(whenDropped)) {}
    ~Once() {
        if (act_ && whenDropped_) act_(*whenDropped_);
    }
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    void operator()(Argument argument) {
        // Taken out before it runs, so that a call from inside it does nothing.
        std::function<void(Argument)> act = std::exchange(act_, nullptr);
        if (act) act(argument);
    }

private:
    std::function<void(Argument)> act_;
    std::optional<Argument> whenDropped_;
};

}  // namespace

UpdateUserDriver::ChoiceReply choiceCallback(std::function<void(UpdateChoice)> act) {
    auto once = std::make_shared<Once<UpdateChoice>>(std::move(act), UpdateChoice::dismiss);
    return [once](UpdateChoice choice) { (*once)(choice); };
}

UpdateUserDriver::Callback onceCallback(std::function<void()> act, bool actWhenDropped) {
    std::function<void(bool)> wrapped;
    if (act) wrapped = [act = std::move(act)](bool) { act(); };
    auto once = std::make_shared<Once<bool>>(std::move(wrapped), actWhenDropped ? std::optional<bool>(true) : std::nullopt);
    return [once] { (*once)(true); };
}

}  // namespace quillet::updates
