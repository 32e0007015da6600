/*
 * Turns a format and its arguments into one message, keeps a copy for a running capture and prints
 * a line to stderr. Logger::write drives this: it calls render, appends the result to the shared
 * capture list, then asks the Qt category whether the level may be printed. That list is a
 * process-wide pointer, null unless a LogCapture has set it, and it is touched only while
 * captureMutex is held.
 */
#include "platform/log/Log.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace quillet::log {
namespace {

QMutex& captureMutex() {
    static QMutex m;
    return m;
}
// Returns a reference to the pointer itself, so that LogCapture can install and remove the list
// through it. The caller must hold captureMutex.
std::vector<Record>*& captured() {
    static std::vector<Record>* records = nullptr;
    return records;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Notice: return "notice";
        case Level::Error: return "error";
        case Level::Fault: return "fault";
    }
    return "info";
}

// Length of the printf conversion that starts at format[i] == '%', or 0 when
// it is not one ("%%" is handled by the caller).
size_t conversionLength(std::string_view format, size_t i) {
    // For "%lld" at i = 0, the flag loop leaves j at 1, the length loop moves it to 3, 'd'
    // matches, and the result is 3 - 0 + 1 = 4.
    size_t j = i + 1;
    // flags, width, precision
    while (j < format.size() && std::string_view("-+ #0123456789.*").find(format[j]) != std::string_view::npos) ++j;
    // length modifiers
    while (j < format.size() && std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos) ++j;
    if (j < format.size() && std::string_view("sdiuxXfFeEgGcp@").find(format[j]) != std::string_view::npos) {
        return j - i + 1;
    }
    return 0;
}

}  // namespace

QString toText(const QString& v) { return v; }
QString toText(const char* v) { return v ? QString::fromUtf8(v) : QStringLiteral("(null)"); }
QString toText(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }
QString toText(const std::string& v) { return QString::fromStdString(v); }
QString toText(const QStringList& v) { return QLatin1Char('[') + v.join(QStringLiteral(", ")) + QLatin1Char(']'); }
QString toText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// Ten significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
QString toText(double v) { return QString::number(v, 'g', 10); }

QString render(std::string_view format, const std::vector<Arg>& args, bool showPrivate) {
    QString out;
    size_t next = 0;
    size_t literalStart = 0;
    // Appends the pending bytes from literalStart up to end. Cuts fall next to ASCII characters,
    // so a multi-byte UTF-8 sequence is not split.
    auto flushLiteral = [&](size_t end) {
        if (end > literalStart) out += QString::fromUtf8(format.data() + literalStart, qsizetype(end - literalStart));
    };
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            flushLiteral(i + 1);  // keeps one '%'
            // In "50%% of", i is 2: "50%" is flushed, the literal resumes at 4, and the extra step
            // keeps the second '%' from starting a conversion.
            literalStart = i + 2;
            ++i;
            continue;
        }
        const size_t len = conversionLength(format, i);
        // Not a conversion, such as a '%' at the very end: it stays in the pending literal and
        // uses up no argument.
        if (len == 0) continue;
        flushLiteral(i);
        // Too few arguments leave a visible marker; surplus ones are ignored.
        if (next < args.size()) {
            const Arg& a = args[next++];
            out += (a.isPublic || showPrivate) ? a.text : QStringLiteral("<private>");
        } else {
            out += QStringLiteral("<missing>");
        }
        literalStart = i + len;
        i += len - 1;
    }
    flushLiteral(format.size());
    return out;
}

bool privateValuesShown() {
    static const bool shown = qEnvironmentVariable("QUILLET_LOG_PRIVATE") == QLatin1String("1");
    return shown;
}

// QLoggingCategory keeps the name pointer it is given, so categoryName_ must be declared before
// qtCategory_ and stay unchanged while the category lives. QtInfoMsg leaves debug output off by
// default.
Logger::Logger(const char* subsystem, const char* category)
    : subsystem_(QString::fromUtf8(subsystem)),
      category_(QString::fromUtf8(category)),
      categoryName_(QByteArray(subsystem) + '.' + QByteArray(category)),
      qtCategory_(new QLoggingCategory(categoryName_.constData(), QtInfoMsg)) {}

Logger::~Logger() { delete qtCategory_; }

void Logger::write(Level level, std::string_view format, const std::vector<Arg>& args) const {
    const QString message = render(format, args, privateValuesShown());
    {
        // Capturing comes before the level check, so a capture also sees records that the logging
        // rules keep from stderr.
        QMutexLocker lock(&captureMutex());
        if (captured()) captured()->push_back(Record{subsystem_, category_, level, message});
    }
    bool enabled = true;
    switch (level) {
        case Level::Debug: enabled = qtCategory_->isDebugEnabled(); break;
        case Level::Info:
        case Level::Notice: enabled = qtCategory_->isInfoEnabled(); break;
        case Level::Error: enabled = qtCategory_->isWarningEnabled(); break;
        case Level::Fault: enabled = qtCategory_->isCriticalEnabled(); break;
    }
    if (!enabled) return;
    const QByteArray line = subsystem_.toUtf8() + " [" + category_.toUtf8() + "] " + levelName(level) + ": " +
                            message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

LogCapture::LogCapture() {
    QMutexLocker lock(&captureMutex());
    captured() = new std::vector<Record>();
}

LogCapture::~LogCapture() {
    QMutexLocker lock(&captureMutex());
    delete captured();
    captured() = nullptr;
}

std::vector<Record> LogCapture::records() const {
    QMutexLocker lock(&captureMutex());
    return captured() ? *captured() : std::vector<Record>{};
}

// Takes no lock itself, because records() locks this non-recursive mutex and returns a copy to
// loop over.
QStringList LogCapture::messages(const QString& category) const {
    QStringList out;
    for (const Record& r : records()) {
        if (category.isEmpty() || r.category == category) out << r.message;
    }
    return out;
}

// Matches a whole message, not a part of one.
bool LogCapture::contains(const QString& message) const { return messages().contains(message); }

void LogCapture::clear() {
    QMutexLocker lock(&captureMutex());
    if (captured()) captured()->clear();
}

}  // namespace quillet::log
