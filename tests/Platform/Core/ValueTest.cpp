#include "Platform/Core/Value.h"
#include "Platform/Core/Error.h"
#include "Platform/Core/JsonDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

TEST(ValueTest, DecodingGivesTheJsonLibrarysOwnTree) {
    // Same values, kinds and key order as the library's builder, repeated keys included
    // (first place, last value), and the same refusals.
    const std::string texts[] = {
        R"({"a":1,"b":{"c":[],"d":{}},"a":{"x":2},"e":[[],[{}],[1,[2,[3]]]]})",
        R"([-9223372036854775808,18446744073709551615,0.1,-0.0,1E2,true,false,null])",
        R"({"long key that does not fit a short string":"and a value that does not either","":""})",
        R"(["\u6f02\u4eae","\ud83d\ude00","tab\there","漂亮"])",
        R"({"list":[{"id":1,"id":2},{"id":3,"name":null},{}],"total":3})",
        // A repeated key whose first value owns memory (freed when the second replaces it).
        R"({"a":"a text too long to be kept inside the node","a":[1],"b":{"c":[2]},"b":"x"})",
        "  \"only a string\"  ", "12", "[1,]", "{\"a\" 1}", "[\"\\ud800\"]", "{} {}", "", "[1e400]", "[-0,0,-1]",
        // Past 64 bits: floating point, as the library reads it.
        "[18446744073709551616,-9223372036854775809]", "\xEF\xBB\xBF[1]",
    };
    // Many keys, some alike in length and last letter, two of them repeated late.
    std::string manyKeys = "{";
    for (int i = 0; i < 80; ++i)
        manyKeys += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    manyKeys += R"("k5":"again","k70":[],"k9":{}})";
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(manyKeys);
    for (const auto& text : all) {
        auto ours = Value::parse(text);
        auto theirs = Value::Json::parse(text, nullptr, false);
        ASSERT_EQ(ours.has_value(), !theirs.is_discarded()) << text;
        if (ours) {
            EXPECT_EQ(ours->json(), theirs) << text;
        }
    }
    // An empty view may carry no data at all.
    EXPECT_FALSE(Value::parse(std::string_view()));
    EXPECT_TRUE(JsonDecoder::decode(texts[0]));
    EXPECT_FALSE(JsonDecoder::decode("[18446744073709551616]"));
}

TEST(ValueTest, NestingIsLimitedAndBracketsInsideStringsDoNotCount) {
    auto nested = [](int depth, const std::string& inside) {
        return std::string(static_cast<size_t>(depth), '[') + inside +
               std::string(static_cast<size_t>(depth), ']');
    };
    // Strings full of brackets, with escaped quotes and backslashes before their end.
    const std::string tricky = R"(["[[[{{{", "a\"[[[", "\\", "\\\"{{", "x"])";
    struct Case {
        std::string text;
        bool decodes;
    } cases[] = {
        {nested(Value::MaxDepth, "1"), true},
        {nested(Value::MaxDepth + 1, "1"), false},
        {nested(Value::MaxDepth - 1, tricky), true},
        {nested(Value::MaxDepth, tricky), false},
        {R"({"k":")" + std::string(2000, '[') + R"("})", true},
        // A string that ends in an escaped backslash ends there: what follows counts.
        {R"({"k":"\\","l":)" + std::string(600, '[') + "1" + std::string(600, ']') + "}", false},
        {R"({"k":"\\","l":)" + std::string(500, '[') + "1" + std::string(500, ']') + "}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value::parse(c.text).has_value(), c.decodes) << c.text.substr(0, 80);
    auto decoded = Value::parse(tricky);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded->at(1).str(), "a\"[[[");
    EXPECT_EQ(*decoded->at(3).str(), "\\\"{{");
}

TEST(ValueTest, TreesOfAnyDepthAreFreedWholeAndCopiesStayWhole) {
    // Built by hand, a tree has no depth limit: one far deeper than the call stack could
    // walk is freed (and its leaks would show under the sanitizers), and so are wide
    // dictionaries and arrays holding long strings at every level.
    {
        Value deep = Value::array();
        for (int i = 0; i < 200000; ++i) {
            Value outer = Value::array();
            outer.append(std::move(deep));
            if (i % 1000 == 0)
                outer.append(Value(std::string(40, 'x')));
            deep = std::move(outer);
        }
    }
    auto row = Value::parse(R"({"name":"a name too long for a short string","tags":[{"k":[1,"two"]}],"n":null})");
    ASSERT_TRUE(row);
    Value page = Value::object();
    page.set("list", Value::array());
    for (int i = 0; i < 3; ++i)
        page.json()["list"].push_back(row->json());
    Value copy = page;
    page = Value();
    row.reset();
    EXPECT_EQ(copy.get("list").at(2).dump(), R"({"name":"a name too long for a short string","tags":[{"k":[1,"two"]}],"n":null})");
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

TEST(ValueTest, ATreeOutlivesTheThreadThatMadeItAndIsFreedOnAnother) {
    // Decoded trees cross threads (made by a worker, read and freed on the main thread,
    // and the other way), and their nodes come from blocks each thread keeps for
    // the tree's allocator: a tree must stay whole after its thread has ended.
    const std::string text = R"({"list":[{"name":"a name too long for a short string","n":1}],"total":1})";
    std::optional<Value> fromWorker;
    std::thread([&] { fromWorker = Value::parse(text); }).join();
    ASSERT_TRUE(fromWorker);
    EXPECT_EQ(fromWorker->dump(), text);

    auto fromMain = Value::parse(text);
    std::thread([tree = std::move(fromMain)]() mutable {
        EXPECT_EQ(tree->get("total").intValue(), 1);
        tree.reset();
    }).join();
    fromWorker.reset();
}

} // namespace
