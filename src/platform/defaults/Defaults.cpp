/*
 * Keeps preferences in two JSON objects: `stored_`, which mirrors the file, and `registered_`,
 * which lives in memory. Construction loads the file once, or moves it aside when it cannot be
 * used. Reads go through `effectiveIn`, which looks in `stored_` first and `registered_` second,
 * and then convert from JSON. Changes build a modified copy of one object and hand it to `commit`,
 * which works out the changed keys, replaces both objects, saves if the stored part differs and
 * then emits the signals.
 */
#include "platform/defaults/Defaults.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantHash>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/app/Clock.h"
#include "platform/log/Log.h"

namespace quillet {
namespace {

// Built on first use, so it does not depend on the order in which other files' static objects are
// set up.
const log::Logger& logger() {
    static const log::Logger instance(log::kAppSubsystem, "Defaults");
    return instance;
}

using DoubleMap = QMap<QString, double>;

// Declared ahead because `mapToJson` and `toJson` call each other for nested values.
std::optional<QJsonValue> toJson(const QVariant& value);

std::optional<QJsonValue> numberToJson(double d) {
    if (!std::isfinite(d)) return std::nullopt;  // JSON has no NaN or infinity
    return QJsonValue(d);
}

// Serves both QVariantMap and QVariantHash. One entry without a JSON form refuses the whole map,
// at any depth, so a dictionary is never stored with entries silently left out.
template <typename Map>
std::optional<QJsonValue> mapToJson(const Map& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::optional<QJsonValue> v = toJson(it.value());
        if (!v) return std::nullopt;
        object.insert(it.key(), *v);
    }
    return object;
}

// The JSON form of a value we store, or nullopt for a type we do not keep.
std::optional<QJsonValue> toJson(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // All these types fit in a qint64, which QJsonValue keeps exact; going through a double
        // would round integers beyond 2^53.
        return QJsonValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Values up to 2^63 − 1 stay exact integers. Larger ones become the nearest double, so
        // 2^64 − 1 is stored as 2^64; `doubleValue` reads that back, while `intValue` finds it out
        // of range.
        if (u <= qulonglong(std::numeric_limits<qint64>::max())) return QJsonValue(qint64(u));
        return numberToJson(double(u));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return numberToJson(value.toDouble());
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::QStringList:
        return QJsonValue(QJsonArray::fromStringList(value.toStringList()));
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList()) {
            const std::optional<QJsonValue> v = toJson(item);
            if (!v) return std::nullopt;
            array.append(*v);
        }
        return QJsonValue(array);
    }
    case QMetaType::QVariantMap:
        return mapToJson(value.toMap());
    case QMetaType::QVariantHash:
        return mapToJson(value.toHash());
    default:
        break;
    }
    // This map type has no built-in QMetaType constant to use as a case label, so it is recognised
    // by comparing meta types after the switch.
    if (value.metaType() == QMetaType::fromType<DoubleMap>()) {
        QJsonObject object;
        const DoubleMap map = value.value<DoubleMap>();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const std::optional<QJsonValue> v = numberToJson(it.value());
            if (!v) return std::nullopt;
            object.insert(it.key(), *v);
        }
        return QJsonValue(object);
    }
    return std::nullopt;
}

// The way back from `toJson`, as far as JSON keeps the type: a QMap<QString, double> or a
// QVariantHash comes back as a QVariantMap. Null and undefined give an invalid QVariant.
QVariant fromJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toVariant();  // qlonglong for integers, double otherwise
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        // An empty array passes this test too, so an empty QVariantList reads back as an empty
        // QStringList. One item that is not a string, as in ["a", 1], makes the result a
        // QVariantList.
        const bool allStrings = std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isString(); });
        if (allStrings) {
            QStringList list;
            for (const QJsonValue& v : array) list << v.toString();
            return list;
        }
        QVariantList list;
        for (const QJsonValue& v : array) list << fromJson(v);
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

