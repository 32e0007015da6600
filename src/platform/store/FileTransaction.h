#pragma once

// The file operations of one store write, run so that a failure or a crash
// at any point loses nothing.
//
// New files are written first, then existing files are replaced, then files
// are removed. So a series split writes the new series before it ends the
// old one, and a move writes the destination before it removes the source:
// stopping anywhere in between leaves a duplicate at worst. When an
// operation fails, the ones that ran are undone (a new file is removed, a
// replaced one gets its old content back), unless the process "crashed"
// (AtomicFile's fault hook), in which case nothing more is touched.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "platform/files/AtomicFile.h"

namespace quillet::store {

class FileTransaction {
public:
    // A file that must not exist yet.
    void create(const QString& path, const QByteArray& content);
    // A file whose present content is `original`.
    void replace(const QString& path, const QByteArray& content, const QByteArray& original);
    // A file whose present content is `original`.
    void remove(const QString& path, const QByteArray& original);

    bool isEmpty() const { return ops_.empty(); }

    // Runs the operations; `touched` is told of every path renamed into
    // place or removed (undo included), so that the caller can ignore the
    // file system's echo of them.
    files::FileOutcome commit(const std::function<void(const QString& path)>& touched);

private:
    enum class Kind { Create, Replace, Remove };
    struct Op {
        Kind kind;
        QString path;
        QByteArray content;
        QByteArray original;
    };
    // Whether a step that reported a failure changed the file all the same.
    static bool tookEffect(const Op& op);

    std::vector<Op> ops_;
};

}  // namespace quillet::store
