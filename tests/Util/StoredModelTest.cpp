/*
 * Takes a small model class through its whole life in a real SQLite file: created in memory,
 * saved, fetched, changed and deleted. The fixture opens a store in a home of its own and makes it
 * the current context, which the static StoredModel calls then work on. New and changed objects
 * stay pending in that context until a save writes them together, so a count sees only what is
 * stored. Where the file itself matters, a test opens a second context or runs SQL through a
 * separate connection.
 */
#include "Util/StoredModel.h"
#include "Util/NSDate+QueryFormat.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Model with one property for each kind of storage tested: free values, a float, integers of two
// sizes and a flag. The defaults matter, since a row without a stored price has to read as 0.
class Car : public StoredModel {
  public:
    Value brandName;
    Value remark;
    float price = 0;
    int32_t state = 0;
    int64_t mileage = 0;
    bool sold = false;

    std::string_view entityName() const override { return "Car"; }
    // Ties each key to its member. A new member has to be listed here as well, or filling from a
    // Value and storing will pass it by. The table is static because it is the same for all cars
    // and is returned by reference.
    const PropertyTable<StoredModel>& propertyTable() const override {
        static const PropertyTable<StoredModel> table{
            {"brandName", &Car::brandName}, {"remark", &Car::remark},   {"price", &Car::price},
            {"state", &Car::state},         {"mileage", &Car::mileage}, {"sold", &Car::sold},
        };
        return table;
    }
};

class StoredModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Error error;
        context = StoreContext::open(home.root() / "store.sqlite", &error);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a store.
        ASSERT_TRUE(context) << error.localizedDescription();
        StoredModel::setContext(context);
    }

    // Only creates the object in the current context; the caller still has to save it or the
    // context.
    std::shared_ptr<Car> addCar(const char* brand, float price, const Value& remark = Value()) {
        auto car = StoredModel::create<Car>();
        car->brandName = brand;
        car->price = price;
        car->remark = remark;
        return car;
    }

    // Runs SQL on the file through a connection of its own, as another program would.
    void sideSql(const std::string& sql) {
        // Stays null if opening fails early. The function returns void because ASSERT_EQ leaves it
        // with a plain return.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((home.root() / "store.sqlite").c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        // The message is still null after a success, and sqlite3_free accepts that.
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // Declared before the context, so it is built first and destroyed last: the fixture lets go of
    // its context while the home still exists.
    TestHome home;
    std::shared_ptr<StoreContext> context;
};

TEST_F(StoredModelTest, ObjectsRoundTripThroughTheFile) {
    // The price and the flag arrive as texts and are converted to the types of their members. The
    // mileage needs 64 bits, as 5000000000 is above the 32-bit limit. The persistenceID of 99 is
    // ignored, because only a save assigns one.
    auto car = StoredModel::create<Car>(Value::parse(R"({"brandName":"大众","price":"12.5","state":2,
        "mileage":5000000000,"sold":"yes","remark":{"list":[1,"a",null]},"persistenceID":99})")
                                            .value());
    ASSERT_TRUE(car);
    EXPECT_EQ(car->persistenceID(), 0);
    EXPECT_EQ(StoredModel::count<Car>(), 0u); // not saved yet
    ASSERT_TRUE(car->save());
    EXPECT_GT(car->persistenceID(), 0);
    EXPECT_EQ(StoredModel::findByID<Car>(car->persistenceID()), car);

    // A second context on the same file reads what was written.
    int64_t id = car->persistenceID();
    // Letting go of the object and changing the context makes sure the values come from the file
    // and not from an object still in memory.
    car.reset();
    StoredModel::setContext(StoreContext::open(home.root() / "store.sqlite"));
    auto cars = StoredModel::all<Car>();
    ASSERT_TRUE(cars);
    ASSERT_EQ(cars->size(), 1u);
    const Car& read = *cars->front();
    EXPECT_EQ(read.persistenceID(), id);
    EXPECT_EQ(read.brandName, Value("大众"));
    EXPECT_FLOAT_EQ(read.price, 12.5f);
    EXPECT_EQ(read.state, 2);
    EXPECT_EQ(read.mileage, 5000000000);
    EXPECT_TRUE(read.sold);
    EXPECT_EQ(read.remark, Value::parse(R"({"list":[1,"a",null]})").value());
}

