/*
 * Checks how dictionaries from JSON or property lists become typed objects and turn back into
 * dictionaries. A model class lists its properties in a table, and the mapper looks up a key there
 * after raising its first character, then converts the value to the property's type. The sample
 * classes cover plain tables, tables built on a base class, renamed keys and creation through a
 * factory. The later tests cover typed getters, tolerant reading of null values, string splitting
 * and the escapes in a dictionary's description.
 */
#include "Util/NSDictionary+Convenient.h"
#include "Util/NSDictionary+Orvel.h"
#include "Util/NSDictionary+Unicode.h"
#include "Util/NSObject+PWKeyValue.h"
#include "Util/NSString+Orvel.h"
#include "Util/PaxUtil.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Has a property for each storage type used by these tests: Value keeps whatever JSON gave, while
// the numbers and the flag receive a conversion.
struct Account {
    Value Id;
    Value phoneNo;
    Value token;
    Value list;
    float remainMoney = 0;
    int32_t count = 0;
    int64_t total = 0;
    bool isVip = false;
    // Control state: never in the table, so no answer can reach it.
    std::function<void()> onChange;
    bool busy = false;

    static const PropertyTable<Account>& propertyTable() {
        // The table is built on the first call and shared from then on, so the returned reference
        // stays valid. The order of its entries matters when two of them match the same key.
        static const PropertyTable<Account> table{
            {"Id", &Account::Id},
            {"phoneNo", &Account::phoneNo},
            {"token", &Account::token},
            {"list", &Account::list},
            {"remainMoney", &Account::remainMoney},
            {"count", &Account::count},
            {"total", &Account::total},
            {"isVip", &Account::isVip},
        };
        return table;
    }
};

TEST(KeyValueMappingTest, EntriesLandOnThePropertyOfTheSameName) {
    auto account = PWKeyValue::objectWithKeyValues<Account>(jsonValue(
        R"({"id":17,"phoneNo":"13800138000","token":null,"list":[{"a":1},{"b":2}],"unknown":"x"})"));
    // The key "id" has reached Id, and "unknown" matches no entry and is dropped without an error.
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->Id.isInteger()); // a number stays a number
    EXPECT_EQ(account->Id.longLongValue(), 17);
    EXPECT_EQ(account->phoneNo, Value("13800138000"));
    EXPECT_TRUE(account->token.isNull());
    EXPECT_EQ(account->list, jsonValue(R"([{"a":1},{"b":2}])")); // the raw array
}

TEST(KeyValueMappingTest, KeysMatchAfterRaisingTheFirstCharacterOnly) {
    struct Case {
        const char* key;
        bool fillsPhoneNo;
    };
    // "phoneno" turns into "Phoneno", which still differs from "PhoneNo" in its second capital.
    // The trailing space is not trimmed, and the empty key matches nothing.
    const Case cases[] = {{"phoneNo", true},  {"PhoneNo", true},   {"phoneno", false},
                          {"PHONENO", false}, {"phoneNo ", false}, {"", false}};
    for (const auto& c : cases) {
        Account account;
        Value dictionary = Value::object();
        dictionary.set(c.key, "1");
        PWKeyValue::setKeyValues(account, dictionary);
        // A new Account holds null here, so anything else means that the key was matched.
        EXPECT_EQ(!account.phoneNo.isNull(), c.fillsPhoneNo) << '"' << c.key << '"';
    }
}

// Two entries that fill the same key ("id" and "Id"): the first in the table takes it.
struct Twins {
    Value id;
    Value name;
    Value Id;

    // The order of this table is what the tests depend on: with "Id" listed before "id", the value
    // would land on the other member.
    static const PropertyTable<Twins>& propertyTable() {
        static const PropertyTable<Twins> table{
            {"id", &Twins::id},
            {"name", &Twins::name},
            {"Id", &Twins::Id},
        };
        return table;
    }
};

