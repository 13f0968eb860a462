/*
 * Exercises helpers that work on objects from outside: calling a method through its pointer,
 * attaching values to an object, reading members by name, deep copying and measuring an archive.
 * The small structs below supply what the helpers work on, and a static property table links a
 * struct's member names to the members themselves. Attached values live in a store shared by the
 * process and go away with their object, whereas properties added at run time live in a dictionary
 * inside the object.
 */
#include "Platform/Core/KeyedArchive.h"
#include "Util/NSObject+Orvel.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/NSObject+PaxCopy.h"
#include "Util/PaxUtil.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

namespace {

// A class with a fixed set of properties and no dictionary for more, so adding one has no effect.
// Its Value members start null, its plain ones at 0 and false.
struct MappedCar {
    Value plate;
    Value owners;
    int32_t seats = 0;
    bool insured = false;
    static const PropertyTable<MappedCar>& propertyTable() {
        // Built on the first call and shared by later ones. A member left out of the table cannot
        // be reached by name.
        static const PropertyTable<MappedCar> table{{"plate", &MappedCar::plate},
                                                    {"owners", &MappedCar::owners},
                                                    {"seats", &MappedCar::seats},
                                                    {"insured", &MappedCar::insured}};
        return table;
    }
};

// A class that takes properties added at run time.
struct Listing {
    Value plate;
    // Takes the properties added at run time. It is left out of the table, and it belongs to the
    // single object, so two listings do not see each other's additions.
    Value dictCustomerProperty;
    static const PropertyTable<Listing>& propertyTable() {
        static const PropertyTable<Listing> table{{"plate", &Listing::plate}};
        return table;
    }
};

// Counts calls so that a test can see which object was reached. count() raises the counter of its
// argument, not its own, and gives -1 for null.
struct Receiver {
    std::string seen;
    int calls = 0;
    void take(const std::string& text) {
        seen = text;
        ++calls;
    }
    int count(Receiver* other) { return other ? ++other->calls : -1; }
};

TEST(InvokeMethodTest, CallsTheMemberWithItsOneArgument) {
    auto target = std::make_shared<Receiver>();
    std::string receiver = "tapped";
    Orvel::invokeMethodTarget(receiver, &Receiver::take, target); // the receiver is the argument
    EXPECT_EQ(target->seen, "tapped");

    Orvel::invokeMethodObject(target, &Receiver::take, std::string("object")); // the receiver is called
    EXPECT_EQ(target->seen, "object");
    // One call from each of the two forms above.
    EXPECT_EQ(target->calls, 2);

    // No target or receiver: nothing is called and nothing fails.
    Orvel::invokeMethodTarget(receiver, &Receiver::take, std::shared_ptr<Receiver>());
    // The cast gives the null pointer a class, which a bare nullptr would not have.
    Orvel::invokeMethodObject(static_cast<Receiver*>(nullptr), &Receiver::take, std::string("x"));
    EXPECT_EQ(target->calls, 2);

    Receiver other;
    Orvel::invokeMethodTarget(&other, &Receiver::count, target.get()); // a result is dropped
    // The method ran on target with other as its argument, so it is other's counter that goes from
    // 0 to 1.
    EXPECT_EQ(other.calls, 1);
}

TEST(InvokeMethodTest, ReferenceCountingCallsAnswerTheReceiverAndChangeNothing) {
    auto car = std::make_shared<MappedCar>();
    // Comparing addresses shows that the very same variable comes back, not a copy of the pointer.
    EXPECT_EQ(&Orvel::retain_(car), &car);
    EXPECT_EQ(&Orvel::autorelease_(car), &car);
    Orvel::release_(car);
    // The shared pointer alone decides the lifetime, so after retain, autorelease and release
    // there is still exactly one owner.
    EXPECT_EQ(car.use_count(), 1);
}

TEST(AssociatedValueTest, ValuesLiveBesideTheirObjectOnly) {
    auto car = std::make_shared<MappedCar>();
    auto other = std::make_shared<MappedCar>();
    // The store is shared by the whole process and may already hold objects, so the test compares
    // against this starting number.
    size_t before = PaxUtil::associatedObjectCount();

    PaxUtil::addAssociatedWithtarget(car, "note", std::any(std::string("first")));
    PaxUtil::addAssociatedWithtarget(car, "note", std::any(std::string("second"))); // the first one stays
    EXPECT_EQ(std::any_cast<std::string>(PaxUtil::getAssociatedValueWithTarget(car, "note")), "first");
    EXPECT_FALSE(PaxUtil::getAssociatedValueWithTarget(car, "other").has_value());
    EXPECT_FALSE(PaxUtil::getAssociatedValueWithTarget(other, "note").has_value());
    EXPECT_FALSE(PaxUtil::getAssociatedValueWithTarget(std::shared_ptr<MappedCar>(), "note").has_value());

    // A value held for the object is released once the object is gone.
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    // Moved in, so the store becomes the only owner and the weak pointer can show when the value
    // is released.
    PaxUtil::addAssociatedWithtarget(car, "held", std::any(std::move(held)));
    // Objects are counted, not values: car now carries both "note" and "held" but adds just one.
    EXPECT_EQ(PaxUtil::associatedObjectCount(), before + 1);
    // The last reference to car goes here, and its entry must go with it, without any further call
    // to the store.
    car.reset();
    EXPECT_EQ(PaxUtil::associatedObjectCount(), before);
    EXPECT_TRUE(watch.expired());

    // A new object (even at the same address) starts without values.
    auto fresh = std::make_shared<MappedCar>();
    EXPECT_FALSE(PaxUtil::getAssociatedValueWithTarget(fresh, "note").has_value());
}

TEST(ReflectionTest, VariablesAndPropertiesAreReadThroughThePropertyTable) {
    MappedCar car;
    PWKeyValue::setKeyValues(car, jsonValue(R"({"plate":"京A12345","seats":5,"insured":true})"));
    // A leading underscore asks for the variable, the bare name for the property. The two lookups
    // do not answer for each other: "_seats" gives 5 as a variable and null as a property, "seats"
    // the reverse. Unknown and empty names give null in both.
    struct Case {
        const char* name;
        Value ivar;
        Value property;
    } cases[] = {
        {"plate", Value(), Value("京A12345")}, {"_plate", Value("京A12345"), Value()},
        {"_seats", Value(5), Value()},         {"seats", Value(), Value(5)},
        {"_insured", Value(true), Value()},    {"_owners", Value(), Value()}, // null stays null
        {"_missing", Value(), Value()},        {"", Value(), Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaxUtil::getIvarValueWithTarget(car, c.name), c.ivar);
        EXPECT_EQ(PaxUtil::getPropertyValueWithTarget(car, c.name), c.property);
    }
    // Nothing can be added to a finished class.
    PaxUtil::addIvarWithtarget(car, "extra", Value(1));
    // Read with the underscore, the form under which an added variable would be found.
    EXPECT_TRUE(PaxUtil::getIvarValueWithTarget(car, "_extra").isNull());
}

TEST(ReflectionTest, PropertiesAddedAtRunTimeLiveInTheObjectsOwnDictionary) {
    // Must exist before the first property is added, as the messages are part of what is checked.
    LogCapture log;
    Listing listing, other;
    listing.plate = Value("京A12345");
    PaxUtil::addPropertyWithtarget(listing, "colour", Value("红"));
    // A new property logs its value first and then the success message.
    EXPECT_EQ(log.text(), "红\n创建属性Property成功\n");
    // Added again: the value is replaced, and nothing more is logged.
    log.clear();
    PaxUtil::addPropertyWithtarget(listing, "colour", Value("白"));
    PaxUtil::addPropertyWithtarget(listing, "seats", Value(5));
    // A name the class has as a data property, or no name, adds nothing.
    PaxUtil::addPropertyWithtarget(listing, "plate", Value("沪B00001"));
    PaxUtil::addPropertyWithtarget(listing, "", Value(1));
    // Four calls were made since the log was cleared, but only "seats" was new: "colour" was
    // replaced, and "plate" and the empty name were turned away.
    EXPECT_EQ(log.text(), "5\n创建属性Property成功\n");
    // The other listing is asked for "colour" as well, to show that the addition stayed with the
    // first object. "plate" still has the value set directly, not the refused one.
    struct Case {
        const Listing* object;
        const char* name;
        Value value;
    } cases[] = {
        {&listing, "colour", Value("白")}, {&listing, "seats", Value(5)}, {&listing, "plate", Value("京A12345")},
        {&listing, "missing", Value()},    {&listing, "", Value()},       {&other, "colour", Value()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaxUtil::getPropertyValueWithTarget(*c.object, c.name), c.value) << c.name;
    EXPECT_EQ(listing.dictCustomerProperty.keys(), (std::vector<std::string>{"colour", "seats"}));
}

TEST(CopyTest, MutableCopiesAreDeep) {
    auto car = std::make_shared<MappedCar>();
    car->owners = jsonValue(R"([{"name":"a"}])");
    car->seats = 4;
    auto copy = PaxCopy::mutableCopyWithZone(car);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, car);
    EXPECT_EQ(copy->seats, 4);
    // Changes an element inside the nested array. A copy that shared its JSON with the original
    // would change car->owners too.
    copy->owners.json()[0]["name"] = "b";
    EXPECT_EQ(car->owners, jsonValue(R"([{"name":"a"}])"));
    // A null pointer gives a null copy.
    EXPECT_FALSE(PaxCopy::mutableCopyZone(std::shared_ptr<MappedCar>()));

    // For a vector the elements are copied as well: the result holds a new car, not a second
    // pointer to the same one.
    std::vector<std::shared_ptr<MappedCar>> cars{car};
    auto copies = PaxCopy::mutableCopyZone(cars);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], car);
}

TEST(ArchiveSizeTest, IsTheSizeOfTheKeyedArchiveUnderItsKey) {
    Value object = jsonValue(R"({"plate":"京A12345","seats":5})");
    uint32_t size = PaxUtil::getAllBytesWithObject(object);
    // Archived again under the same key as the helper uses, the object must give the same number
    // of bytes. Reading it back shows that those bytes hold the whole object.
    Value::Bytes archive = KeyedArchive::archive(object, "kSerializeGetAllBytes");
    EXPECT_EQ(size, archive.size());
    EXPECT_EQ(KeyedArchive::unarchive(archive, "kSerializeGetAllBytes"), object);
    // A larger object takes more bytes; even nothing takes the archive's frame.
    EXPECT_GT(PaxUtil::getAllBytesWithObject(jsonValue(R"({"plate":"京A12345","seats":5,"more":"x"})")),
              size);
    EXPECT_GT(PaxUtil::getAllBytesWithObject(Value()), 0u);
}

} // namespace
