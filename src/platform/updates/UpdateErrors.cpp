/*
 * Builds the errors the update engine reports, complete with their sentences for the user.
 * makeUpdateError sets the code and its standard sentence; the "no update" functions start from it
 * and add the reason. Where a newer release exists but cannot be used here, they also replace the
 * sentence with one that names that release.
 */
#include "platform/updates/UpdateErrors.h"

#include "platform/app/AppInfo.h"

namespace quillet::updates {
namespace {

QString sentence(UpdateError::Code code) {
    // Without a default case, compilers can warn when a Code is added but has no sentence here. A
    // value outside the enum gets the empty text below.
    switch (code) {
    case UpdateError::noUpdate:
        return QStringLiteral("You’re up to date.");
    case UpdateError::feedUnreachable:
        return QStringLiteral("The update information couldn’t be read.");
    case UpdateError::downloadFailed:
        return QStringLiteral("The update couldn’t be downloaded.");
    case UpdateError::badSignature:
        return QStringLiteral("The update’s signature isn’t valid.");
    case UpdateError::missingSignature:
        return QStringLiteral("The update isn’t signed, or there’s no key to check it with.");
    case UpdateError::installFailed:
        return QStringLiteral("The update couldn’t be installed.");
    case UpdateError::relaunchFailed:
        return QStringLiteral("The new version couldn’t be started.");
    case UpdateError::archiveRefused:
        return QStringLiteral("The update holds files that an update may not contain.");
    }
    return {};
}

}  // namespace

UpdateError makeUpdateError(UpdateError::Code code) {
    UpdateError error;
    error.code = code;
    error.description = sentence(code);
    // Only this code has standing advice; for the others the suggestion stays empty.
    if (code == UpdateError::installFailed) {
        error.recoverySuggestion = QStringLiteral("%1 stays at this version. Try again later.").arg(AppInfo::displayName());
    }
    return error;
}

UpdateError upToDateError() {
    UpdateError error = makeUpdateError(UpdateError::noUpdate);
    error.reason = UpdateError::upToDate;
    return error;
}

UpdateError systemTooOldError(const QString& version, const QString& minimumDebian) {
    UpdateError error = makeUpdateError(UpdateError::noUpdate);
    error.reason = UpdateError::systemTooOld;
    // Replaces "You’re up to date.", which would be untrue while a newer release exists.
    error.description = QStringLiteral("%1 %2 needs a newer version of Debian.").arg(AppInfo::displayName(), version);
    // One arg() call with all the values fills the markers in a single pass, so a "%" inside a
    // value is not taken for a marker.
    error.recoverySuggestion =
        QStringLiteral("%1 %2 needs Debian %3 or later. Upgrade the system to get this update.")
            .arg(AppInfo::displayName(), version, minimumDebian);
    return error;
}

UpdateError hardwareUnsupportedError(const QString& version, const QString& architecture) {
    UpdateError error = makeUpdateError(UpdateError::noUpdate);
    error.reason = UpdateError::hardwareUnsupported;
    error.description = QStringLiteral("%1 %2 isn’t available for this computer.").arg(AppInfo::displayName(), version);
    error.recoverySuggestion =
        QStringLiteral("%1 %2 isn’t built for this computer’s processor (%3). You can keep using this version.")
            .arg(AppInfo::displayName(), version, architecture);
    return error;
}

}  // namespace quillet::updates
