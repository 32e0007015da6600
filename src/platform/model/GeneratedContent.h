#pragma once

// A structured answer of a language model: named JSON values in order, and
// an optional generation identifier. Typed readers are strict: a string is
// only a JSON string, a boolean only true or false, an integer only a whole
// JSON number that fits 64 bits (exactly: at most 2^53 when it came as a
// floating-point number).

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace quillet::model {

class GeneratedContent {
public:
    using Property = std::pair<QString, QJsonValue>;

    GeneratedContent() = default;

    // Parses a JSON object. Its properties come in name order (JSON objects
    // carry no order). None for anything but an object.
    static std::optional<GeneratedContent> fromJson(const QByteArray& json);

    // Sets a property: replaces its value where it is, or appends it.
    void set(const QString& name, const QJsonValue& value);

    // Null when there is no such property.
    const QJsonValue* value(const QString& name) const;
    std::optional<QString> string(const QString& name) const;
    std::optional<bool> boolean(const QString& name) const;
    std::optional<qint64> integer(const QString& name) const;

    const std::vector<Property>& properties() const { return properties_; }

    // The generation identifier, when the producer gave one.
    const std::optional<QString>& id() const { return id_; }
    void setId(std::optional<QString> id) { id_ = std::move(id); }

    // A compact JSON object with the properties in their order.
    QByteArray toJson() const;

    friend bool operator==(const GeneratedContent&, const GeneratedContent&) = default;

private:
    std::vector<Property> properties_;
    std::optional<QString> id_;
};

}  // namespace quillet::model