// A JSON null written by someone else is no value; the default shows through.
bool isValue(const QJsonValue& v) { return !v.isNull() && !v.isUndefined(); }

// Takes both objects as parameters so that `commit` can apply the same rule to the state before
// and after a change. With no value in either, the result is undefined, which the typed readers
// turn into nullopt.
QJsonValue effectiveIn(const QJsonObject& stored, const QJsonObject& registered, const QString& key) {
    const QJsonValue v = stored.value(key);
    return isValue(v) ? v : registered.value(key);
}

// For log messages. It names the outer type only: a list refused because of one item is reported
// as a list.
QString typeName(const QVariant& value) {
    return QString::fromLatin1(value.metaType().isValid() ? value.metaType().name() : "invalid");
}

// Flushes a folder's entries (the rename of a file in it) to disk.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The flush is best effort: a folder that cannot be opened is passed over, and callers get no
    // result.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames without ever replacing an existing file; errno is set on failure.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    // The kernel checks for the target and renames in a single step, so no file can slip in
    // between.
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0) return true;
    // These two errors can mean that the call or the flag is not supported here. Others, such as
    // EEXIST, are real answers and stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: check first.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        // Set by hand so that `setAside` sees the same error as from `renameat2` and goes on to
        // the next name.
        errno = EEXIST;
        return false;
    }
    return ::rename(src.constData(), dst.constData()) == 0;
}

}  // namespace

Defaults::Defaults(const QString& filePath, QObject* parent) : QObject(parent), filePath_(filePath) {
    // The clock is needed only while loading, so a local one is enough.
    const SystemClock clock;
    load(clock);
}

Defaults::Defaults(const QString& filePath, const Clock& clock, QObject* parent) : QObject(parent), filePath_(filePath) {
    load(clock);
}

Defaults::~Defaults() = default;

QString Defaults::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillet/preferences.json");
}

// Runs from the constructors only and emits nothing. Each early return leaves `stored_` empty, so
// that reads fall through to the registered defaults.
void Defaults::load(const Clock& clock) {
    const QFileInfo info(filePath_);
    if (!info.exists()) return;  // first launch: nothing stored yet

    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("cannot be read: ") + file.errorString(), clock);
        return;
    }
    const QByteArray data = file.readAll();
    // `readAll` returns whatever it got before an error, so the error has to be checked
    // separately; otherwise an incomplete read would be judged as the file's content.
    if (file.error() != QFileDevice::NoError) {
        setAside(QStringLiteral("cannot be read: ") + file.errorString(), clock);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // A file of zero bytes is a parse error as well, so it is moved aside rather than taken for an
    // empty set of preferences.
    if (error.error != QJsonParseError::NoError) {
        setAside(QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset), clock);
        return;
    }
    // Text such as [1, 2] is valid JSON but has no keys to look up.
    if (!document.isObject()) {
        setAside(QStringLiteral("top level is not an object"), clock);
        return;
    }
    stored_ = document.object();
}

// Once the file has been moved, its old path is free and the next `save` creates a new file there.
// If no move succeeds, `writable_` turns false and stays so for the life of the object.
void Defaults::setAside(const QString& reason, const Clock& clock) {
    const QString base = filePath_ + QStringLiteral(".damaged-") +
                         clock.now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int savedErrno = 0;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        // The first try uses the plain name; later ones add a number from 2 to 100, as in
        // "….damaged-20250102-030405-2", for files set aside within the same second.
        const QString candidate = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (renameNoReplace(filePath_, candidate)) {
            setAsidePath_ = candidate;
            syncFolder(QFileInfo(filePath_).absolutePath());
            logger().error("Preferences file %s is damaged (%s); moved it aside as %s and starting from the defaults",
                           filePath_, log::pub(reason), log::pub(QFileInfo(candidate).fileName()));
            return;
        }
        // Copied at once, because later calls may overwrite errno before the message is built.
        savedErrno = errno;
        // Only a name already taken is worth another try; with an error such as missing
        // permission, every other name would fail too.
        if (savedErrno != EEXIST && savedErrno != ENOTEMPTY) break;
    }
    // Never write over a file we could not keep: changes stay in memory.
    writable_ = false;
    logger().fault("Preferences file %s is damaged (%s) and cannot be moved aside (%s); changes will not be saved",
                   filePath_, log::pub(reason), log::pub(QString::fromLocal8Bit(std::strerror(savedErrno))));
}

