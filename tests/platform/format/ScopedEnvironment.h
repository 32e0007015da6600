#pragma once

// Sets environment variables for one test and puts the old values back.

#include <QByteArray>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace quillet::format::test {

class ScopedEnvironment {
public:
    // A value of nullptr unsets the variable.
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            std::optional<QByteArray> old;
            if (qEnvironmentVariableIsSet(name)) old = qgetenv(name);
            saved_.emplace_back(name, old);
            if (value) qputenv(name, value);
            else qunsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) {
            if (old) qputenv(name, *old);
            else qunsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace quillet::format::test
