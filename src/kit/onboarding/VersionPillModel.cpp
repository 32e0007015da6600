/*
 * Holds two fixed versions and one flag that turns true once, a delay after appear(). Other
 * versions need a new object, as nothing here changes the texts.
 */
#include "kit/onboarding/VersionPillModel.h"

namespace quillet {

VersionPillModel::VersionPillModel(QString from, QString to, Scheduler& scheduler,
                                   std::optional<QString> accessibleLabel, QObject* parent)
    : QObject(parent),
      from_(std::move(from)),
      to_(std::move(to)),
      scheduler_(scheduler),
      label_(std::move(accessibleLabel)) {}

// The waiting callback captures this, so it must not outlive the pill.
VersionPillModel::~VersionPillModel() { scheduler_.cancel(wait_); }

QString VersionPillModel::accessibleLabel() const {
    // A given label wins even when it is empty.
    if (label_) return *label_;
    if (!showsArrow()) return QStringLiteral("Version ") + to_;
    return QStringLiteral("Updated from ") + from_ + QStringLiteral(" to ") + to_;
}

void VersionPillModel::appear() {
    if (appeared_) return;
    appeared_ = true;
    wait_ = scheduler_.after(kNewDelay, [this] {
        wait_ = 0;
        if (showsNew_) return;
        showsNew_ = true;
        emit showsNewChanged();
    });
}

}  // namespace quillet
