/*
 * Keeps an answer's properties in a vector, so that their order survives from set() to toJson(),
 * and finds them by linear search. The typed readers all go through value() and return nothing for
 * a missing property or a wrong type, without converting. The generation identifier stays outside
 * the JSON: fromJson leaves it unset and toJson omits it.
 */
#include "platform/model/GeneratedContent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <cmath>

#include "platform/model/GenerationSchema.h"

namespace quillet::model {

std::optional<GeneratedContent> GeneratedContent::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    GeneratedContent content;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) content.properties_.emplace_back(it.key(), it.value());
    return content;
}

void GeneratedContent::set(const QString& name, const QJsonValue& value) {
    for (Property& p : properties_) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    properties_.emplace_back(name, value);
}

// The pointer refers into properties_, so a later set() that appends can invalidate it.
const QJsonValue* GeneratedContent::value(const QString& name) const {
    for (const Property& p : properties_) {
        if (p.first == name) return &p.second;
    }
    return nullptr;
}

std::optional<QString> GeneratedContent::string(const QString& name) const {
    const QJsonValue* v = value(name);
    if (!v || !v->isString()) return std::nullopt;
    return v->toString();
}

std::optional<bool> GeneratedContent::boolean(const QString& name) const {
    const QJsonValue* v = value(name);
    if (!v || !v->isBool()) return std::nullopt;
    return v->toBool();
}

std::optional<qint64> GeneratedContent::integer(const QString& name) const {
    const QJsonValue* v = value(name);
    if (!v || !v->isDouble()) return std::nullopt;
    // Whole numbers read from JSON text are kept as 64-bit integers.
    const QVariant variant = v->toVariant();
    if (variant.typeId() == QMetaType::LongLong) return variant.toLongLong();
    const double d = v->toDouble();
    constexpr double kExact = 9007199254740992.0;  // 2^53
    // Up to 2^53 a double holds every whole number exactly; beyond that, neighbours share one
    // value. So 3.0 passes, while 2.5 fails because trunc gives 2. The bound also keeps the cast
    // within range.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kExact) return std::nullopt;
    return qint64(d);
}

QByteArray GeneratedContent::toJson() const {
    QByteArray out = "{";
    for (size_t i = 0; i < properties_.size(); ++i) {
        if (i > 0) out += ',';
        // QJsonDocument writes only arrays and objects at the top level, so each value is wrapped
        // in an array and the brackets are cut off: "[5]" has size 3, and mid(1, 1) leaves "5".
        const QByteArray value = QJsonDocument(QJsonArray{properties_[i].second}).toJson(QJsonDocument::Compact);
        out += jsonString(properties_[i].first) + ':' + value.mid(1, value.size() - 2);
    }
    out += '}';
    return out;
}

}  // namespace quillet::model
