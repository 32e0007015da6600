#pragma once

// The small pill with the versions: "from → to", or the one version when
// they are equal. Once it is on screen the arrow and the new version come
// in after 0.45 s. Versions are compared as texts here.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

#include "platform/app/Scheduler.h"

namespace quillet {

class VersionPillModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(VersionPillModel)
    QML_UNCREATABLE("Made by the screen that shows the pill")
    Q_PROPERTY(QString from READ from CONSTANT)
    Q_PROPERTY(QString to READ to CONSTANT)
    Q_PROPERTY(bool showsArrow READ showsArrow CONSTANT)
    Q_PROPERTY(bool showsNew READ showsNew NOTIFY showsNewChanged)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel CONSTANT)

public:
    static constexpr std::chrono::milliseconds kNewDelay{450};

    VersionPillModel(QString from, QString to, Scheduler& scheduler, std::optional<QString> accessibleLabel = {},
                     QObject* parent = nullptr);
    ~VersionPillModel() override;

    QString from() const { return from_; }
    QString to() const { return to_; }
    // The two versions differ: the pill shows both with an arrow between.
    bool showsArrow() const { return from_ != to_; }
    bool showsNew() const { return showsNew_; }
    // The given label, else "Version 1.2" or "Updated from 1.1 to 1.2".
    QString accessibleLabel() const;

    // The pill came on screen: the new version follows after 0.45 s (at
    // once when it cannot wait). Later calls do nothing.
    void appear();

signals:
    void showsNewChanged();

private:
    QString from_;
    QString to_;
    Scheduler& scheduler_;
    std::optional<QString> label_;
    bool showsNew_ = false;
    bool appeared_ = false;
    TimerToken wait_ = 0;
};

}  // namespace quillet
