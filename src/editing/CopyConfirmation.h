#pragma once

// The copy button under the join button: a click puts the meeting link on
// the clipboard (as a URL and as its text), shows the checkmark and
// announces "Copied". The checkmark goes `kHold` after the last click: each
// click stamps its moment, and the reset it starts clears the checkmark
// only while that stamp is still the latest, so a later click's checkmark
// is never cut short by an earlier reset. The resets are not cancelled;
// one that comes after the confirmation is gone does nothing. Main thread
// only.

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include "platform/app/Clock.h"

namespace quillet {

class Announcer;
class Scheduler;

class CopyConfirmation : public QObject {
    Q_OBJECT
    // True while the checkmark shows.
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString helpText READ helpText CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)

public:
    static constexpr std::chrono::milliseconds kHold{1500};

    CopyConfirmation(Scheduler& scheduler, Announcer& announcer, QObject* parent = nullptr);

    bool copied() const { return copiedAt_.has_value(); }
    // The moment of the last click while the checkmark shows.
    const std::optional<Clock::MonotonicPoint>& copiedAt() const { return copiedAt_; }

    // A click: the clipboard gets `url` and its full text (query and
    // fragment included, as the URL holds them), the checkmark shows, and
    // "Copied" is announced, on every click.
    Q_INVOKABLE void copy(const QUrl& url);

    static QString helpText();            // "Copy link"
    static QString accessibilityLabel();  // "Copy meeting link"
    static QString announcement();        // "Copied"

signals:
    void copiedChanged();

private:
    Scheduler& scheduler_;
    Announcer& announcer_;
    std::optional<Clock::MonotonicPoint> copiedAt_;
};

}  // namespace quillet
