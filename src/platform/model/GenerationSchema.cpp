#include "platform/model/GenerationSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quillet::model {

namespace {

const char* typeName(ValueType type) {
    switch (type) {
        case ValueType::string: return "string";
        case ValueType::boolean: return "boolean";
        case ValueType::integer: return "integer";
    }
    return "string";
}

}  // namespace

QByteArray jsonString(const QString& text) {
    // QJsonDocument escapes quotes, backslashes and control characters and
    // writes the rest as UTF-8; strip the array brackets around the one value.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray GenerationSchema::toJsonSchema() const {
    // Written by hand: QJsonObject sorts its keys, and the models that read
    // the schema produce the properties in the order they are listed.
    QByteArray out = R"({"type":"object",)";
    if (!description.isEmpty()) out += R"("description":)" + jsonString(description) + ',';
    out += R"("properties":{)";
    QByteArray required;
    for (size_t i = 0; i < properties.size(); ++i) {
        const SchemaProperty& p = properties[i];
        if (i > 0) {
            out += ',';
            required += ',';
        }
        out += jsonString(p.name) + R"(:{"type":")" + typeName(p.type) + R"(","description":)" +
               jsonString(p.description) + '}';
        required += jsonString(p.name);
    }
    out += R"(},"required":[)" + required + R"(],"additionalProperties":false})";
    return out;
}

}  // namespace quillet::model