// Writes the whole of `stored_`, not just the latest change. After a failure the values stay in
// memory, so the next save that succeeds carries them to disk as well.
bool Defaults::save() {
    if (!writable_) {
        logger().debug("Not saving preferences: the damaged file could not be moved aside");
        return false;
    }
    const QFileInfo info(filePath_);
    const QString folder = info.absolutePath();
    // Succeeds when the folder exists already; on a first launch it may have to be created.
    if (!QDir().mkpath(folder)) {
        logger().error("Saving preferences failed: %s", QStringLiteral("cannot create ") + folder);
        return false;
    }
    // QSaveFile writes a temporary file next to the target, flushes it to
    // disk and renames it over the target (following a symlink to its file).
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly)) {
        logger().error("Saving preferences failed: %s", file.errorString());
        return false;
    }
    // The result of `write` needs no check here: QSaveFile remembers a failed write, and `commit`
    // then returns false and leaves the old file in place.
    file.write(QJsonDocument(stored_).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        logger().error("Saving preferences failed: %s", file.errorString());
        return false;
    }
    // When the preferences file is a symlink, the rename took place in the folder of the file it
    // points to, so the path is resolved first to flush that folder.
    syncFolder(QFileInfo(QFileInfo(filePath_).canonicalFilePath()).absolutePath());
    return true;
}

// The single way in which `stored_` and `registered_` change after loading. The order matters:
// compare old with new, replace the members, save, then signal, so that a slot reading a value
// already gets the new one.
void Defaults::commit(const QJsonObject& stored, const QJsonObject& registered) {
    // Takes the keys from before and after, since a removed key is only in the old objects and an
    // added one only in the new. Sorting lets `removeDuplicates` leave one signal per key, in a
    // fixed order.
    QStringList keys = stored_.keys() + stored.keys() + registered_.keys() + registered.keys();
    keys.sort();
    keys.removeDuplicates();
    QStringList changedKeys;
    for (const QString& key : keys) {
        // Compares what a reader would see. Storing 5 over a registered default of 5 emits no
        // signal, yet the file is still written because `stored_` differs.
        if (effectiveIn(stored_, registered_, key) != effectiveIn(stored, registered, key)) changedKeys << key;
    }
    // Must be worked out before the assignment below, after which the two would be equal.
    const bool storedChanged = stored != stored_;
    stored_ = stored;
    registered_ = registered;
    if (storedChanged) save();
    // Walks a local list, so a slot that calls `setValue` and thereby enters `commit` again does
    // not disturb this loop.
    for (const QString& key : changedKeys) emit changed(key);
    if (!changedKeys.isEmpty()) emit anyChanged();
}

void Defaults::registerDefaults(const QVariantMap& defaults) {
    // All defaults are collected in a copy and committed together, so one call emits `anyChanged`
    // at most once from here.
    QJsonObject registered = registered_;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        // An invalid QVariant withdraws the default of that key.
        if (!it.value().isValid()) {
            registered.remove(it.key());
            continue;
        }
        const std::optional<QJsonValue> v = toJson(it.value());
        if (!v) {
            logger().error("Ignoring default of unsupported type %s for %s", log::pub(typeName(it.value())),
                           log::pub(it.key()));
            // A default registered earlier for this key stays in force, and the remaining entries
            // are still handled.
            continue;
        }
        registered.insert(it.key(), *v);
    }
    // The stored part is passed unchanged, so `commit` does not write the file.
    commit(stored_, registered);
}

