/*
 * Tells a development build from a release by the suffix of its bundle identifier, and derives the
 * release's identifier, the badge and the spoken label from that. The functions that take an
 * identifier hold the rules; those without one apply them to the running program. Whether a
 * release runs is read from its single-instance lock.
 */
#include "kit/DevelopmentBuild.h"

#include "kit/SingleInstance.h"
#include "platform/app/AppInfo.h"

namespace quillet {
namespace {

const QString kSuffix = QStringLiteral(".dev");

}  // namespace

QRectF DevelopmentBuild::Badge::frameIn(const QSizeF& size) const {
    // An item 22 wide gets its dot at x = 22 − 1 − 6 = 15, y = 2, 6 by 6.
    return QRectF(size.width() - trailingInset - diameter, topInset, diameter, diameter);
}

bool DevelopmentBuild::isDevelopmentIdentifier(const QString& bundleIdentifier) {
    return bundleIdentifier.endsWith(kSuffix);
}

std::optional<QString> DevelopmentBuild::releaseIdentifier(const QString& bundleIdentifier) {
    if (!isDevelopmentIdentifier(bundleIdentifier)) return std::nullopt;
    return bundleIdentifier.chopped(kSuffix.size());
}

QString DevelopmentBuild::badgedLabel(const QString& presentLabel) {
    const QString marker = QStringLiteral("development build");
    return presentLabel.isEmpty() ? marker : presentLabel + QStringLiteral(", ") + marker;
}

bool DevelopmentBuild::isRunning(const QString& bundleIdentifier, const QString& runtimeDirectory) {
    // Without an identifier or a directory there is no lock to look for, so the answer is no.
    if (bundleIdentifier.isEmpty() || runtimeDirectory.isEmpty()) return false;
    return SingleInstance::isLockHeld(SingleInstance::lockFilePath(bundleIdentifier, runtimeDirectory));
}

bool DevelopmentBuild::isDevelopment() {
    // Kept for the life of the process, so the identifier must be final before the first call.
    static const bool development = isDevelopmentIdentifier(AppInfo::bundleIdentifier());
    return development;
}

std::optional<QString> DevelopmentBuild::releaseBundleIdentifier() {
    if (!isDevelopment()) return std::nullopt;
    return releaseIdentifier(AppInfo::bundleIdentifier());
}

bool DevelopmentBuild::isReleaseRunning() {
    const std::optional<QString> release = releaseBundleIdentifier();
    return release && isRunning(*release, SingleInstance::runtimeDirectory());
}

std::optional<DevelopmentBuild::Badge> DevelopmentBuild::badge() {
    if (!isDevelopment()) return std::nullopt;
    return Badge{};
}

QString DevelopmentBuild::accessibilityLabel(const QString& presentLabel) {
    return isDevelopment() ? badgedLabel(presentLabel) : presentLabel;
}

}  // namespace quillet
