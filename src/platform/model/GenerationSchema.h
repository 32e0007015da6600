#pragma once

// The shape of a structured answer that a language model is asked for: an
// object with named, typed properties in a fixed order, each with the
// description that the model reads.

#include <QByteArray>
#include <QString>
#include <vector>

namespace quillet::model {

enum class ValueType { string, boolean, integer };

struct SchemaProperty {
    QString name;
    ValueType type = ValueType::string;
    QString description;

    friend bool operator==(const SchemaProperty&, const SchemaProperty&) = default;
};

struct GenerationSchema {
    // Names the answer's type for a server ("ParsedEvent").
    QString name;
    // Said of the whole answer; empty for none.
    QString description;
    // In the order the model should produce them.
    std::vector<SchemaProperty> properties;

    friend bool operator==(const GenerationSchema&, const GenerationSchema&) = default;

    // A JSON Schema object, compact, with the properties in their order:
    // {"type":"object","properties":{…},"required":[…all…],
    //  "additionalProperties":false}; "description" only when set.
    QByteArray toJsonSchema() const;
};

// `text` as a JSON string literal, quotes included.
QByteArray jsonString(const QString& text);

}  // namespace quillet::model
