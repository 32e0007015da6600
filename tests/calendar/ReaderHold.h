#pragma once

#include "calendar/EventReader.h"

#include <QSemaphore>
#include <memory>

namespace quillet::test {

// Holds the reader's thread in a job of its own until opened, so that work
// asked of the reader afterwards waits behind it.
class ReaderHold {
public:
    explicit ReaderHold(EventReader& reader) : gate_(std::make_shared<Gate>()) {
        reader.perform<int>(
            [gate = gate_](store::EventStore&) {
                gate->entered.release();
                gate->release.acquire();
                return 0;
            },
            [](int) {});
    }
    ~ReaderHold() { open(); }
    bool waitUntilHeld() { return gate_->entered.tryAcquire(1, 15000); }
    void open() {
        if (!opened_) gate_->release.release();
        opened_ = true;
    }

private:
    struct Gate {
        QSemaphore entered;
        QSemaphore release;
    };
    std::shared_ptr<Gate> gate_;
    bool opened_ = false;
};

}  // namespace quillet::test
