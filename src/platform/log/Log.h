#pragma once

// Logging in the style of a unified system log: one `Logger` per component,
// named by a subsystem ("com.fernhollow.Quillet", "Halyard", "HalyardUpdates")
// and a category ("Calendar", "QuickEntry", "Feedback", ...).
//
// Messages take printf-style formats as they are written in the design
// ("Saving failed: %s"). Every conversion (%s, %@, %d, %lld, %f, %u, ...)
// takes the next argument in order. Dynamic values are shown as "<private>"
// unless wrapped in `pub(...)`, or unless the environment variable
// QUILLET_LOG_PRIVATE=1 is set (the debug switch). Numbers are public, as a
// system log treats scalars.
//
//   static const Logger log("com.fernhollow.Quillet", "Calendar");
//   log.error("Calendar access request failed: %s", error.message);
//   log.info("Added %s: %s", pub(kind), pub(title));
//
// Records go to stderr as "<subsystem> [<category>] <level>: <message>" and
// through Qt's logging categories "<subsystem>.<category>", so QT_LOGGING_RULES
// filters them. Tests capture records with `LogCapture`.

#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class QLoggingCategory;

namespace quillet::log {

inline constexpr const char* kAppSubsystem = "com.fernhollow.Quillet";
inline constexpr const char* kKitSubsystem = "Halyard";
inline constexpr const char* kUpdatesSubsystem = "HalyardUpdates";

enum class Level { Debug, Info, Notice, Error, Fault };

// A value shown in clear text even when private values are redacted.
template <typename T>
struct Public {
    const T& value;
};
template <typename T>
Public<T> pub(const T& value) {
    return Public<T>{value};
}

// One rendered argument: its clear text and whether it may be shown.
struct Arg {
    QString text;
    bool isPublic = false;
};

QString toText(const QString& v);
QString toText(const char* v);
QString toText(std::string_view v);
QString toText(const std::string& v);
QString toText(const QStringList& v);
QString toText(bool v);
QString toText(double v);
template <std::integral T>
    requires(!std::same_as<T, bool>)
QString toText(T v) {
    return QString::number(v);
}

template <typename T>
Arg makeArg(const Public<T>& p) {
    return Arg{toText(p.value), true};
}
template <typename T>
Arg makeArg(const T& v) {
    // Numbers are public, as a system log treats scalars; text is private.
    constexpr bool scalar = std::is_arithmetic_v<T>;
    return Arg{toText(v), scalar};
}

// Expands `format` with `args`, redacting private ones unless `showPrivate`.
QString render(std::string_view format, const std::vector<Arg>& args, bool showPrivate);

// True when QUILLET_LOG_PRIVATE=1 (read once per process).
bool privateValuesShown();

struct Record {
    QString subsystem;
    QString category;
    Level level;
    QString message;  // as written to the log, redacted as it would be
};

class Logger {
public:
    Logger(const char* subsystem, const char* category);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    template <typename... A>
    void debug(std::string_view format, const A&... args) const {
        write(Level::Debug, format, {makeArg(args)...});
    }
    template <typename... A>
    void info(std::string_view format, const A&... args) const {
        write(Level::Info, format, {makeArg(args)...});
    }
    template <typename... A>
    void notice(std::string_view format, const A&... args) const {
        write(Level::Notice, format, {makeArg(args)...});
    }
    template <typename... A>
    void error(std::string_view format, const A&... args) const {
        write(Level::Error, format, {makeArg(args)...});
    }
    template <typename... A>
    void fault(std::string_view format, const A&... args) const {
        write(Level::Fault, format, {makeArg(args)...});
    }

    const QString& subsystem() const { return subsystem_; }
    const QString& category() const { return category_; }

private:
    void write(Level level, std::string_view format, const std::vector<Arg>& args) const;

    QString subsystem_;
    QString category_;
    QByteArray categoryName_;
    QLoggingCategory* qtCategory_;
};

// Collects every record written while it lives (for tests). Records are still
// written to stderr. Not thread-safe against its own construction; writes
// from any thread are collected.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Record> records() const;
    // Messages of records whose category is `category` (all when empty).
    QStringList messages(const QString& category = {}) const;
    bool contains(const QString& message) const;
    void clear();
};

}  // namespace quillet::log
