#pragma once

// The settings' Updates section, a further section of the about pane: a
// status line (an update waiting, else when the engine last looked, else
// that it never did), a button that checks now or brings the waiting update
// forward, and the engine's automatic-check switch. The section keeps no
// preference of its own: the switch starts from the engine's flag each time
// the section is (re)loaded and writes it only when the user flips it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "platform/format/CalendarContext.h"

namespace quillet {

class Clock;
class Updater;

class UpdatesSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window makes its Updates section.")
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(bool checksAutomatically READ checksAutomatically WRITE setChecksAutomatically NOTIFY
                   checksAutomaticallyChanged)
    // False without an update service: the controls are shown disabled.
    Q_PROPERTY(bool available READ isAvailable CONSTANT)

public:
    struct Services {
        Updater& updater;
        // "Now" for the relative date of the last check.
        const Clock& clock;
        // The calendar of the relative date; the user's current one when none.
        std::optional<format::CalendarContext> calendar = std::nullopt;
    };

    explicit UpdatesSection(Services services, QObject* parent = nullptr);
    ~UpdatesSection() override;

    // "<name> <version> is available" while an update waits; else
    // "Last checked " and the last check's date relative to now ("5 minutes
    // ago", "yesterday"), in the user's locale; else "Not checked yet".
    QString statusText() const;
    // "Check Now", or "Update…" while an update waits.
    QString buttonTitle() const;
    bool checksAutomatically() const { return checksAutomatically_; }
    // Writes the engine's flag when the value changes.
    void setChecksAutomatically(bool on);
    bool isAvailable() const;

    // What "Check for Updates" does: brings an open prompt forward, or
    // starts a check that shows the prompt.
    Q_INVOKABLE void checkNow();
    // The section comes into view again: the switch reads the engine's flag
    // afresh and the status line is worked out for the present moment.
    Q_INVOKABLE void reload();

signals:
    void changed();
    void checksAutomaticallyChanged();

private:
    bool engineFlag() const;

    Services services_;
    bool checksAutomatically_ = false;
};

}  // namespace quillet