TEST(KeyValueMappingTest, KeysFindTheirPropertyInAnyOrder) {
    // The keys come in another order than the table's entries, so a mapper that paired them by
    // position would fill the wrong properties.
    auto account = PWKeyValue::objectWithKeyValues<Account>(
        jsonValue(R"({"isVip":true,"total":3,"phoneNo":"p","count":2,"Id":1,"remainMoney":"2.5"})"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->isVip);
    EXPECT_EQ(account->total, 3);
    EXPECT_EQ(account->phoneNo, Value("p"));
    EXPECT_EQ(account->count, 2);
    EXPECT_EQ(account->Id, Value(1));
    // An exact comparison is fine because 2.5 has an exact float form.
    EXPECT_EQ(account->remainMoney, 2.5f);

    // "id" and "Id" both match the key "Id"; "id" comes first in the table.
    auto twins = PWKeyValue::objectWithKeyValues<Twins>(jsonValue(R"({"name":"n","Id":1})"));
    ASSERT_TRUE(twins);
    EXPECT_EQ(twins->id, Value(1));
    EXPECT_TRUE(twins->Id.isNull());
}

TEST(KeyValueMappingTest, NullAndMissingKeysKeepWhatThePropertyHeld) {
    Account account;
    // The starting values differ from the defaults, so a null that cleared a property would be
    // noticed.
    account.token = "kept";
    account.remainMoney = 3.5f;
    account.isVip = true;
    PWKeyValue::setKeyValues(account, jsonValue(R"({"token":null,"remainMoney":null,"isVip":null})"));
    EXPECT_EQ(account.token, Value("kept"));
    EXPECT_FLOAT_EQ(account.remainMoney, 3.5f);
    EXPECT_TRUE(account.isVip);
}

TEST(KeyValueMappingTest, ScalarPropertiesReceiveTheReading) {
    struct Case {
        const char* entry;
        float remainMoney;
        int32_t count;
        int64_t total;
        bool isVip;
    };
    // A row gives one JSON entry and what it becomes in four property types. Text is read as a
    // number, so "12.5" gives 12 in the integers, and -2.75 loses its fraction towards zero.
    // "true" as text sets the flag but counts as 0 in the numbers, while the literal true counts
    // as 1. The last row is too large for 32 bits and stops at INT32_MAX, but fits into 64.
    const Case cases[] = {
        {R"("12.5")", 12.5f, 12, 12, true},
        {R"("abc")", 0, 0, 0, false},
        {R"("true")", 0, 0, 0, true},
        {R"("no")", 0, 0, 0, false},
        {"7", 7, 7, 7, true},
        {"-2.75", -2.75f, -2, -2, true},
        {"true", 1, 1, 1, true},
        {"0", 0, 0, 0, false},
        {"99999999999", 99999999999.0f, INT32_MAX, 99999999999, true},
    };
    for (const auto& c : cases) {
        Account account;
        std::string text = R"({"remainMoney":X,"count":X,"total":X,"isVip":X})";
        // Replaces the placeholders one after the other until none is left. The loop ends because
        // no entry contains a capital X itself.
        for (size_t at; (at = text.find('X')) != std::string::npos;)
            text.replace(at, 1, c.entry);
        PWKeyValue::setKeyValues(account, jsonValue(text));
        EXPECT_FLOAT_EQ(account.remainMoney, c.remainMoney) << c.entry;
        EXPECT_EQ(account.count, c.count) << c.entry;
        EXPECT_EQ(account.total, c.total) << c.entry;
        EXPECT_EQ(account.isVip, c.isVip) << c.entry;
    }
}

TEST(KeyValueMappingTest, ContainersLeaveScalarsUnchanged) {
    Account account;
    account.count = 4;
    account.remainMoney = 1.5f;
    // An array or a dictionary has no reading as a number, so the entry is skipped and the
    // property keeps its value, where unreadable text would give 0.
    PWKeyValue::setKeyValues(account, jsonValue(R"({"count":[1],"remainMoney":{"a":1}})"));
    EXPECT_EQ(account.count, 4);
    EXPECT_FLOAT_EQ(account.remainMoney, 1.5f);
}

TEST(KeyValueMappingTest, OnlyDictionariesMakeObjects) {
    for (const char* text : {"[1,2]", R"("text")", "null", "5"})
        EXPECT_FALSE(PWKeyValue::objectWithKeyValues<Account>(jsonValue(text))) << text;
    // An empty dictionary is still a dictionary and makes an object with its default values.
    EXPECT_TRUE(PWKeyValue::objectWithKeyValues<Account>(Value::object()));

    auto existing = std::make_shared<Account>();
    // An object passed in place of a dictionary comes back as the same pointer, not as a copy.
    EXPECT_EQ(PWKeyValue::objectWithKeyValues(existing), existing);

    Account account;
    account.count = 3;
    // The array is not unwrapped to reach the dictionary inside it, so count keeps its 3.
    PWKeyValue::setKeyValues(account, jsonValue(R"([{"count":9}])"));
    EXPECT_EQ(account.count, 3);
}

TEST(KeyValueMappingTest, ObjectArraysTakeOnlyTheDictionaries) {
    auto objects = PWKeyValue::objectArrayWithKeyValuesArray<Account>(
        jsonValue(R"([{"count":1},5,null,"x",{"count":2}])"));
    ASSERT_TRUE(objects);
    // The three other elements are left out and leave no null behind. Positions therefore shift:
    // the element at index 4 of the source is at index 1 here.
    ASSERT_EQ(objects->size(), 2u);
    EXPECT_EQ((*objects)[0]->count, 1);
    EXPECT_EQ((*objects)[1]->count, 2);

    // A source that is no array gives null, while an empty array gives an empty list, so callers
    // can tell the two apart.
    EXPECT_FALSE(PWKeyValue::objectArrayWithKeyValuesArray<Account>(jsonValue(R"({"count":1})")));
    EXPECT_FALSE(PWKeyValue::objectArrayWithKeyValuesArray<Account>(Value()));
    auto empty = PWKeyValue::objectArrayWithKeyValuesArray<Account>(Value::array());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// The rows of a list match their keys against the row before's: rows whose keys differ
// from it in place, number or case, or that hold null there, must map as each would alone.
TEST(KeyValueMappingTest, EachRowOfAListMapsAsItWouldAlone) {
    // Counted from 0, row 1 repeats the keys of row 0, row 2 changes their order and row 3 has one
    // in the wrong case. Row 4 changes the first letter of two keys and adds more, row 5 is short,
    // row 6 holds nulls and row 7 gives a container for a number.
    const Value rows = jsonValue(R"([
        {"Id":1,"phoneNo":"a","count":"1","isVip":true},
        {"Id":2,"phoneNo":"b","count":"2","isVip":false},
        {"phoneNo":"c","Id":3,"isVip":1,"count":3},
        {"Id":4,"phoneno":"lower case fills nothing","count":4},
        {"id":5,"PhoneNo":"d","count":5,"isVip":true,"total":50,"extra":"x"},
        {"Id":6},
        {"Id":null,"phoneNo":null,"count":7,"isVip":"1"},
        {"Id":8,"phoneNo":"e","count":{"not":"a number"},"isVip":true}
    ])");
    auto objects = PWKeyValue::objectArrayWithKeyValuesArray<Account>(rows);
    ASSERT_TRUE(objects);
    // All the rows are dictionaries, so none is left out and the index of an object is also the
    // index of its row.
    ASSERT_EQ(objects->size(), rows.count());
    for (size_t i = 0; i < rows.count(); ++i) {
        // Mapped alone, a row has no row before it to lean on, which makes it the measure for the
        // same row in the list.
        auto alone = PWKeyValue::objectWithKeyValues<Account>(rows.at(i));
        ASSERT_TRUE(alone);
        const Account& row = *(*objects)[i];
        EXPECT_EQ(PWKeyValue::keyValues(row), PWKeyValue::keyValues(*alone)) << "row " << i;
    }
    // Fixed values guard against the list and the single mapping being wrong in the same way.
    EXPECT_EQ((*objects)[2]->phoneNo, Value("c"));
    EXPECT_TRUE((*objects)[3]->phoneNo.isNull());
    EXPECT_EQ((*objects)[4]->phoneNo, Value("d"));
    EXPECT_EQ((*objects)[4]->total, 50);
    EXPECT_EQ((*objects)[6]->count, 7);
    // The container is skipped and the new object has its default 0; a 7 here would have leaked
    // from the row before.
    EXPECT_EQ((*objects)[7]->count, 0);

    // "id" and "Id" both match the key "Id"; the table's first, "id", takes it in
    // every row, including the rows after a row that named it "id".
    auto twins = PWKeyValue::objectArrayWithKeyValuesArray<Twins>(
        jsonValue(R"([{"Id":1,"name":"a"},{"id":2,"name":"b"},{"Id":3,"name":"c"}])"));
    ASSERT_TRUE(twins);
    ASSERT_EQ(twins->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The three rows number their key 1 to 3, so the value expected at index i is i + 1.
        EXPECT_EQ((*twins)[i]->id, Value(static_cast<int>(i + 1)));
        EXPECT_TRUE((*twins)[i]->Id.isNull());
    }
}

TEST(KeyValueMappingTest, KeyValuesListsTheDataProperties) {
    Account account;
    account.Id = 17;
    account.remainMoney = 2.5f;
    Value keyValues = PWKeyValue::keyValues(account);
    EXPECT_EQ(keyValues.get("Id"), Value(17));
    EXPECT_FALSE(keyValues.contains("phoneNo")); // null is left out
    EXPECT_EQ(keyValues.get("remainMoney").doubleValue(), 2.5);
    // A flag that is false is still listed; it is null that leaves a property out.
    EXPECT_EQ(keyValues.get("isVip"), Value(false));
    // The member is not in the property table, so it does not appear although the object has it.
    EXPECT_FALSE(keyValues.contains("busy"));

    // Mapping the dictionary back gives the same data.
    auto copy = PWKeyValue::objectWithKeyValues<Account>(keyValues);
    EXPECT_EQ(PWKeyValue::keyValues(*copy), keyValues);

    // The object is copied into a shared pointer because the function takes a vector of those; its
    // one entry must equal the dictionary made from the object directly.
    auto array = PWKeyValue::keyValuesArrayWithObjectArray(
        std::vector<std::shared_ptr<Account>>{std::make_shared<Account>(account)});
    EXPECT_EQ(array.count(), 1u);
    EXPECT_EQ(array.at(0), keyValues);
}

TEST(KeyValueMappingTest, JsonBytesDecodeAndMap) {
    auto account = PWKeyValue::objectWithJSONData<Account>(R"({"count":"42abc"})");
    ASSERT_TRUE(account);
    // Reading stops at the first character that is no digit, so "42abc" gives 42.
    EXPECT_EQ(account->count, 42);
    // Text that does not parse gives a null object, the same answer as for JSON of the wrong kind.
    EXPECT_FALSE(PWKeyValue::objectWithJSONData<Account>("{not json"));
    auto objects = PWKeyValue::objectArrayWithJSONData<Account>(R"([{"count":1}])");
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->size(), 1u);
}

