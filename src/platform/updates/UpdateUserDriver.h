#pragma once

// What the update engine asks of the program's user interface. The engine
// decides; the driver shows and answers. Every call comes on the main
// thread and none may block: a driver keeps the callbacks it is given and
// calls them when the user acts. A callback that is dropped without being
// called is taken as "later" (dismiss) for choices, and as nothing for the
// others.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/updates/UpdateError.h"

namespace quillet::updates {

enum class UpdateChoice { install, skip, dismiss };

// How far the offered update has come.
enum class UpdateStage { notDownloaded, downloaded, installing };

struct UpdateItem {
    QString displayVersion;  // "1.4.0"
    QString build;           // the release's build number
    bool critical = false;
    bool informationOnly = false;  // nothing to install: only the info page
    QUrl infoUrl;                  // empty when the release names none
    bool operator==(const UpdateItem&) const = default;
};

struct UpdateState {
    UpdateStage stage = UpdateStage::notDownloaded;
    bool userInitiated = false;
    bool operator==(const UpdateState&) const = default;
};

struct UpdatePermission {
    bool automaticChecks = true;
    bool sendSystemProfile = false;
};

class UpdateUserDriver {
public:
    using Callback = std::function<void()>;
    using ChoiceReply = std::function<void(UpdateChoice)>;
    using PermissionReply = std::function<void(UpdatePermission)>;

    virtual ~UpdateUserDriver() = default;

    // May the engine check automatically? Asked once, while the preference
    // is not set.
    virtual void showUpdatePermissionRequest(PermissionReply reply) = 0;
    // A check that the user asked for has begun; `cancellation` stops it.
    virtual void showUserInitiatedUpdateCheck(Callback cancellation) = 0;
    virtual void showUpdateFound(const UpdateItem& item, const UpdateState& state, ChoiceReply reply) = 0;
    // The user asked again while an update found earlier waits for an answer.
    virtual void showUpdateInFocus() = 0;
    virtual void showUpdateReleaseNotes(const QByteArray& data) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const UpdateError& error) = 0;
    virtual void showUpdateNotFound(const UpdateError& error, Callback acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError& error, Callback acknowledgement) = 0;
    virtual void showDownloadInitiated(Callback cancellation) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(quint64 length) = 0;
    virtual void showDownloadDidReceiveData(quint64 length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(ChoiceReply reply) = 0;
    // `applicationTerminated` false: the new version could not be started
    // yet; `retryTerminatingApplication` tries again.
    virtual void showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, Callback acknowledgement) = 0;
    // The update is over, whichever way it ended.
    virtual void dismissUpdateInstallation() = 0;
};

}  // namespace quillet::updates
