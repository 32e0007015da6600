#pragma once

// A picture of a folder tree, to show that a refused update changed
// nothing, and files written where a test wants them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillet::test {

// Every path below `root` (links not followed), with its type, mode and, for
// files, contents; sorted.
QStringList treePicture(const QString& root);

// Makes `path` with `data` and `mode`, and the folders on the way.
void writeFileAt(const QString& path, const QByteArray& data, int mode = 0644);

}  // namespace quillet::test