// A family mapped through its base, as the request base fills whichever request it is.
class Request {
  public:
    virtual ~Request() = default;
    // The table is virtual, so code that holds a Request reference gets the table of the object's
    // real class.
    virtual const PropertyTable<Request>& propertyTable() const {
        static const PropertyTable<Request> table{{"code", &Request::code}, {"msg", &Request::msg}};
        return table;
    }
    int32_t code = 0;
    Value msg;
    std::weak_ptr<void> delegate; // control state
};

class Base {
  public:
    int64_t padding = 0; // places Request at a non-zero offset inside the subclass
};

class BalanceRequest : public Base, public Request {
  public:
    // Sets a flag that plain construction leaves false, which lets a test see whether the mapper
    // made its object here.
    static std::shared_ptr<BalanceRequest> create() {
        auto request = std::make_shared<BalanceRequest>();
        request->createdByFactory = true;
        return request;
    }
    const PropertyTable<Request>& propertyTable() const override {
        // Starts from the base entries and adds its own, where "msg" takes the place of the
        // inherited one. The new entries point to members of BalanceRequest although the table is
        // typed for Request, so they may be applied just to objects that really are a
        // BalanceRequest.
        static const PropertyTable<Request> table(Request::propertyTable(),
                                                  {
                                                      {"remainMoney", &BalanceRequest::remainMoney},
                                                      {"msg", &BalanceRequest::ownMsg},
                                                  });
        return table;
    }
    float remainMoney = 0;
    Value ownMsg;
    bool createdByFactory = false;
};