void Defaults::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const std::optional<QJsonValue> v = toJson(value);
    if (!v) {
        logger().error("Refusing to store a value of unsupported type %s for %s", log::pub(typeName(value)),
                       log::pub(key));
        // The value stored before, if there is one, is left as it was.
        return;
    }
    QJsonObject stored = stored_;
    stored.insert(key, *v);
    commit(stored, registered_);
}

bool Defaults::setValueUnlessStored(const QString& key, const QVariant& value) {
    // Compared as stored: a QVariant would take the text "5" for the number 5.
    const std::optional<QJsonValue> json = toJson(value);
    // An invalid QVariant has no JSON form, so it passes this test and reaches `setValue`, which
    // removes the key.
    if (json && hasStoredValue(key) && stored_.value(key) == *json) return false;
    setValue(key, value);
    return true;
}

void Defaults::remove(const QString& key) {
    // Asks for the key itself and not for `hasStoredValue`, so that a JSON null found in the file
    // can be removed too.
    if (!stored_.contains(key)) return;
    QJsonObject stored = stored_;
    stored.remove(key);
    commit(stored, registered_);
}

QVariant Defaults::value(const QString& key) const { return fromJson(effectiveIn(stored_, registered_, key)); }

bool Defaults::hasStoredValue(const QString& key) const { return isValue(stored_.value(key)); }

// Like the other typed readers, it does not convert: 1 or "true" gives nullopt. A stored value of
// the wrong type also hides the registered default, because `effectiveIn` picks the value before
// its type is checked.
std::optional<bool> Defaults::boolValue(const QString& key) const {
    const QJsonValue v = effectiveIn(stored_, registered_, key);
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Defaults::intValue(const QString& key) const {
    const QJsonValue v = effectiveIn(stored_, registered_, key);
    if (!v.isDouble()) return std::nullopt;
    const QVariant number = v.toVariant();
    if (number.typeId() == QMetaType::LongLong) return number.toLongLong();
    // A whole number too large for the parser's integers, or written as a
    // double by another program.
    const double d = number.toDouble();
    // The limits are −2^63 and 2^63. The upper one is excluded because 2^63 − 1 has no exact
    // double and would round up to it, and converting a double out of range is undefined. So 3.0
    // gives 3, while 3.5 and 1e19 give nullopt.
    if (std::trunc(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) return std::nullopt;
    return qint64(d);
}

std::optional<double> Defaults::doubleValue(const QString& key) const {
    const QJsonValue v = effectiveIn(stored_, registered_, key);
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

std::optional<QString> Defaults::stringValue(const QString& key) const {
    const QJsonValue v = effectiveIn(stored_, registered_, key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

std::optional<QStringList> Defaults::stringListValue(const QString& key) const {
    const QJsonValue v = effectiveIn(stored_, registered_, key);
    if (!v.isArray()) return std::nullopt;
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
        // One item of another type refuses the whole list; an empty array gives an empty list, not
        // nullopt.
        if (!item.isString()) return std::nullopt;
        list << item.toString();
    }
    return list;
}

std::optional<QMap<QString, double>> Defaults::doubleDictionaryValue(const QString& key) const {
    const QJsonValue v = effectiveIn(stored_, registered_, key);
    if (!v.isObject()) return std::nullopt;
    QMap<QString, double> map;
    const QJsonObject object = v.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Integers pass this test as well, so {"a": 1} reads as 1.0. One entry that is not a
        // number refuses the whole dictionary.
        if (!it.value().isDouble()) return std::nullopt;
        map.insert(it.key(), it.value().toDouble());
    }
    return map;
}

QStringList Defaults::storedKeys() const {
    QStringList keys;
    for (auto it = stored_.begin(); it != stored_.end(); ++it) {
        // Leaves out JSON nulls, in agreement with `hasStoredValue`.
        if (isValue(it.value())) keys << it.key();
    }
    return keys;  // QJsonObject keeps its keys sorted
}

// Answers from memory, so values that could not be saved count, while registered defaults and JSON
// nulls do not.
bool Defaults::domainExists() const { return !storedKeys().isEmpty(); }

}  // namespace quillet