TEST_F(StoredModelTest, QueryValuesMatchLiterally) {
    // Contains both kinds of quotes, a condition that is true for each row and a second statement.
    // Pasted into the SQL, it would match too much or drop the table; bound as a value, it matches
    // one car.
    const char* tricky = R"(x' OR '1'='1" OR 1=1; DROP TABLE "Car"; --)";
    addCar(tricky, 1);
    addCar("x", 2);
    addCar("100%_", 3);
    ASSERT_TRUE(context->save());

    auto found = StoredModel::findByKey<Car>("brandName", Value(tricky));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front()->brandName, Value(tricky));
    EXPECT_EQ(StoredModel::count<Car>("brandName = ?", {Value(tricky)}), 1u);
    EXPECT_EQ(StoredModel::count<Car>("brandName = ?", {Value("x' OR '1'='1")}), 0u);
    // Bound values still act as patterns in LIKE, so the percent sign and the underscore need the
    // escape character to stand for themselves.
    EXPECT_EQ(StoredModel::count<Car>("brandName LIKE ? ESCAPE '\\'", {Value("100\\%\\_")}), 1u);
    EXPECT_EQ(StoredModel::count<Car>(), 3u);
}

TEST_F(StoredModelTest, OrderTextsSortByOneKey) {
    addCar("b", 2);
    addCar("a", 3);
    addCar("c", 1);
    ASSERT_TRUE(context->save());
    auto brands = [](const char* order) {
        std::string result;
        auto cars = StoredModel::findByOrder<Car>(order);
        if (!cars)
            return std::string("<failed>");
        for (const auto& car : *cars)
            result += car->brandName.str().value_or("?");
        return result;
    };
    // The prices are a 3, b 2 and c 1, so descending gives abc and ascending cba.
    EXPECT_EQ(brands("price desc"), "abc");
    EXPECT_EQ(brands("price"), "cba");
    EXPECT_EQ(brands("price asc"), "cba");
    // Only desc in lower case reverses the order; DESC sorts ascending without an error. In the
    // next line the third word is ignored, and desc still applies to the brand.
    EXPECT_EQ(brands("price DESC"), "cba");
    EXPECT_EQ(brands("brandName desc extra"), "cba");
    // With no key the cars come in the order they were added.
    EXPECT_EQ(brands(""), "bac");

    // The limit leaves b at 2 and c at 1, and the descending order puts b first.
    auto first = StoredModel::findFirstByOrder<Car>("price desc", "price < ?", {Value(3)});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->brandName, Value("b"));
    Error error;
    EXPECT_FALSE(StoredModel::findFirst<Car>("price > ?", {Value(10)}, &error));
    EXPECT_FALSE(StoredModel::findFirstByKey<Car>("brandName", Value("zzz")));
    EXPECT_EQ(StoredModel::findFirst<Car>()->brandName, Value("b"));
}

TEST_F(StoredModelTest, FailedFetchesAndCountsAreErrors) {
    addCar("a", 1);
    ASSERT_TRUE(context->save());
    struct Case {
        const char* order;
        const char* query;
    };
    // Each case breaks either the order or the query, and has to give a failed fetch with an error
    // from the store, not an empty list that looks like no matches.
    const Case cases[] = {
        {"", "noSuchColumn = ?"},
        {"noSuchColumn desc", ""},
        {"", "price > ?); DELETE FROM \"Car\"; --"},
        {"price; DROP TABLE x", ""},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(StoredModel::findByOrder<Car>(c.order, c.query, {Value(0)}, &error))
            << c.order << c.query;
        EXPECT_EQ(error.domain, StoreContext::ErrorDomain);
    }
    Error error;
    EXPECT_FALSE(StoredModel::count<Car>("noSuchColumn = 1", {}, &error));
    // Only the value is bound, so a key that isn't a plain property name fails instead of widening
    // the condition.
    EXPECT_FALSE(StoredModel::findByKey<Car>("price) OR (1", Value(1), &error));
    EXPECT_EQ(StoredModel::count<Car>(), 1u); // nothing was deleted

    // Without a context a fetch fails and no object can be created.
    StoredModel::setContext(nullptr);
    EXPECT_FALSE(StoredModel::all<Car>(&error));
    EXPECT_FALSE(StoredModel::create<Car>());
}

