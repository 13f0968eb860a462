// Named operations a class lists as replaceable: listing them and exchanging two of
// them, in a class and in a subclass that inherits them.
#include "Platform/Core/Value.h"
#include "Util/NSObject+MethodSwizzlingCategory.h"
#include "Util/OperationTable.h"
#include "Util/PaxUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Base class of the pair under test. Each operation answers its own name, so after an exchange the
// answer tells which body now sits under a name.
struct Engine {
    std::string started;
    // The table is a local static handed out by reference: it is built on first use, and an
    // exchange made through it lasts for the rest of the process. A test that exchanges operations
    // therefore has to exchange them back before it ends.
    static OperationTable<Value(Engine&, const Value&)>& operationTable() {
        static OperationTable<Value(Engine&, const Value&)> table{
            {"start",
             [](Engine& engine, const Value& how) {
                 // Keeps the argument on the object, so a test can see that both the object and
                 // the argument reached the operation. An argument that is no string leaves the
                 // text empty.
                 engine.started = how.str().value_or("");
                 return Value("start");
             }},
            {"stop", [](Engine&, const Value&) { return Value("stop"); }},
        };
        return table;
    }
    static OperationTable<Value(const Value&)>& classOperationTable() {
        static OperationTable<Value(const Value&)> table{
            {"make", [](const Value&) { return Value("make"); }},
            {"describe", [](const Value&) { return Value("describe"); }},
        };
        return table;
    }
};

// Subclass with one operation of its own; start and stop are reached through the base table.
struct TurboEngine : Engine {
    static OperationTable<Value(TurboEngine&, const Value&)>& operationTable() {
        // Given the base table and the subclass's own entries separately, which is what lets the
        // list show boost alone while a lookup still finds start.
        static OperationTable<Value(TurboEngine&, const Value&)> table(
            Engine::operationTable(), {{"boost", [](TurboEngine&, const Value&) { return Value("boost"); }}});
        return table;
    }
    static OperationTable<Value(const Value&)>& classOperationTable() {
        // Has no entries of its own, so each class operation found here is inherited until an
        // exchange copies it in.
        static OperationTable<Value(const Value&)> table(Engine::classOperationTable(), {});
        return table;
    }
};

// What the operation under `name` answers for a fresh object of T; empty when T has none.
template <class T> std::string answer(const std::string& name) {
    // Looked up again on every call, so an exchange made just before is seen. A question mark
    // would mean that the operation exists but answered something other than a string.
    auto operation = T::operationTable().find(name);
    T object;
    return operation ? operation(object, Value()).str().value_or("?") : "";
}
template <class T> std::string classAnswer(const std::string& name) {
    auto operation = T::classOperationTable().find(name);
    return operation ? operation(Value()).str().value_or("?") : "";
}

using Names = std::vector<std::string>;

} // namespace

