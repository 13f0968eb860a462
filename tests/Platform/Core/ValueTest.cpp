#include "Platform/Core/Value.h"
#include "Platform/Core/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextReading {
    const char* text;
    int64_t integer;
    double real;
    bool boolean;
};

TEST(ValueTest, TextReadingsTakeTheLeadingNumber) {
    const TextReading cases[] = {
        {"42abc", 42, 42, true}, {" -7x", -7, -7, true},
        {"true", 0, 0, true},    {"no", 0, 0, false},
        {"  +007", 7, 7, true},  {"12.5", 12, 12.5, true},
        {"abc", 0, 0, false},    {"", 0, 0, false},
        {"Yes", 0, 0, true},     {"-0", 0, 0, false},
        {"1e3", 1, 1000, true},  {"inf", 0, 0, false},
        {".5", 0, 0.5, false},   {"99999999999999999999", INT64_MAX, 1e20, true},
    };
    for (const auto& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.longLongValue(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.real) << c.text;
        EXPECT_EQ(v.boolValue(), c.boolean) << c.text;
    }
    EXPECT_EQ(Value("99999999999").intValue(), INT32_MAX);
}

TEST(ValueTest, NullAndNumbersAnswerTolerantly) {
    Value null;
    EXPECT_EQ(null.length(), 0u);
    EXPECT_FALSE(null.str());
    EXPECT_EQ(null.intValue(), 0);
    EXPECT_FALSE(null.boolValue());
    EXPECT_TRUE(null.get("key").isNull());
    EXPECT_TRUE(Value("text").get("key").isNull());

    EXPECT_EQ(Value(2015).length(), 4u);
    EXPECT_EQ(Value(2015).str(), "2015");
    EXPECT_EQ(Value(12.5).str(), "12.5");
    EXPECT_EQ(Value(3.0).str(), "3");
    EXPECT_EQ(Value(true).str(), "1");
    EXPECT_EQ(Value("漂亮").length(), 2u);
    EXPECT_EQ(Value(null).description(), "<null>");
}

TEST(ValueTest, DecodingKeepsOrderAndNeverThrows) {
    auto decoded = Value::parse(R"({"b":1,"a":[1,"x",null],"c":{"d":2.5}})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(decoded->get("a").count(), 3u);
    EXPECT_EQ(decoded->get("c").get("d").floatValue(), 2.5f);
    EXPECT_EQ(decoded->dump(), R"({"b":1,"a":[1,"x",null],"c":{"d":2.5}})");

    for (std::string bad : {std::string("{"), std::string("<html>"), std::string(600, '[')}) {
        Error error;
        EXPECT_FALSE(Value::parse(bad, &error)) << bad;
        EXPECT_NE(error.localizedDescription().find("Bad JSON"), std::string::npos);
    }
}

TEST(ValueTest, WritingIntoTheWrongKindDoesNothing) {
    Value v;
    v.set("a", 1);
    EXPECT_EQ(v.get("a").intValue(), 1);
    v.append(2);
    EXPECT_FALSE(v.isArray());
    Value text("x");
    text.set("a", 1);
    EXPECT_EQ(text, Value("x"));
}

} // namespace
