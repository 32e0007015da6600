/*
 * Queues the file changes of one store write and runs them together in commit(), undoing finished
 * steps when a later one fails. Queued operations carry the new bytes, the old bytes or both, so
 * the undo works from memory and needs no backup files. Nothing touches the disk until commit(),
 * and commit() leaves the queue as it was.
 */
#include "platform/store/FileTransaction.h"

#include <QFile>
#include <algorithm>

#include "platform/log/Log.h"

namespace quillet::store {

using files::AtomicFile;
using files::FileOutcome;

namespace {

const log::Logger& logger() {
    static const log::Logger log(log::kAppSubsystem, "Store");
    return log;
}

// A file that cannot be opened reads as empty, so the result alone does not tell a missing file
// from an empty one.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

bool FileTransaction::tookEffect(const Op& op) {
    if (op.kind == Kind::Remove) return !QFile::exists(op.path);
    // The existence check matters when the new content is empty, since contentOf() also returns
    // empty for a missing file.
    return QFile::exists(op.path) && contentOf(op.path) == op.content;
}

void FileTransaction::create(const QString& path, const QByteArray& content) {
    ops_.push_back({Kind::Create, path, content, {}});
}

void FileTransaction::replace(const QString& path, const QByteArray& content, const QByteArray& original) {
    ops_.push_back({Kind::Replace, path, content, original});
}

void FileTransaction::remove(const QString& path, const QByteArray& original) {
    ops_.push_back({Kind::Remove, path, {}, original});
}

FileOutcome FileTransaction::commit(const std::function<void(const QString&)>& touched) {
    // The pointers refer to elements of ops_, which must not change during the run. Within a kind,
    // operations keep the order in which they were queued.
    std::vector<const Op*> order;
    for (Kind kind : {Kind::Create, Kind::Replace, Kind::Remove}) {
        for (const Op& op : ops_) {
            if (op.kind == kind) order.push_back(&op);
        }
    }
    std::vector<const Op*> done;
    for (const Op* op : order) {
        FileOutcome outcome;
        switch (op->kind) {
            case Kind::Create: outcome = AtomicFile::write(op->path, op->content, AtomicFile::Mode::CreateNew); break;
            case Kind::Replace: outcome = AtomicFile::write(op->path, op->content); break;
            case Kind::Remove: outcome = AtomicFile::remove(op->path); break;
        }
        if (outcome) {
            touched(op->path);
            done.push_back(op);
            continue;
        }
        // A failed flush of the folder comes after the rename or the unlink:
        // the step took effect and is undone like a finished one.
        if (!AtomicFile::hasCrashed() && tookEffect(*op)) {
            touched(op->path);
            done.push_back(op);
        }
        if (AtomicFile::hasCrashed()) return outcome;
        // Undo runs newest first: if create A and replace B succeeded and remove C failed, B gets
        // its old content back before A is removed.
        std::reverse(done.begin(), done.end());
        for (const Op* undo : done) {
            FileOutcome undone;
            switch (undo->kind) {
                case Kind::Create: undone = AtomicFile::remove(undo->path); break;
                case Kind::Replace: undone = AtomicFile::write(undo->path, undo->original); break;
                case Kind::Remove: undone = AtomicFile::write(undo->path, undo->original, AtomicFile::Mode::CreateNew); break;
            }
            touched(undo->path);
            // A failed undo is only logged; the remaining steps are still undone and the caller
            // receives the failure that started it.
            if (!undone) logger().error("Undoing a store write failed: %s", undone.error);
        }
        return outcome;
    }
    return FileOutcome::success();
}

}  // namespace quillet::store