TEST(KeyValueMappingTest, ASubclassIsFilledThroughItsBaseWithBothTables) {
    auto request = BalanceRequest::create();
    // From here on the mapper sees a Request, and the subclass's members can be reached through
    // the virtual table alone.
    Request& base = *request;
    PWKeyValue::setObjectKeyValues(base,
                                   jsonValue(R"({"code":1,"remainMoney":"8.25","msg":"ok","delegate":"x"})"));
    // The "delegate" entry of the dictionary is ignored, since neither table names that member.
    EXPECT_EQ(request->code, 1);
    EXPECT_FLOAT_EQ(request->remainMoney, 8.25f);
    // The subclass's own entry of a name replaces the inherited one.
    EXPECT_EQ(request->ownMsg, Value("ok"));
    EXPECT_TRUE(request->msg.isNull());
    // The Base part lies beside the Request part in the object; a write that missed the offset
    // between them could land here.
    EXPECT_EQ(request->padding, 0);

    auto made = PWKeyValue::objectWithKeyValues<BalanceRequest>(jsonValue(R"({"code":2})"));
    ASSERT_TRUE(made);
    // The mapper has to use create() where a class offers it, so that the object gets the set-up
    // done there.
    EXPECT_TRUE(made->createdByFactory);
    EXPECT_EQ(made->code, 2);
}

