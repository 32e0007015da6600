#pragma once

// How a value of a store file's document becomes JSON and back:
//
//   template <> struct JsonCodec<Note> {
//       static QJsonValue encode(const Note& n) { return QJsonObject{{"text", n.text}, ...}; }
//       static std::optional<Note> decode(const QJsonValue& v) { ... none when it does not fit ... }
//   };
//
// The kit knows booleans, whole numbers (from JSON numbers without a
// fraction, in range), doubles, texts, dates (seconds since 2001-01-01
// 00:00:00 UTC), bytes (Base64 text), optionals (null for none), lists and
// text-keyed maps of any of these. A decode that finds the wrong kind of
// value gives none: the value cannot be read, and nothing is guessed.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <optional>

namespace quillet {

template <typename T>
struct JsonCodec;

template <>
struct JsonCodec<bool> {
    static QJsonValue encode(bool b) { return b; }
    static std::optional<bool> decode(const QJsonValue& v) {
        if (!v.isBool()) return std::nullopt;
        return v.toBool();
    }
};

template <>
struct JsonCodec<double> {
    static QJsonValue encode(double d) { return d; }
    static std::optional<double> decode(const QJsonValue& v) {
        if (!v.isDouble()) return std::nullopt;
        return v.toDouble();
    }
};

// Whole numbers: a JSON number that is one exactly and fits.
template <typename Int>
struct JsonIntegerCodec {
    static QJsonValue encode(Int i) { return qint64(i); }
    static std::optional<Int> decode(const QJsonValue& v) {
        if (!v.isDouble()) return std::nullopt;
        const double d = v.toDouble();
        if (std::trunc(d) != d) return std::nullopt;
        if (d < double(std::numeric_limits<Int>::min()) || d > double(std::numeric_limits<Int>::max())) {
            return std::nullopt;
        }
        return Int(d);
    }
};
template <>
struct JsonCodec<int> : JsonIntegerCodec<int> {};
template <>
struct JsonCodec<qint64> : JsonIntegerCodec<qint64> {};

template <>
struct JsonCodec<QString> {
    static QJsonValue encode(const QString& s) { return s; }
    static std::optional<QString> decode(const QJsonValue& v) {
        if (!v.isString()) return std::nullopt;
        return v.toString();
    }
};

// The reference date of the documents' dates.
inline QDateTime jsonReferenceDate() { return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()); }

template <>
struct JsonCodec<QDateTime> {
    static QJsonValue encode(const QDateTime& t) { return double(jsonReferenceDate().msecsTo(t)) / 1000.0; }
    static std::optional<QDateTime> decode(const QJsonValue& v) {
        if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
        return jsonReferenceDate().addMSecs(qint64(std::llround(v.toDouble() * 1000.0)));
    }
};

template <>
struct JsonCodec<QByteArray> {
    static QJsonValue encode(const QByteArray& b) { return QString::fromLatin1(b.toBase64()); }
    static std::optional<QByteArray> decode(const QJsonValue& v) {
        if (!v.isString()) return std::nullopt;
        const auto decoded =
            QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        return decoded.decoded;
    }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    static QJsonValue encode(const std::optional<T>& o) { return o ? JsonCodec<T>::encode(*o) : QJsonValue(); }
    // Outer none: it does not decode; inner none: null.
    static std::optional<std::optional<T>> decode(const QJsonValue& v) {
        using Result = std::optional<std::optional<T>>;
        if (v.isNull()) return Result(std::in_place, std::nullopt);
        std::optional<T> inner = JsonCodec<T>::decode(v);
        if (!inner) return Result();
        return Result(std::in_place, std::move(inner));
    }
};

template <typename T>
struct JsonCodec<QList<T>> {
    static QJsonValue encode(const QList<T>& list) {
        QJsonArray array;
        for (const T& element : list) array.append(JsonCodec<T>::encode(element));
        return array;
    }
    static std::optional<QList<T>> decode(const QJsonValue& v) {
        if (!v.isArray()) return std::nullopt;
        QList<T> list;
        for (const QJsonValue& element : v.toArray()) {
            std::optional<T> decoded = JsonCodec<T>::decode(element);
            if (!decoded) return std::nullopt;
            list.append(std::move(*decoded));
        }
        return list;
    }
};

template <typename T>
struct JsonCodec<QMap<QString, T>> {
    static QJsonValue encode(const QMap<QString, T>& map) {
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), JsonCodec<T>::encode(it.value()));
        return object;
    }
    static std::optional<QMap<QString, T>> decode(const QJsonValue& v) {
        if (!v.isObject()) return std::nullopt;
        QMap<QString, T> map;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            std::optional<T> decoded = JsonCodec<T>::decode(it.value());
            if (!decoded) return std::nullopt;
            map.insert(it.key(), std::move(*decoded));
        }
        return map;
    }
};

}  // namespace quillet
