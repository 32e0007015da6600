#pragma once

// The errors the update engine reports, with their sentences for the user.

#include "platform/updates/UpdateError.h"

namespace quillet::updates {

// An error of the engine's domain with the sentence that goes with `code`.
UpdateError makeUpdateError(UpdateError::Code code);

// "No update" for each reason. `version` is the newest release the feed
// offers; `minimumDebian` what it needs, `architecture` this machine's.
UpdateError upToDateError();
UpdateError systemTooOldError(const QString& version, const QString& minimumDebian);
UpdateError hardwareUnsupportedError(const QString& version, const QString& architecture);

}  // namespace quillet::updates
