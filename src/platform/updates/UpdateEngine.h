#pragma once

// The calls the program makes on its update engine. `FeedUpdateEngine` is
// the real one; tests of the update service use a scripted one.

#include <QDateTime>
#include <QObject>
#include <optional>

#include "platform/updates/UpdateError.h"

namespace quillet::updates {

class UpdateEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UpdateEngine() override;

    // Starts the engine: automatic checks are scheduled from here on. An
    // error says why it cannot work at all (for example no public key);
    // the engine stays usable for the calls below.
    virtual std::optional<UpdateError> start() = 0;
    // A check the user asked for. The driver hears of it at once.
    virtual void checkForUpdates() = 0;
    // False while a check or an update is under way, or while the engine
    // cannot check at all.
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool value) = 0;
    // When a check last completed; none before the first.
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;

signals:
    void lastUpdateCheckDateChanged();
    void canCheckForUpdatesChanged();
};

}  // namespace quillet::updates
