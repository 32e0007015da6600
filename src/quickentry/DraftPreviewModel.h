#pragma once

// What the draft's card shows (DraftPreview.qml): the marker, the title,
// the date line, the location and the alert of the quick entry's draft,
// shown as an event or as a reminder by the target's rule (a picked
// calendar makes an event, a picked list a reminder, else the draft's own
// kind).
//
// When the draft goes away the texts of the last one stay, so the card can
// fade out with them; `hasDraft` says whether there is one now.

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "quickentry/QuickEntryFollower.h"

namespace quillet {

class DraftPreviewModel : public QuickEntryFollower {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // Empty without a location.
    Q_PROPERTY(QString location READ location NOTIFY changed)
    // Empty when no alert row shows (reminders never have one).
    Q_PROPERTY(QString alertText READ alertText NOTIFY changed)
    Q_PROPERTY(bool isReminder READ isReminder NOTIFY changed)
    // The card as one accessibility element (DraftPreviewTexts).
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription NOTIFY changed)
    // The target's colour; invalid when the target is not a writable
    // calendar or list (the view then uses the accent colour).
    Q_PROPERTY(QColor markerColor READ markerColor NOTIFY changed)

public:
    explicit DraftPreviewModel(QObject* parent = nullptr);

    bool hasDraft() const { return shown_.hasDraft; }
    QString title() const { return shown_.title; }
    QString dateText() const { return shown_.dateText; }
    QString location() const { return shown_.location; }
    QString alertText() const { return shown_.alertText; }
    bool isReminder() const { return shown_.isReminder; }
    QColor markerColor() const { return shown_.markerColor; }
    QString accessibleName() const;
    QString accessibleDescription() const;

signals:
    void changed();

protected:
    void refresh() override;

private:
    struct Shown {
        bool hasDraft = false;
        QString title;
        QString dateText;
        QString location;
        QString alertText;
        bool isReminder = false;
        QColor markerColor;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
};

}  // namespace quillet