// A subclass with a static table of its own builds on its base's table.
struct VipAccount : Account {
    Value level;
    // This function hides the one of Account and does not override it. The class named in the
    // template argument therefore decides which table is used.
    static const PropertyTable<VipAccount>& propertyTable() {
        static const PropertyTable<VipAccount> table(Account::propertyTable(),
                                                     {{"level", &VipAccount::level}});
        return table;
    }
};

TEST(KeyValueMappingTest, StaticTablesInheritTheBaseEntries) {
    auto vip = PWKeyValue::objectWithKeyValues<VipAccount>(jsonValue(R"({"level":3,"id":"u1"})"));
    ASSERT_TRUE(vip);
    EXPECT_EQ(vip->level, Value(3));
    // The inherited entry works with the same rule for keys: "id" is raised to "Id" and fills the
    // member of Account.
    EXPECT_EQ(vip->Id, Value("u1"));
}

TEST(ModelKeyTest, RaisesOrLowersTheFirstCharacter) {
    struct Case {
        const char* key;
        bool uppercase;
        const char* result;
    };
    // A first character without upper and lower case, such as a digit or a Chinese character,
    // stays as it is, and an empty key stays empty.
    const Case cases[] = {
        {"id", true, "Id"}, {"phoneNo", true, "PhoneNo"}, {"Name", false, "name"}, {"Id", true, "Id"},
        {"", true, ""},     {"9lives", true, "9lives"},   {"车型", true, "车型"}};
    for (const auto& c : cases)
        EXPECT_EQ(PaxUtil::getModelKey(c.key, c.uppercase), c.result) << c.key;
}

