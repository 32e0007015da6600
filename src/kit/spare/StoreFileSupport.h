#pragma once

// The parts of a store file that do not depend on its document's type: the
// errors, the JSON text, the names of preserved copies, and the file work
// (all through AtomicFile, so that tests reach every step with its fault
// hook). StoreFile.h builds on them.

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>
#include <variant>

namespace quillet {

struct StoreFileError {
    int code = 0;     // the system's error number; 0 for a document that does not decode
    QString message;  // what went wrong, for the log
    bool operator==(const StoreFileError&) const = default;
};

// A value, or why there is none.
template <typename T>
class StoreFileResult {
public:
    StoreFileResult(T value) : v_(std::move(value)) {}
    StoreFileResult(StoreFileError error) : v_(std::move(error)) {}
    bool ok() const { return v_.index() == 0; }
    const T& value() const { return std::get<0>(v_); }
    const StoreFileError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, StoreFileError> v_;
};

namespace storefile {

// A document's JSON text: indented, keys sorted (an object's keys are kept
// in order); a value that is neither object nor list stands alone.
QByteArray encode(const QJsonValue& value);
// The JSON value of a document's text, or why it is none.
StoreFileResult<QJsonValue> parse(const QByteArray& bytes);

// A document's folder, its file name without the extension, and the
// extension ("" for none; a leading dot starts no extension).
struct Names {
    QString folder;
    QString base;
    QString extension;
};
Names namesOf(const QString& path);

// The stamp of a copy made at `now`, in UTC: 2024-03-05T14-07-09.
QString stamp(const QDateTime& now);
// "store 2024-03-05T14-07-09.json", with " (2)" before the extension from
// the second attempt on.
QString copyName(const Names& names, const QString& stamp, int attempt);
// What the names of the copies of a document match as a whole.
QString copyPattern(const Names& names);

// The copies beside `path`, sorted by name; empty when the folder cannot
// be read.
QStringList preservedCopies(const QString& path);

// Keeps `bytes` (or, with none, the document's own bytes) beside the
// document in a copy of its own, made in create-new mode so that no file is
// ever replaced (a taken name moves on to the next attempt), with the
// document's permission bits (`permissions`, else read from the document,
// else 0600), flushed to disk with its folder before it is reported.
StoreFileResult<QString> preserve(const QString& path, const std::optional<QByteArray>& bytes,
                                  std::optional<mode_t> permissions, const QDateTime& now);

// What reading the document found: its bytes and permission bits, missing
// (no such file), or unreadable for another reason.
struct Read {
    enum class Kind { found, missing, unreadable } kind = Kind::missing;
    QByteArray bytes;
    mode_t permissions = 0;
    StoreFileError error;
};
Read read(const QString& path);

// Writes a document: its folder made as needed, then replaced atomically
// (a replaced document keeps its permission bits; a symlink or folder at
// the path fails the write).
std::optional<StoreFileError> write(const QString& path, const QByteArray& bytes);

}  // namespace storefile
}  // namespace quillet
