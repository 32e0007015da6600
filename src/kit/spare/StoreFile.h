#pragma once

// One value of the program kept in one JSON document on disk, without ever
// losing a damaged document: when the file cannot be read or decoded, or
// some elements of a LossyArray had to be dropped, the bytes found are first
// preserved beside the document under a dated name, and the caller learns
// what happened from the load's result.
//
//   StoreFile<LossyArray<Note>> notes(path, {}, [] { return QDateTime::currentDateTimeUtc(); });
//   const auto result = notes.load().result();   // or .then(...)
//
// Operations run one at a time, in the order they were asked for, on a
// thread of the store's own; each returns a future (callers wait for it or
// continue from it). The value goes through JsonCodec<Value>: dates as
// seconds since 2001-01-01 UTC, bytes as Base64, the text indented with its
// keys sorted.
//
// A missing document ("no such file") is no failure: it loads as the
// default value and nothing is written. A damaged one loads as `unreadable`
// or `partial` with its copy, made before the load reports it, in
// create-new mode with the document's permission bits and flushed to disk:
// a save (which loads first when nothing was loaded yet) therefore never
// replaces a damaged document whose only copy is not on disk yet. A load
// fails only when that copy cannot be made. Saves replace the document
// atomically, keeping its permission bits; a symlink or folder at the path
// fails them.
//
// Different stores, even of the same document, are not coordinated.

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "kit/spare/JsonCodec.h"
#include "kit/spare/LossyArray.h"
#include "kit/spare/SerialExecutor.h"
#include "kit/spare/StoreFileSupport.h"

namespace quillet {

template <typename Value>
class StoreFile {
public:
    // The current date, for the copies' names; called on the store's
    // thread.
    using Now = std::function<QDateTime()>;

    struct LoadResult {
        enum class Kind {
            missing,     // no document: `value` is the default
            loaded,      // read completely
            partial,     // read with `dropped` elements skipped; the bytes found are at `preserved`
            unreadable,  // reading or decoding failed with `error`; the document as found is at `preserved`
            notLoaded,   // no load has finished
        };
        Kind kind = Kind::notLoaded;
        std::optional<Value> value;
        int dropped = 0;
        QString preserved;
        StoreFileError error;

        bool canTrustContents() const { return kind == Kind::missing || kind == Kind::loaded; }
        bool operator==(const LoadResult&) const = default;
    };

    StoreFile(QString path, Value defaultValue, Now now)
        : path_(std::move(path)), default_(std::move(defaultValue)), now_(std::move(now)) {}
    // Waits for the operations asked for.
    ~StoreFile() = default;
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const QString& path() const { return path_; }

    // The new `lastLoad`, or the error of making a needed copy.
    QFuture<StoreFileResult<LoadResult>> load() {
        return executor_.run([this] { return loadNow(); });
    }

    // None once written; else the first error of loading (when it has to),
    // making the folder or writing.
    QFuture<std::optional<StoreFileError>> save(Value value) {
        return executor_.run([this, value = std::move(value)]() -> std::optional<StoreFileError> {
            if (lastLoad_.kind == LoadResult::Kind::notLoaded) {
                const StoreFileResult<LoadResult> loaded = loadNow();
                if (!loaded.ok()) return loaded.error();
            }
            return storefile::write(path_, storefile::encode(JsonCodec<Value>::encode(value)));
        });
    }

    // The copies of this document, sorted by name; empty when they cannot
    // be listed.
    QFuture<QStringList> preservedCopies() {
        return executor_.run([this] { return storefile::preservedCopies(path_); });
    }

    // Keeps `bytes` (none: the document's own) in a new copy; its path.
    QFuture<StoreFileResult<QString>> preserve(std::optional<QByteArray> bytes) {
        return executor_.run(
            [this, bytes = std::move(bytes)] { return storefile::preserve(path_, bytes, std::nullopt, now_()); });
    }

    // Whether the last load was clean and no copy lay beside the document.
    QFuture<bool> canCleanUp() {
        return executor_.run([this] { return lastLoad_.canTrustContents() && setAside_.isEmpty(); });
    }
    QFuture<LoadResult> lastLoad() {
        return executor_.run([this] { return lastLoad_; });
    }
    // The copies found after the last load.
    QFuture<QStringList> setAside() {
        return executor_.run([this] { return setAside_; });
    }

private:
    using Kind = typename LoadResult::Kind;

    StoreFileResult<LoadResult> loadNow() {
        lastLoad_ = LoadResult{};
        std::optional<StoreFileError> failed;
        const storefile::Read found = storefile::read(path_);
        switch (found.kind) {
            case storefile::Read::Kind::missing: lastLoad_ = result(Kind::missing, default_); break;
            case storefile::Read::Kind::unreadable: {
                const StoreFileResult<QString> copy = storefile::preserve(path_, std::nullopt, std::nullopt, now_());
                if (!copy.ok()) {
                    failed = copy.error();
                    break;
                }
                lastLoad_.kind = Kind::unreadable;
                lastLoad_.error = found.error;
                lastLoad_.preserved = copy.value();
                break;
            }
            case storefile::Read::Kind::found: failed = decodeFound(found); break;
        }
        if (failed) lastLoad_ = LoadResult{};
        setAside_ = storefile::preservedCopies(path_);
        if (failed) return *failed;
        return lastLoad_;
    }

    // Decodes what was read; the error of preserving it, if that failed.
    std::optional<StoreFileError> decodeFound(const storefile::Read& found) {
        const auto keep = [&](LoadResult damaged) -> std::optional<StoreFileError> {
            const StoreFileResult<QString> copy = storefile::preserve(path_, found.bytes, found.permissions, now_());
            if (!copy.ok()) return copy.error();
            damaged.preserved = copy.value();
            lastLoad_ = std::move(damaged);
            return std::nullopt;
        };
        const StoreFileResult<QJsonValue> json = storefile::parse(found.bytes);
        if (!json.ok()) return keep(unreadable(json.error()));
        if constexpr (IsLossyArray<Value>::value) {
            if (!json.value().isArray()) return keep(unreadable({0, QStringLiteral("not a JSON list")}));
            Value lossy = Value::decodeLossy(json.value().toArray());
            if (lossy.droppedCount > 0) {
                LoadResult partial = result(Kind::partial, lossy);
                partial.dropped = lossy.droppedCount;
                return keep(std::move(partial));
            }
            lastLoad_ = result(Kind::loaded, std::move(lossy));
        } else {
            std::optional<Value> value = JsonCodec<Value>::decode(json.value());
            if (!value) return keep(unreadable({0, QStringLiteral("not in the form of the value")}));
            lastLoad_ = result(Kind::loaded, std::move(*value));
        }
        return std::nullopt;
    }

    static LoadResult result(Kind kind, Value value) {
        LoadResult r;
        r.kind = kind;
        r.value = std::move(value);
        return r;
    }
    static LoadResult unreadable(StoreFileError error) {
        LoadResult r;
        r.kind = Kind::unreadable;
        r.error = std::move(error);
        return r;
    }

    const QString path_;
    const Value default_;
    const Now now_;
    // Touched on the executor's thread only.
    LoadResult lastLoad_;
    QStringList setAside_;
    // Last, so that it finishes its jobs before the rest goes.
    SerialExecutor executor_;
};

}  // namespace quillet
