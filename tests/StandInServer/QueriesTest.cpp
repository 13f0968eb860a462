/*
 * Exercises the lookup, insurance and valuation calls of the server as a logged-in demo user.
 * Lookup tests walk from one list to the next, passing an id from one answer into the following
 * request. Search tests then check that an accepted query appears at the top of its history and
 * that refused ones answer with an error code. Several checks depend on the rows the demo account
 * starts with, so a change to that data can break them.
 */
#include "tests/StandInServer/StandInTestClient.h"

#include <set>

using namespace standin_test;

class StandInQueriesTest : public ServerTest {
  protected:
    // The base SetUp has to come first, because demoToken needs a running server.
    void SetUp() override {
        ServerTest::SetUp();
        token = demoToken();
    }
    std::string token;
};

TEST_F(StandInQueriesTest, CarPickerListsCarryLettersFlagsAndPrices) {
    Answer makes = call("carBrand/listForMaint", token);
    ASSERT_EQ(makes.code(), 0);
    ASSERT_TRUE(makes.data().is_array());
    // ASSERT stops the test here, which keeps the later access to element 0 valid.
    ASSERT_GE(makes.data().size(), 5u);
    for (auto& make : makes.data()) {
        EXPECT_TRUE(make.contains("id") && make.contains("name"));
        EXPECT_EQ(make["letter"].get<std::string>().size(), 1u);
    }
    // The first id is taken from the answer, not written into the test, so the make data may
    // change as long as its first entry still has brands.
    std::string makeId = makes.data()[0]["id"];
    Answer brands = call("carSerialGroup/listBrandIdForMaint", token, {{"brandId", makeId}});
    ASSERT_FALSE(brands.data().empty());
    for (auto& brand : brands.data()) {
        for (const char* key : {"id", "name", "letter", "isSupportBaoxiu", "isSupportBaoyang",
                                "isSupportShigu", "isNeedDriveLicense", "serviceMoney"})
            EXPECT_TRUE(brand.contains(key)) << key;
        EXPECT_GT(brand["serviceMoney"].get<double>(), 0);
    }
    // An unknown make gives an empty list in data.
    EXPECT_TRUE(call("carSerialGroup/listBrandIdForMaint", token, {{"brandId", "nope"}}).data().empty());

    // Valuation has its own make, series and model calls, so the chain starts again from its own
    // list instead of reusing makeId.
    Answer valuationMakes = call("carBrand/listForChe300", token);
    std::string valuationMake = valuationMakes.data()[0]["id"];
    Answer series = call("carSerial/listByBrandIdForChe300", token, {{"brandId", valuationMake}});
    ASSERT_FALSE(series.data().empty());
    EXPECT_TRUE(series.data()[0].contains("groupName"));
    Answer models = call("carModel/listBySerialForChe300", token, {{"serialId", series.data()[0]["id"]}});
    ASSERT_FALSE(models.data().empty());
    EXPECT_EQ(models.data()[0]["year"].get<std::string>().size(), 4u);
}

TEST_F(StandInQueriesTest, RegionsIncludeTheFourMunicipalitiesWithoutCities) {
    Answer provinces = call("che300/getProvs", token);
    std::set<std::string> names;
    std::string provinceWithCities;
    for (auto& province : provinces.data()) {
        names.insert(province["name"]);
        Answer cities = call("che300/getCities", token, {{"provId", province["id"]}});
        EXPECT_EQ(cities.code(), 0);
        // A province without cities still answers code 0 with an empty list. The variable ends up
        // holding the last province that has cities, and the check after the loop needs at least
        // one.
        if (!cities.data().empty())
            provinceWithCities = province["id"];
    }
    for (const char* municipality : {"北京", "上海", "天津", "重庆"})
        EXPECT_TRUE(names.count(municipality)) << municipality;
    ASSERT_FALSE(provinceWithCities.empty());
    Answer cities = call("che300/getCities", token, {{"provId", provinceWithCities}});
    EXPECT_EQ(cities.data()[0]["provId"], provinceWithCities);
}

