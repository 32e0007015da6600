#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace quillet {

class Clock;

// The user's preferences: typed values kept in one JSON file, with registered
// defaults that live in memory only. Main thread only.
//
// Values are bool, integer, double, string, string list and dictionaries of
// strings to doubles (lists and dictionaries of those scalars are kept too).
// Reading gives the stored value, else the registered default, else nothing.
// Types stay as they were written: a bool reads back as a bool, an integer as
// an integer; a whole double reads back as a number that both `intValue` and
// `doubleValue` accept, since JSON does not tell 3 from 3.0.
//
// Every change is written at once and atomically (a temporary file in the
// same folder, flushed to disk, renamed over the old one). Keys found in the
// file are kept as they are, whether this program knows them or not.
//
// A file that cannot be read or parsed, or whose top level is not an object,
// is moved aside to "<file>.damaged-YYYYMMDD-HHMMSS" (local time of loading)
// and the store starts from the defaults. If it cannot be moved aside, the
// store keeps changes in memory only and never overwrites the file.
class Defaults : public QObject {
    Q_OBJECT
public:
    explicit Defaults(const QString& filePath, QObject* parent = nullptr);
    // As above; `clock` dates the name of a damaged file that is set aside.
    Defaults(const QString& filePath, const Clock& clock, QObject* parent = nullptr);
    ~Defaults() override;

    // $XDG_CONFIG_HOME/quillet/preferences.json
    static QString standardFilePath();

    // Adds (or replaces) registered defaults. They are never written to disk.
    // Emits `changed` for keys whose effective value this changes.
    void registerDefaults(const QVariantMap& defaults);

    // The stored value, else the registered default, else an invalid QVariant.
    // Integers come as qlonglong, lists of strings as QStringList, other lists
    // as QVariantList, dictionaries as QVariantMap.
    QVariant value(const QString& key) const;
    bool hasStoredValue(const QString& key) const;

    // The effective value in the asked type; nullopt when absent or of
    // another type. Numbers: `intValue` takes whole numbers only,
    // `doubleValue` any number.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;
    std::optional<QMap<QString, double>> doubleDictionaryValue(const QString& key) const;

    // Stores `value` and writes the file. An invalid QVariant removes the
    // key. Accepted: bool, integer types, finite doubles, QString,
    // QStringList, QVariantList, QVariantMap, QVariantHash,
    // QMap<QString, double>; anything else is refused and logged.
    void setValue(const QString& key, const QVariant& value);
    // Stores `value` unless the key holds that value already (a registered
    // default equal to it does not count: the choice is stored then); whether
    // it wrote. What a user's choice in the settings does.
    bool setValueUnlessStored(const QString& key, const QVariant& value);
    // Removes the stored value (the registered default shows again).
    void remove(const QString& key);

    // Keys that have a stored value, sorted.
    QStringList storedKeys() const;
    // The file holds any stored value.
    bool domainExists() const;

    QString filePath() const { return filePath_; }
    // Where a damaged file was moved when loading ("" if none was).
    QString setAsidePath() const { return setAsidePath_; }

signals:
    // The effective value of `key` changed.
    void changed(const QString& key);
    // Emitted once after any change, after the `changed` signals.
    void anyChanged();

private:
    void load(const Clock& clock);
    void setAside(const QString& reason, const Clock& clock);
    bool save();
    void commit(const QJsonObject& stored, const QJsonObject& registered);

    QString filePath_;
    QString setAsidePath_;
    QJsonObject stored_;
    QJsonObject registered_;
    bool writable_ = true;
};

}  // namespace quillet