TEST(ConvenientTest, TypedGettersReadOneEntry) {
    Value d =
        jsonValue(R"({"n":12,"f":12.5,"s":"42abc","t":"true","no":"no","nul":null,"a":[1],"d":{"k":1}})");
    // Numbers come back as their text, while null, a missing key and a container give no string at
    // all.
    EXPECT_EQ(Convenient::stringForKey(d, "n"), "12");
    EXPECT_EQ(Convenient::stringForKey(d, "f"), "12.5");
    EXPECT_EQ(Convenient::stringForKey(d, "s"), "42abc");
    EXPECT_FALSE(Convenient::stringForKey(d, "nul"));
    EXPECT_FALSE(Convenient::stringForKey(d, "missing"));
    EXPECT_FALSE(Convenient::stringForKey(d, "a"));
    // The integer getter reads leading digits from text, drops the fraction of 12.5 and gives 0
    // for a container.
    EXPECT_EQ(Convenient::intForKey(d, "s"), 42);
    EXPECT_EQ(Convenient::intForKey(d, "f"), 12);
    EXPECT_EQ(Convenient::intForKey(d, "d"), 0);
    EXPECT_FLOAT_EQ(Convenient::floatForKey(d, "f"), 12.5f);
    EXPECT_FLOAT_EQ(Convenient::floatForKey(d, "a"), 0);
    EXPECT_TRUE(Convenient::boolForKey(d, "t"));
    EXPECT_FALSE(Convenient::boolForKey(d, "no"));
    EXPECT_FALSE(Convenient::boolForKey(d, "missing"));
    EXPECT_EQ(Convenient::arrayForKey(d, "a"), jsonValue("[1]"));
    // A value of the wrong kind gives null; a dictionary is not wrapped into an array, nor the
    // other way round.
    EXPECT_TRUE(Convenient::arrayForKey(d, "d").isNull());
    EXPECT_EQ(Convenient::dictForKey(d, "d"), jsonValue(R"({"k":1})"));
    EXPECT_TRUE(Convenient::dictForKey(d, "a").isNull());

    // A receiver that is not a dictionary answers nothing.
    for (const char* text : {"null", R"("text")", "[1]", "3"}) {
        Value notDictionary = jsonValue(text);
        EXPECT_FALSE(Convenient::stringForKey(notDictionary, "n")) << text;
        EXPECT_EQ(Convenient::intForKey(notDictionary, "n"), 0) << text;
        EXPECT_TRUE(notDictionary.get("n").isNull()) << text;
    }

    // A number is handed back as it is, fraction included, while text is read as an integer and a
    // missing key gives 0.
    EXPECT_EQ(Orvel::numberiForKey(d, "f"), Value(12.5));
    EXPECT_EQ(Orvel::numberiForKey(d, "s"), Value(42));
    EXPECT_EQ(Orvel::numberiForKey(d, "missing"), Value(0));
    // As a number the text "true" reads as 0, although boolForKey takes it for true.
    EXPECT_EQ(Orvel::numberfForKey(d, "t"), Value(0.0f));
}

TEST(ToleranceTest, NullNumbersAndStringsAnswerTheCommonQuestions) {
    Value null;
    EXPECT_EQ(null.length(), 0u);
    EXPECT_FALSE(null.str());
    EXPECT_EQ(null.longLongValue(), 0);
    EXPECT_FALSE(null.boolValue());
    EXPECT_TRUE(null.get("k").isNull());
    // A number answers for its decimal text, so 2015 has a length of 4.
    EXPECT_EQ(Value(2015).length(), 4u);
    EXPECT_EQ(Value(2015).str(), "2015");
    EXPECT_TRUE(Value("text").get("k").isNull());
}

TEST(StringOrvelTest, SplitsAndJoins) {
    using V = std::vector<std::string>;
    // The split goes by characters and not by bytes: "车" takes three bytes in UTF-8 but stays one
    // piece.
    EXPECT_EQ(Orvel::split("ab车"), (V{"a", "b", "车"}));
    EXPECT_EQ(Orvel::split(""), V{});
    // Both "+" and "," separate. A text with neither falls apart into single characters, and a
    // separator at the end leaves an empty last piece.
    EXPECT_EQ(Orvel::publicSplit("a+b,c"), (V{"a", "b", "c"}));
    EXPECT_EQ(Orvel::publicSplit("abc"), (V{"a", "b", "c"}));
    EXPECT_EQ(Orvel::publicSplit("a,"), (V{"a", ""}));
    EXPECT_EQ(Orvel::separateWithString("a b c", "--"), "a--b--c");
    EXPECT_EQ(Orvel::separateWithString("", "--"), "");
    // The two spaces have an empty piece between them, and since it is kept, both are replaced.
    EXPECT_EQ(Orvel::separateWithString("a  b", "-"), "a--b");
}

TEST(UnicodeTest, EscapesBecomeCharacters) {
    // The description escapes control characters; a backslash in the data stays text.
    Value d = jsonValue(R"({"k":"\u0001","车":"\\u8f66"})");
    // The control character has to appear as the byte 0x01 itself. The escaped backslash stays
    // doubled, so the letters after it are not turned into "车".
    EXPECT_EQ(Unicode::my_description(d), "{\"k\":\"\x01\",\"车\":\"\\\\u8f66\"}");
}

