#include "platform/model/GeneratedContent.h"
#include "platform/model/GenerationSchema.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace quillet::model {
namespace {

TEST(GenerationSchema, JsonSchemaKeepsThePropertyOrder) {
    const GenerationSchema schema{"Answer", "", {
        {"zeta", ValueType::string, "Last letter \"z\"\n"},
        {"alpha", ValueType::boolean, "First"},
        {"mid", ValueType::integer, "Arrow \u2192"},
    }};
    EXPECT_EQ(schema.toJsonSchema(),
              QByteArray(R"({"type":"object","properties":{"zeta":{"type":"string","description":"Last letter \"z\"\n"},)"
                         R"("alpha":{"type":"boolean","description":"First"},)"
                         R"("mid":{"type":"integer","description":"Arrow )") + QByteArray("\xe2\x86\x92") +
                  R"("}},"required":["zeta","alpha","mid"],"additionalProperties":false})");
    const GenerationSchema described{"A", "Said of the whole", {}};
    EXPECT_EQ(described.toJsonSchema(),
              R"({"type":"object","description":"Said of the whole","properties":{},"required":[],"additionalProperties":false})");
}

TEST(GenerationSchema, JsonString) {
    EXPECT_EQ(jsonString("plain"), R"("plain")");
    EXPECT_EQ(jsonString("a\"b\\c\u0001"), R"("a\"b\\c\u0001")");
    EXPECT_EQ(jsonString(QString::fromUtf8("caf\xc3\xa9")), "\"caf\xc3\xa9\"");
}

TEST(GeneratedContent, StrictReaders) {
    const auto c = GeneratedContent::fromJson(
        R"({"s":"text","b":true,"i":15,"f":15.5,"whole":15.0,"big":9007199254740993,"huge":1e300,"n":null,"neg":-3})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->string("s"), "text");
    EXPECT_FALSE(c->string("b"));
    EXPECT_FALSE(c->string("missing"));
    EXPECT_EQ(c->boolean("b"), true);
    EXPECT_FALSE(c->boolean("i"));
    EXPECT_EQ(c->integer("i"), 15);
    EXPECT_EQ(c->integer("neg"), -3);
    EXPECT_FALSE(c->integer("f"));
    EXPECT_EQ(c->integer("whole"), 15);
    EXPECT_EQ(c->integer("big"), 9007199254740993LL);  // read as an integer, exactly
    EXPECT_FALSE(c->integer("huge"));
    EXPECT_FALSE(c->integer("n"));
    EXPECT_FALSE(c->integer("s"));
    EXPECT_FALSE(c->id());
}

TEST(GeneratedContent, SetKeepsOrderAndReplaces) {
    GeneratedContent c;
    c.set("b", 1);
    c.set("a", QStringLiteral("x"));
    c.set("b", true);
    EXPECT_EQ(c.toJson(), R"({"b":true,"a":"x"})");
    EXPECT_EQ(c.properties().size(), 2u);
    GeneratedContent d = c;
    EXPECT_EQ(c, d);
    d.setId(QStringLiteral("x"));
    EXPECT_NE(c, d);
}

}  // namespace
}  // namespace quillet::model