TEST_F(StandInQueriesTest, InsuranceSearchAnswersEveryReportGroupAndKeepsTheQuery) {
    Answer insurers = call("company/listAll", token);
    ASSERT_GE(insurers.data().size(), 3u);
    for (const char* key : {"id", "code", "simpleName", "fullName", "level"})
        EXPECT_TRUE(insurers.data()[0].contains(key)) << key;

    // Company, policy number and identification must match together. The next test changes them
    // one at a time and expects a refusal.
    Answer report = call("insurance/search", token,
                         {{"companyId", "1"},
                          {"mark", "试驾车"},
                          {"policyNo", "PDAA201411010000123456"},
                          {"identification", "110101198001011234"}});
    ASSERT_EQ(report.code(), 0) << report.body;
    EXPECT_EQ(report.msg(), "查询成功");
    for (const char* group :
         {"baseInfo", "insuranceMoney", "insuranceItems", "insuranceModifys", "accidents"})
        EXPECT_TRUE(report.data()[group].is_array()) << group;
    EXPECT_EQ(report.data()["baseInfo"][0]["showKey"], "被保险人");
    // This group is nested one level deeper than baseInfo: its elements are themselves arrays of
    // rows.
    EXPECT_TRUE(report.data()["insuranceItems"][0].is_array()) << "a sub-policy is a list of rows";
    EXPECT_TRUE(report.data()["insuranceModifys"].empty()) << "an empty group is the report's 暂无数据 case";

    Answer history = call("insurance/history", token);
    ASSERT_EQ(history.code(), 0);
    // The search made above must be the first row, so history lists the newest entry first.
    const StandInJson& newest = history.data()["list"][0];
    for (const char* key :
         {"id", "mark", "companyName", "accidentNum", "carNo", "identification", "createTime"})
        EXPECT_TRUE(newest.contains(key)) << key;
    EXPECT_EQ(newest["mark"], "试驾车");
    EXPECT_EQ(newest["accidentNum"], "2");

    // The id is a number in the JSON, but request fields are text, so it is converted.
    Answer detail =
        call("insurance/detail", token, {{"queryId", std::to_string(newest["id"].get<long long>())}});
    // The stored report must equal the original answer in full, not just in its summary fields.
    EXPECT_EQ(detail.data(), report.data());
}

TEST_F(StandInQueriesTest, InsuranceSearchRefusesUnknownOrIncompleteQueries) {
    struct Case {
        StandInFields fields;
    } cases[] = {
        {{{"companyId", "1"}, {"policyNo", "PDAA201411010000123456"}, {"identification", "wrong"}}},
        {{{"companyId", "2"},
          {"policyNo", "PDAA201411010000123456"},
          {"identification", "110101198001011234"}}},
        {{{"companyId", "1"}, {"policyNo", ""}, {"identification", "110101198001011234"}}},
    };
    // Counted before and after, so that a refused query which still left a history row would be
    // noticed.
    size_t before = call("insurance/history", token).data()["list"].size();
    for (auto& c : cases) {
        Answer answer = call("insurance/search", token, c.fields);
        EXPECT_NE(answer.code(), 0);
        EXPECT_FALSE(answer.json.contains("data"));
    }
    EXPECT_EQ(call("insurance/history", token).data()["list"].size(), before);
}

TEST_F(StandInQueriesTest, HistoriesFilterByKeywordAndDelete) {
    Answer all = call("insurance/history", token);
    ASSERT_EQ(all.data()["list"].size(), 2u);
    Answer filtered = call("insurance/history", token, {{"mark", "朋友"}});
    ASSERT_EQ(filtered.data()["list"].size(), 1u);
    std::string id = std::to_string(filtered.data()["list"][0]["id"].get<long long>());
    // No row has the id 999999, so the whole request is refused and the valid id next to it must
    // survive. The count on the next line confirms that both rows are still there.
    EXPECT_NE(call("insurance/delete", token, {{"ids", id + ",999999"}}).code(), 0) << "all or nothing";
    EXPECT_EQ(call("insurance/history", token).data()["list"].size(), 2u);
    Answer deleted = call("insurance/delete", token, {{"ids", id}});
    EXPECT_EQ(deleted.msg(), "删除成功");
    EXPECT_EQ(call("insurance/history", token).data()["list"].size(), 1u);

    Answer valuations = call("valuation/history", token, {{"modelName", "速腾"}});
    ASSERT_EQ(valuations.data()["list"].size(), 1u);
    std::string valuationId = std::to_string(valuations.data()["list"][0]["id"].get<long long>());
    EXPECT_EQ(call("valuation/delete", token, {{"ids", valuationId}}).code(), 0);
    // The same filter that found one row before must now find none, which shows the row is gone
    // and not just that the call answered 0.
    EXPECT_TRUE(call("valuation/history", token, {{"modelName", "速腾"}}).data()["list"].empty());
}

