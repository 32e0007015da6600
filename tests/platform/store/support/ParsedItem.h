#pragma once

// One item file's bytes parsed as the store reads a file of a local
// collection named "calendar", for tests that expand occurrences directly.

#include <QByteArray>
#include <QString>

#include "platform/store/IcsFile.h"
#include "platform/store/StoreZones.h"

namespace quillet::test {

inline store::ParsedFile parseItem(const QByteArray& bytes, store::StoreZones& zones,
                                   const QString& fileName = QStringLiteral("item.ics")) {
    store::ReadContext context;
    context.collectionId = QStringLiteral("calendar");
    context.collectionFolderName = QStringLiteral("calendar");
    context.localZoneId = zones.localZoneId();
    return store::parseIcsFile(bytes, fileName, store::FileKey{}, 0, context, zones);
}

}  // namespace quillet::test