TEST_F(StoredModelTest, AFailedSaveKeepsTheUnsavedChanges) {
    auto kept = addCar("kept", 1);
    ASSERT_TRUE(kept->save());
    // The trigger refuses just the insert of the bad car. The changed price of the other car is an
    // update that would succeed alone, so its absence from the file later shows that the save was
    // undone as a whole.
    sideSql(R"(CREATE TRIGGER refuse BEFORE INSERT ON "Car" WHEN NEW.brandName = 'bad'
               BEGIN SELECT RAISE(ABORT, 'refused'); END;)");

    kept->price = 7;
    auto bad = addCar("bad", 2);
    LogCapture log;
    Error error;
    EXPECT_FALSE(bad->save(&error));
    EXPECT_NE(error.localizedDescription().find("refused"), std::string::npos);
    EXPECT_TRUE(log.contains(">>>>>> Error saving:"));
    EXPECT_FALSE(log.contains("bad")); // no values in the log
    EXPECT_EQ(bad->persistenceID(), 0);
    // The whole save was undone: neither the new object nor the change is in the file.
    EXPECT_EQ(StoredModel::count<Car>(), 1u);
    EXPECT_EQ(StoredModel::count<Car>("price = ?", {Value(7)}), 0u);
    EXPECT_FLOAT_EQ(kept->price, 7); // and nothing was thrown away in memory

    sideSql("DROP TRIGGER refuse");
    // Saving one object writes everything pending in the context, which is how the price of 7 set
    // on the other car gets stored as well.
    EXPECT_TRUE(bad->save());
    EXPECT_GT(bad->persistenceID(), 0);
    EXPECT_EQ(StoredModel::count<Car>("price = ?", {Value(7)}), 1u);
    EXPECT_EQ(StoredModel::count<Car>(), 2u);
}

TEST_F(StoredModelTest, FetchesAnswerTheObjectsAlreadyKnown) {
    auto car = addCar("a", 1);
    ASSERT_TRUE(car->save());
    car->price = 5; // unsaved
    // The fetch finds the row by its stored brand but returns the object in memory. Refreshing
    // that object from the row would put the price back to 1 and lose the unsaved 5.
    auto found = StoredModel::findFirstByKey<Car>("brandName", Value("a"));
    EXPECT_EQ(found, car);
    EXPECT_FLOAT_EQ(found->price, 5);
}

TEST_F(StoredModelTest, DestroyAndDeleteAll) {
    auto a = addCar("a", 1);
    auto b = addCar("b", 2);
    ASSERT_TRUE(context->save());
    // Taken while the object is still stored, to look it up after its deletion.
    int64_t id = a->persistenceID();
    // Takes effect in the file at once: the count drops without a separate save.
    EXPECT_TRUE(a->destroy());
    EXPECT_TRUE(a->isDeleted());
    EXPECT_FALSE(StoredModel::findByID<Car>(id));
    EXPECT_EQ(StoredModel::count<Car>(), 1u);

    auto pending = addCar("c", 3);
    EXPECT_TRUE(pending->destroy()); // never stored: only forgotten
    EXPECT_EQ(StoredModel::count<Car>(), 1u);

    addCar("d", 4);
    // Removes the stored b only. The pending d isn't a row yet when the delete is made, but the
    // save that goes with it stores d, so it takes the second call to reach 0.
    EXPECT_TRUE(StoredModel::deleteAll<Car>());
    EXPECT_EQ(StoredModel::count<Car>(), 1u); // the pending "d" was saved by deleteAll
    EXPECT_TRUE(b->isDeleted());
    EXPECT_TRUE(StoredModel::deleteAll<Car>());
    EXPECT_EQ(StoredModel::count<Car>(), 0u);
}

TEST_F(StoredModelTest, NewPropertiesGainColumns) {
    // Builds the table as a Car with a single property would have left it. The store is already
    // open by now, so the missing columns have to be added when the class is used and not on
    // opening.
    sideSql(R"(CREATE TABLE "Car" ("persistenceID" INTEGER PRIMARY KEY AUTOINCREMENT, "brandName");
               INSERT INTO "Car" ("brandName") VALUES ('old');)");
    auto cars = StoredModel::all<Car>();
    ASSERT_TRUE(cars);
    ASSERT_EQ(cars->size(), 1u);
    EXPECT_EQ(cars->front()->brandName, Value("old"));
    // The old row has no price, so the member keeps its default.
    EXPECT_EQ(cars->front()->price, 0);
    cars->front()->price = 3;
    EXPECT_TRUE(cars->front()->save());
    EXPECT_EQ(StoredModel::count<Car>("price = 3"), 1u);
}

TEST(QueryFormatTest, DatesAsReferenceSeconds) {
    // The result counts seconds from the moment that Date holds as 978307200, so 978307201.5 gives
    // 1.5, printed with six decimals.
    EXPECT_EQ(QueryFormat::queryFormat(Date(978307200)), "0.000000");
    EXPECT_EQ(QueryFormat::queryFormat(Date(978307201.5)), "1.500000");
    EXPECT_EQ(StoredModel::name<Car>(), "Car");
}

} // namespace