TEST(ReplaceableOperationsTest, TheListHoldsTheClassesOwnOperations) {
    // Starts at a value no list can have, so a count that was never written would show.
    int count = -1;
    EXPECT_EQ(PaxUtil::geMethodNameList<Engine>(&count), (Names{"start", "stop"}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(PaxUtil::geMethodNameList<TurboEngine>(&count), (Names{"boost"}));
    EXPECT_EQ(count, 1);
    // The count is optional: with a null pointer the list comes back the same.
    EXPECT_EQ(PaxUtil::geMethodNameList<TurboEngine>(nullptr), (Names{"boost"}));
    // Inherited operations are found and called through the subclass's table.
    TurboEngine turbo;
    EXPECT_TRUE(TurboEngine::operationTable().perform("start", turbo, Value("cold")));
    EXPECT_EQ(turbo.started, "cold");
    EXPECT_FALSE(TurboEngine::operationTable().perform("missing", turbo, Value()));
}

TEST(ReplaceableOperationsTest, AnExchangeOfUnknownNamesAnswersNoAndChangesNothing) {
    struct Case {
        const char* first;
        const char* second;
    };
    // Covers an unknown name on either side, on both sides, and the empty name. The pair with
    // boost shows that the base class doesn't see what only its subclass lists.
    for (const Case& c : {Case{"start", "missing"}, Case{"missing", "start"}, Case{"missing", "other"},
                          Case{"boost", "start"}, Case{"", "stop"}}) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        EXPECT_FALSE(MethodSwizzlingCategory::swizzleMethod<Engine>(c.first, c.second));
        // None of these names is a class operation, so here both sides are unknown in each pair.
        EXPECT_FALSE(MethodSwizzlingCategory::swizzleClassMethod<Engine>(c.first, c.second));
        EXPECT_EQ(PaxUtil::geMethodNameList<Engine>(nullptr), (Names{"start", "stop"}));
        EXPECT_EQ(answer<Engine>("start"), "start");
        EXPECT_EQ(answer<Engine>("stop"), "stop");
        EXPECT_EQ(classAnswer<Engine>("make"), "make");
    }
    // The subclass copies nothing in for an exchange that fails.
    EXPECT_FALSE(MethodSwizzlingCategory::swizzleMethod<TurboEngine>("start", "missing"));
    // Since start is inherited, it would have to be copied in before an exchange. The list would
    // then show it if the copy were made before the second name was checked.
    EXPECT_EQ(PaxUtil::geMethodNameList<TurboEngine>(nullptr), (Names{"boost"}));
}

TEST(ReplaceableOperationsTest, AnExchangeSwapsTwoOperationsAndLeavesTheBaseClassAlone) {
    // In the subclass, with an inherited operation: copied in first, the base keeps it.
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleMethod<TurboEngine>("start", "boost"));
    EXPECT_EQ(answer<TurboEngine>("start"), "boost");
    EXPECT_EQ(answer<TurboEngine>("boost"), "start");
    // The copied operation comes after the subclass's own, so boost stays first.
    EXPECT_EQ(PaxUtil::geMethodNameList<TurboEngine>(nullptr), (Names{"boost", "start"}));
    EXPECT_EQ(answer<Engine>("start"), "start");
    EXPECT_EQ(PaxUtil::geMethodNameList<Engine>(nullptr), (Names{"start", "stop"}));

    // In the base class: a subclass that did not copy the operation in follows it, one
    // that did keeps its own.
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleMethod<Engine>("start", "stop"));
    EXPECT_EQ(answer<Engine>("start"), "stop");
    EXPECT_EQ(answer<Engine>("stop"), "start");
    // TurboEngine has no stop of its own, so it finds the one in Engine, which now holds the body
    // of start. Its start was copied in and swapped earlier, so it still answers boost.
    EXPECT_EQ(answer<TurboEngine>("stop"), "start");
    EXPECT_EQ(answer<TurboEngine>("start"), "boost");

    // Exchanged again, each is back.
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleMethod<Engine>("stop", "start"));
    // Both tables need undoing, as each holds its own swap; the order of the two names doesn't
    // matter. The tests above expect TurboEngine to list boost alone, so they have to run before
    // this one copies start in.
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleMethod<TurboEngine>("boost", "start"));
    for (const char* name : {"start", "stop"})
        EXPECT_EQ(answer<Engine>(name), name);
    for (const char* name : {"start", "stop", "boost"})
        EXPECT_EQ(answer<TurboEngine>(name), name);
    // An operation exchanged with itself stays.
    EXPECT_TRUE(MethodSwizzlingCategory::swizzleMethod<Engine>("stop", "stop"));
    EXPECT_EQ(answer<Engine>("stop"), "stop");
}

TEST(ReplaceableOperationsTest, ClassOperationsAreExchangedTheSameWay) {
    // Both names are inherited here, so both are copied into the subclass before they change
    // places.
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleClassMethod<TurboEngine>("make", "describe"));
    EXPECT_EQ(classAnswer<TurboEngine>("make"), "describe");
    EXPECT_EQ(classAnswer<TurboEngine>("describe"), "make");
    EXPECT_EQ(classAnswer<Engine>("make"), "make") << "the base class keeps its own";
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleClassMethod<Engine>("make", "describe"));
    EXPECT_EQ(classAnswer<Engine>("make"), "describe");
    // The copy holds the operation itself and not a reference to the base's name. If make merely
    // pointed to describe in Engine, it would now answer make, because Engine has just swapped the
    // two.
    EXPECT_EQ(classAnswer<TurboEngine>("make"), "describe") << "the subclass keeps its own copy";
    // A second exchange undoes the first, in both classes, so the static tables are left as they
    // were found.
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleClassMethod<Engine>("make", "describe"));
    ASSERT_TRUE(MethodSwizzlingCategory::swizzleClassMethod<TurboEngine>("make", "describe"));
    EXPECT_EQ(classAnswer<Engine>("make"), "make");
    EXPECT_EQ(classAnswer<TurboEngine>("make"), "make");
}
