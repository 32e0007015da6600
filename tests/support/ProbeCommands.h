#pragma once

// The probe's side of ProbeProcess: commands read from standard input, one
// a line, split at spaces and handed over on the main thread; answers
// printed to standard output at once.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace quillet::test {

class ProbeCommands : public QObject {
public:
    using Handler = std::function<void(const QStringList& words)>;

    explicit ProbeCommands(Handler handler)
        : handler_(std::move(handler)), notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    }

private:
    void readAvailable() {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The test went away.
            notifier_.setEnabled(false);
            return;
        }
        pending_.append(buffer, int(n));
        for (int end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            if (!line.isEmpty()) handler_(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    }

    Handler handler_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};

// Prints one answer line and flushes it, so the test sees it at once.
inline void answer(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace quillet::test
