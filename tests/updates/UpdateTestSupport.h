#pragma once

// What the update module's tests share: a scripted engine, the engine's
// side of the callbacks it hands the driver (each records what the driver
// answered), and readable phases.

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>

#include "platform/updates/UpdateEngine.h"
#include "platform/updates/UpdateUserDriver.h"
#include "updates/UpdateDriver.h"

namespace quillet {

inline std::string describe(const UpdateDriver::Phase& phase) {
    using K = UpdateDriver::Phase::Kind;
    switch (phase.kind) {
    case K::downloading:
        return phase.fraction ? "downloading(" + std::to_string(*phase.fraction) + ")" : "downloading";
    case K::failed: return "failed(" + phase.message.toStdString() + ")";
    case K::checking: return "checking";
    case K::available: return "available";
    case K::ready: return "ready";
    case K::installing: return "installing";
    case K::upToDate: return "upToDate";
    }
    return "?";
}

inline void PrintTo(const UpdatePromptState::Phase& phase, std::ostream* os) { *os << describe(phase); }

namespace test {

// The engine's ends of the callbacks: each records its name (and the
// answer) in `calls` when the driver calls it.
struct EngineCallbacks {
    QStringList calls;

    updates::UpdateUserDriver::Callback callback(const QString& name) {
        return [this, name] { calls << name; };
    }
    updates::UpdateUserDriver::ChoiceReply choice(const QString& name = QStringLiteral("reply")) {
        return [this, name](updates::UpdateChoice answer) {
            static const char* const names[] = {"install", "skip", "dismiss"};
            calls << name + QLatin1Char(' ') + QLatin1String(names[int(answer)]);
        };
    }
    QStringList take() { return std::exchange(calls, {}); }
};

// An engine whose answers the test sets, and which counts what it is asked.
class ScriptedEngine : public updates::UpdateEngine {
public:
    explicit ScriptedEngine(updates::UpdateUserDriver& driver) : driver(driver) {}

    std::optional<updates::UpdateError> start() override {
        ++starts;
        return startError;
    }
    void checkForUpdates() override {
        ++checks;
        if (onCheck) onCheck();
    }
    bool canCheckForUpdates() const override { return canCheck; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool value) override {
        automatic = value;
        automaticWrites << value;
    }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck; }

    void setCanCheck(bool value) {
        canCheck = value;
        emit canCheckForUpdatesChanged();
    }
    void setLastCheck(std::optional<QDateTime> date) {
        lastCheck = std::move(date);
        emit lastUpdateCheckDateChanged();
    }

    updates::UpdateUserDriver& driver;
    std::optional<updates::UpdateError> startError;
    std::function<void()> onCheck;
    bool canCheck = true;
    bool automatic = true;
    QList<bool> automaticWrites;
    std::optional<QDateTime> lastCheck;
    int starts = 0;
    int checks = 0;
};

}  // namespace test
}  // namespace quillet