// A class that renames two of its keys; no class of the app does.
struct RenamedCar {
    Value Id;
    Value plate;
    int32_t seats = 0;
    static const PropertyTable<RenamedCar>& propertyTable() {
        static const PropertyTable<RenamedCar> table{
            {"Id", &RenamedCar::Id}, {"plate", &RenamedCar::plate}, {"seats", &RenamedCar::seats}};
        return table;
    }
    // Goes from property name to dictionary key. A property not listed, as seats here, keeps its
    // own name.
    static const std::map<std::string, std::string>& keyRenamingTable() {
        static const std::map<std::string, std::string> table{{"Id", "id"}, {"plate", "licence_plate"}};
        return table;
    }
};

TEST(KeyRenamingTest, KeysFollowTheClassesOwnTable) {
    EXPECT_EQ(PWKeyValue::keyWithPropertyName<RenamedCar>("plate"), "licence_plate");
    EXPECT_EQ(PWKeyValue::keyWithPropertyName<RenamedCar>("seats"), "seats");
    // No name in gives no key out, and not an empty string.
    EXPECT_EQ(PWKeyValue::keyWithPropertyName<RenamedCar>(std::nullopt), std::nullopt);
    EXPECT_EQ(PWKeyValue::keyWithPropertyName<Account>("phoneNo"), "phoneNo"); // no table at all

    RenamedCar car;
    car.Id = 7;
    car.plate = "京A12345";
    car.seats = 5;
    // The dictionary is written with the renamed keys, so "Id" comes out as "id" and "plate" as
    // "licence_plate".
    EXPECT_EQ(PWKeyValue::keyValues(car), jsonValue(R"({"id":7,"licence_plate":"京A12345","seats":5})"));
}

const char* AccountPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>id</key><integer>17</integer><key>phoneNo</key><string>13800138000</string>
<key>remainMoney</key><string>12.5</string></dict></plist>)";
// The integer between the two dictionaries is there to be skipped when the array becomes objects.
const char* AccountsPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><dict><key>id</key><integer>1</integer></dict><integer>5</integer>
<dict><key>id</key><integer>2</integer></dict></array></plist>)";

TEST(PropertyListMappingTest, FilesAndResourcesBecomeObjects) {
    TestHome home;
    // The files have no extension because they are looked up further down by name without a type.
    auto one = home.writeFile("Resources/account", AccountPlist);
    auto many = home.writeFile("Resources/accounts", AccountsPlist);
    auto notAList = home.writeFile("Resources/account.json", R"({"id":17})");

    auto account = PWKeyValue::objectWithFile<Account>(one);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Id, Value(17));
    EXPECT_EQ(account->phoneNo, Value("13800138000"));
    EXPECT_FLOAT_EQ(account->remainMoney, 12.5f);
    auto accounts = PWKeyValue::objectArrayWithFile<Account>(many);
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->size(), 2u);
    // The stray integer 5 has been left out, so the second object is the one with id 2.
    EXPECT_EQ((*accounts)[1]->Id, Value(2));

    // The wrong kind of list, a file that is no list, a missing path, no path.
    EXPECT_FALSE(PWKeyValue::objectWithFile<Account>(many));
    EXPECT_FALSE(PWKeyValue::objectArrayWithFile<Account>(one));
    EXPECT_FALSE(PWKeyValue::objectWithFile<Account>(notAList));
    EXPECT_FALSE(PWKeyValue::objectWithFile<Account>(home.root() / "missing"));
    EXPECT_FALSE(PWKeyValue::objectWithFile<Account>(std::nullopt));
    EXPECT_FALSE(PWKeyValue::objectArrayWithFile<Account>(std::nullopt));

    // Resources by name, no type.
    home.useResourceFolder("Resources");
    // These look-ups need the resource folder to be set first; the names then lead to the two
    // files written above.
    auto named = PWKeyValue::objectWithFilename<Account>("account");
    auto namedMany = PWKeyValue::objectArrayWithFilename<Account>("accounts");
    auto unnamed = PWKeyValue::objectWithFilename<Account>(std::nullopt);
    auto missing = PWKeyValue::objectArrayWithFilename<Account>("nothing");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Id, Value(17));
    ASSERT_TRUE(namedMany);
    EXPECT_EQ(namedMany->size(), 2u);
    // A missing name and a name without a file both end in a null result, as with paths.
    EXPECT_FALSE(unnamed);
    EXPECT_FALSE(missing);
}

} // namespace