TEST_F(StandInQueriesTest, ValuationAnswersTheNewRowAndListsIt) {
    // Zone is a city id, and "2" comes back as 上海. The mileage is returned as the text that was
    // sent.
    Answer valuation = call("valuation/search", token,
                            {{"regDate", "2015-06"}, {"zone", "2"}, {"mile", "3.5"}, {"modelId", "1102"}});
    ASSERT_EQ(valuation.code(), 0) << valuation.body;
    EXPECT_EQ(valuation.msg(), "查询成功");
    for (const char* key : {"id", "title", "cityName", "mileage", "createTime", "goodPrice", "dealerBuyPrice",
                            "dealerPrice", "price", "regDate"})
        EXPECT_TRUE(valuation.data().contains(key)) << key;
    EXPECT_EQ(valuation.data()["cityName"], "上海");
    EXPECT_EQ(valuation.data()["mileage"], "3.5");
    // The price is held between 0 and 30 instead of being compared with an exact figure, so the
    // formula can be tuned without touching this test.
    EXPECT_LT(valuation.data()["price"].get<double>(), 30.0);
    EXPECT_GT(valuation.data()["price"].get<double>(), 0.0);
    EXPECT_EQ(call("valuation/history", token).data()["list"][0]["id"], valuation.data()["id"]);

    // Each row spoils one field of a query that is otherwise valid: month 13, a slash in the date,
    // a zone that is no city, a mileage that is no number, an unknown model, and a date before the
    // model existed.
    struct Case {
        const char *regDate, *zone, *mile, *modelId;
    } refused[] = {
        {"2015-13", "2", "3", "1102"}, {"2015/06", "2", "3", "1102"},
        {"2015-06", "5", "3", "1102"}, // a province
        {"2015-06", "2", "x", "1102"}, {"2015-06", "2", "3", "0"},
        {"2013-06", "2", "3", "1102"}, // before the model
    };
    for (auto& c : refused)
        EXPECT_NE(call("valuation/search", token,
                       {{"regDate", c.regDate}, {"zone", c.zone}, {"mile", c.mile}, {"modelId", c.modelId}})
                      .code(),
                  0)
            << c.regDate << " " << c.zone << " " << c.mile << " " << c.modelId;
}

TEST_F(StandInQueriesTest, MileageIsAcceptedAboveZeroUpToOneHundred) {
    // Everything but the mileage is fixed to accepted values, so a refusal can be put down to the
    // mileage.
    auto search = [&](const char* mile) {
        return call("valuation/search", token,
                    {{"regDate", "2015-06"}, {"zone", "2"}, {"mile", mile}, {"modelId", "1102"}});
    };
    // The upper limit is inclusive: 100 passes and 100.01 is refused below. Zero itself is outside
    // the range, while 0.01 is inside.
    for (const char* accepted : {"100", "0.01", "99.99"})
        EXPECT_EQ(search(accepted).code(), 0) << accepted;
    EXPECT_EQ(search("100").data()["mileage"], "100");
    // A plain range check on a parsed number is not enough for these. 1e400 is too large for a
    // double, nan compares false with any limit, and 5km starts with a valid number but has text
    // left over.
    for (const char* refused : {"0", "-1", "100.01", "1e400", "nan", "inf", "", "5km"}) {
        Answer answer = search(refused);
        // The exact code and message are checked, so a refusal for some other reason does not
        // pass.
        EXPECT_EQ(answer.code(), 1) << refused;
        EXPECT_EQ(answer.msg(), "行驶里程不正确") << refused;
    }
}
