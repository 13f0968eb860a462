/*
 * Feeds hand-written answers to the request classes and checks the fields, row lists and derived
 * texts they end up with. Most answers go through answer(), which applies the property table and
 * then parse(); parse() is called directly mainly where the data is a bare text, number or array.
 * Some objects are given a second answer, to check that nothing of the first one lingers. The
 * tables for order states and registration dates skip answers altogether: they set one field on a
 * new row and read what is derived from it. The version check also depends on an appVersion held
 * in Settings.
 */
#include "Api/RQBalanceHistory.h"
#include "Api/RQGetCapctha.h"
#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceCreateOrder.h"
#include "Api/RQMaintenanceDetail.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQMessage.h"
#include "Api/RQProvsCity.h"
#include "Api/RQRecharge.h"
#include "Api/RQSelectInsurance.h"
#include "Api/RQValuationSearch.h"
#include "Api/RQVersion.h"
#include "Api/RQinsuranceSearch.h"
#include "Platform/Core/Settings.h"
#include "Util/NSObject+PWKeyValue.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

// What the request classes make of an answer's data, with no network involved: the
// base maps a dictionary onto the request first, then the class's parse runs.
namespace {

// Because the property table runs first, parse() sees an object whose mapped fields are already
// filled and may build on them or replace them. No result flag is set here, so isRequestSuccess
// keeps the value the object was created with.
template <class T> void answer(T& request, const Value& data) {
    request.propertyTable().apply(request, data);
    request.parse(data);
}

// Reduces rows to their status numbers, so one expectation compares the length, the contents and
// the order of a list.
std::vector<int32_t> statuses(const RQMaintenanceHistory::Rows& rows) {
    std::vector<int32_t> result;
    for (const auto& row : rows)
        result.push_back(row->status);
    return result;
}

TEST(RequestModelTest, MaintenanceListIsSplitByState) {
    auto history = std::make_shared<RQMaintenanceHistory>();
    answer(*history, jsonValue(R"({"list":[{"status":0,"orderNo":"A"},{"status":1},{"status":4},{"status":-1},
                                      {"status":3,"cjdId":null}]})"));
    // The full list keeps the five rows in the order sent; the two partial lists pick from it.
    // Status 0 goes to waitPayObjects and 1 and 3 go to inQueryObjects, while 4 and -1 appear in
    // the full list alone.
    EXPECT_EQ(statuses(history->list), (std::vector<int32_t>{0, 1, 4, -1, 3}));
    EXPECT_EQ(statuses(history->waitPayObjects), (std::vector<int32_t>{0}));
    EXPECT_EQ(statuses(history->inQueryObjects), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(history->waitPayCount, 1);
    EXPECT_EQ(history->inQueryCount, 2);
    EXPECT_TRUE(history->hasCanDeleteObject);
    std::vector<bool> deletable;
    for (const auto& row : history->list)
        deletable.push_back(row->canDelete);
    // Rows in progress, here 1 and 3, cannot be deleted; waiting, finished and failed rows can.
    // One deletable row is enough to raise hasCanDeleteObject.
    EXPECT_EQ(deletable, (std::vector<bool>{true, false, true, true, false}));
    EXPECT_TRUE(history->list[4]->cjdId.isNull());
    EXPECT_EQ(history->list[0]->orderNo, Value("A"));

    // A second answer to the same object. Statuses 2 and 1 are both in progress, so the flag has
    // to fall back to false; a parse that merely raised it would leave the first answer's true
    // behind.
    answer(*history, jsonValue(R"({"list":[{"status":2},{"status":1}]})"));
    EXPECT_FALSE(history->hasCanDeleteObject);

    // An empty list, a missing one and a text where the list belongs must all end in the same
    // empty result, without a failure on the wrong type.
    for (const char* empty : {R"({"list":[]})", R"({})", R"({"list":"x"})"}) {
        auto fresh = std::make_shared<RQMaintenanceHistory>();
        answer(*fresh, jsonValue(empty));
        EXPECT_TRUE(fresh->list.empty() && fresh->waitPayObjects.empty() && fresh->inQueryObjects.empty());
        EXPECT_EQ(fresh->waitPayCount + fresh->inQueryCount, 0);
    }
}

TEST(RequestModelTest, OrderStateTable) {
    // The optionals are empty where a state has no presentation, so an unknown number must give no
    // text, image or colour rather than a default. Statuses 1, 2 and 3 share one state. The known
    // range is -1 to 4, and 5 and -2 probe the numbers just outside it.
    struct Case {
        int32_t status;
        OrderState state;
        std::optional<std::string> text;
        std::optional<std::string> image;
        std::optional<UIColor> color;
    } cases[] = {
        {-1, OrderState::Failed, "查询失败", "icon_state_err", UIColor::lightGrayColor()},
        {0, OrderState::AwaitingPayment, "待付款", "icon_state_ing", UIColor::redColor()},
        {1, OrderState::InProgress, "查询中", "icon_state_ing", UIColor::redColor()},
        {2, OrderState::InProgress, "查询中", "icon_state_ing", UIColor::redColor()},
        {3, OrderState::InProgress, "查询中", "icon_state_ing", UIColor::redColor()},
        {4, OrderState::Done, "查询成功", "icon_state_ok", UIColor::greenColor()},
        {5, OrderState::Unknown, std::nullopt, std::nullopt, std::nullopt},
        {7, OrderState::Unknown, std::nullopt, std::nullopt, std::nullopt},
        {-2, OrderState::Unknown, std::nullopt, std::nullopt, std::nullopt},
        {std::numeric_limits<int32_t>::min(), OrderState::Unknown, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the status number to a failure message, since all cases run through the same four
        // expectations.
        SCOPED_TRACE(c.status);
        RQMaintenanceHistory row;
        row.status = c.status;
        EXPECT_EQ(row.state(), c.state);
        EXPECT_EQ(row.statusString(), c.text);
        EXPECT_EQ(row.statusImage(), c.image);
        EXPECT_EQ(row.statusColor(), c.color);
    }
    auto history = std::make_shared<RQMaintenanceHistory>();
    answer(*history, jsonValue(R"({"list":[{"status":7}]})"));
    // Stops the test here if no row was built, because the next line indexes the first one.
    ASSERT_EQ(history->list.size(), 1u);
    // An unknown status counts as deletable, yet it belongs to neither partial list: a row with
    // status 7 is found in the full list only.
    EXPECT_TRUE(history->list[0]->canDelete);
    EXPECT_TRUE(history->waitPayObjects.empty() && history->inQueryObjects.empty());
}

TEST(RequestModelTest, ReportPhotoListsStayInStep) {
    auto detail = std::make_shared<RQMaintenanceDetail>();
    answer(*detail, jsonValue(R"({"maintenanceNum":"3","lastMile":12000,"images":[
        {"id":1,"path":"s1","pathOrig":"o1"},{"id":2,"path":"s2"},"junk",{"id":3,"pathOrig":"o3"}]})"));
    EXPECT_EQ(detail->maintenanceNum, Value("3"));
    EXPECT_EQ(detail->lastMile, Value(12000));
    // Four entries were sent, but the text "junk" is not a dictionary and yields no row, so three
    // remain.
    ASSERT_EQ(detail->images.size(), 3u);
    EXPECT_EQ(detail->images[0]->Id, Value(1));
    // Position i in both path lists must mean photo i. A missing path therefore becomes an empty
    // text instead of being skipped: photo 2 has no pathOrig, which gives o1, "", o3. Skipping it
    // would move o3 to position 1, beside the small picture s2.
    EXPECT_EQ(detail->originPaths, (std::vector<std::string>{"o1", "", "o3"}));
    EXPECT_EQ(detail->smallPaths, (std::vector<std::string>{"s1", "s2", ""}));

    auto web = std::make_shared<RQMaintenanceDetail>();
    // Has to be set before parse(), which with this type takes the bare text of the answer as
    // detailUrl.
    web->detailType = 1;
    web->parse(jsonValue(R"("http://report/1")"));
    EXPECT_EQ(web->detailUrl, Value("http://report/1"));
}

TEST(RequestModelTest, NumbersSentForTextsAreKeptAsText) {
    auto order = std::make_shared<RQMaintenanceCreateOrder>();
    // The answer is the number itself, not a dictionary, so there is nothing for the property
    // table to map and parse() is called alone.
    order->parse(Value(2015123));
    EXPECT_EQ(order->orderNo, Value("2015123"));
    auto recharge = std::make_shared<RQRecharge>();
    recharge->parse(Value(88));
    EXPECT_EQ(recharge->orderNo, Value("88"));
    auto code = std::make_shared<RQGetCapctha>();
    code->parse(Value(4321));
    EXPECT_EQ(code->capctha, Value("4321"));
    auto web = std::make_shared<RQMaintenanceDetail>();
    web->detailType = 1;
    web->parse(Value(7));
    EXPECT_EQ(web->detailUrl, Value("7"));

    // Containers are not texts: nothing is taken from them.
    auto other = std::make_shared<RQRecharge>();
    other->parse(jsonValue(R"({"orderNo":"x"})"));
    // The dictionary does hold a key named orderNo, but parse() must not look inside it, so the
    // field stays null.
    EXPECT_TRUE(other->orderNo.isNull());
}

TEST(RequestModelTest, InsuranceReportGroupsNeverComeOutEmpty) {
    auto search = std::make_shared<RQinsuranceSearch>();
    answer(*search, jsonValue(R"({"carNo":"京A1","baseInfo":[{"showKey":"a"},{"showKey":"b"},{"showKey":"c"}],
        "accidents":[[{"name":"1"},{"name":"2"},{"name":"3"},{"name":"4"}],[]],
        "insuranceItems":[], "insuranceModifys":null, "insuranceMoney":"text"})"));
    EXPECT_EQ(search->carNo, Value("京A1"));
    ASSERT_EQ(search->baseInfo.size(), 3u);
    EXPECT_EQ(search->baseInfo[2]->showKey, Value("c"));
    EXPECT_FALSE(search->baseInfo[0]->noData);

    // An entry of accidents is a variant, and std::get throws if it holds the other alternative,
    // so these lines also check the kind of entry. The inner empty list stays an empty list: the
    // placeholder replaces a group that has no entries, not an entry that is itself empty.
    ASSERT_EQ(search->accidents.size(), 2u);
    EXPECT_EQ(std::get<BaseInfoList>(search->accidents[0]).size(), 4u);
    EXPECT_TRUE(std::get<BaseInfoList>(search->accidents[1]).empty());

    // An empty array and a null both become a single placeholder row marked noData, so a screen
    // that draws these groups has a row to show in either case.
    for (const auto* group : {&search->insuranceItems, &search->insuranceModifys}) {
        ASSERT_EQ(group->size(), 1u);
        auto placeholder = std::get<std::shared_ptr<BaseInfo>>((*group)[0]);
        EXPECT_EQ(placeholder->name, Value("暂无数据"));
        EXPECT_TRUE(placeholder->noData);
    }
    // A text in place of the array is treated like an empty one. The entries here are plain rows,
    // not variants, so noData is read directly.
    ASSERT_EQ(search->insuranceMoney.size(), 1u);
    EXPECT_TRUE(search->insuranceMoney[0]->noData);
}

TEST(RequestModelTest, ListRowsAreBuiltInTheServersOrder) {
    auto insurance = std::make_shared<RQInsuranceHistory>();
    answer(*insurance, jsonValue(R"({"list":[{"id":"i1","companyName":"甲"},{"id":"i2"}]})"));
    // list still holds the entries as they were sent, while insuranceList holds the objects built
    // from them; both must have two.
    EXPECT_EQ(insurance->list.count(), 2u);
    ASSERT_EQ(insurance->insuranceList.size(), 2u);
    EXPECT_EQ(insurance->insuranceList[1]->Id, Value("i2"));

    auto balance = std::make_shared<RQBalanceHistory>();
    answer(*balance,
           jsonValue(R"({"list":[{"id":1,"money":"30.00","isPayout":1,"name":null},{"id":2},{"id":3}]})"));
    ASSERT_EQ(balance->list.size(), 3u);
    EXPECT_EQ(balance->list[0]->Id, Value(1));
    EXPECT_EQ(balance->list[0]->isPayout, 1);
    EXPECT_TRUE(balance->list[0]->name.isNull());
    // An answer without a list must clear the three rows of the previous one.
    answer(*balance, jsonValue(R"({})"));
    EXPECT_TRUE(balance->list.empty());

    auto insurers = std::make_shared<RQSelectInsurance>();
    // The insurers arrive as an array at the top level, with no "list" key around it, so parse()
    // receives the array directly.
    insurers->parse(jsonValue(R"([{"id":"c1","fullName":"甲保险"}])"));
    ASSERT_EQ(insurers->insurances.size(), 1u);
    EXPECT_EQ(insurers->insurances[0]->fullName, Value("甲保险"));
    insurers->parse(jsonValue("[]"));
    EXPECT_TRUE(insurers->insurances.empty());
}

TEST(RequestModelTest, MunicipalitiesHaveNoCityLevel) {
    auto provinces = std::make_shared<RQProvsCity>();
    provinces->parse(jsonValue(R"([{"id":1,"name":"北京"},{"id":2,"name":"北京市"},{"id":3,"name":"重庆"},
                              {"id":4,"name":"河北"},{"id":5}])"));
    std::vector<bool> flags;
    for (const auto& row : provinces->proviCityList)
        flags.push_back(row->isZhiXiaShi);
    // The name is compared as a whole: 北京 is flagged, while 北京市, which merely begins with it, is
    // not. A row without a name is simply not flagged.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, false, false}));
}

TEST(RequestModelTest, ValuationAnswerBecomesTheRecordAndRegistrationMonthReads) {
    auto valuation = std::make_shared<RQValuationSearch>();
    answer(*valuation, jsonValue(R"({"id":"v1","title":"某车","goodPrice":"8.5","regDate":"2014-05"})"));
    EXPECT_EQ(valuation->Id, Value("v1"));
    // goodPrice was sent as the text "8.5" and has to arrive as a number.
    EXPECT_FLOAT_EQ(valuation->goodPrice, 8.5f);
    EXPECT_TRUE(valuation->list.empty());

    // The stored date is read in parts divided by dashes, and each of the first three brings its
    // own unit: "2014-05" has two parts and shows a year and a month. A fourth part is ignored, so
    // "2014-05-01-9" reads the same as "2014-05-01". Null and empty both give an empty text,
    // without the closing 上牌.
    struct Case {
        Value stored;
        std::string shown;
    } cases[] = {
        {Value(), ""},
        {Value(""), ""},
        {Value("2014"), "2014 年  上牌"},
        {Value("2014-05"), "2014 年 05 月  上牌"},
        {Value("2014-05-01"), "2014 年 05 月 01 日  上牌"},
        {Value("2014-05-01-9"), "2014 年 05 月 01 日  上牌"},
    };
    for (const auto& c : cases) {
        RQValuationSearch row;
        row.regDate = c.stored;
        EXPECT_EQ(row.regDateDisplay(), c.shown) << c.stored.dump();
    }
}

TEST(RequestModelTest, NoticeRowsComeFromTheListByTheMapping) {
    auto rows = PWKeyValue::objectArrayWithKeyValuesArray<RQMessage>(jsonValue(
        R"([{"id":12,"readTime":null,"cjdId":null,"title":"t"},{"id":15,"readTime":"2015-01-01"}])"));
    // The first half of the condition protects the second: without a result there is nothing to
    // ask for its size.
    ASSERT_TRUE(rows && rows->size() == 2);
    EXPECT_EQ((*rows)[0]->Id, Value(12));
    EXPECT_TRUE((*rows)[0]->readTime.isNull());
    EXPECT_TRUE((*rows)[0]->cjdId.isNull());
    EXPECT_EQ((*rows)[1]->readTime, Value("2015-01-01"));
}

TEST(RequestModelTest, AnswerCannotReachControlState) {
    auto history = std::make_shared<RQMaintenanceHistory>();
    // Both fields are given values before the answer arrives, so that an overwrite by the answer
    // would show.
    history->requestUrlStr = "http://server/api/maintenance/history";
    history->successHudInfo = "";
    // The keys carry the names of fields that steer the request or report its outcome: address,
    // cache path, messages, result flags and callbacks. None of them may be filled from an
    // answer's data.
    answer(*history, jsonValue(R"({"requestUrlStr":"http://evil/","cachePathLastComponents":"/../../x",
        "isNeedCatheHistory":true,"successHudInfo":"hi","msg":"m","data":{"a":1},"resultcode":5,
        "isRequestSuccess":true,"silent":true,"delegate":"x","completeBlock":"y","currentPage":3,"lastPage":true})"));
    EXPECT_EQ(history->requestUrlStr, "http://server/api/maintenance/history");
    EXPECT_FALSE(history->cachePathLastComponents);
    EXPECT_FALSE(history->isNeedCatheHistory);
    EXPECT_EQ(history->successHudInfo, "");
    EXPECT_FALSE(history->msg);
    EXPECT_TRUE(history->data.isNull());
    // Still the value from before any result, not the 5 that was sent.
    EXPECT_EQ(history->resultcode, -1);
    EXPECT_FALSE(history->isRequestSuccess);
    EXPECT_FALSE(history->silent);
    // The paging values are data and do arrive.
    EXPECT_EQ(history->currentPage, 3);
    EXPECT_TRUE(history->lastPage);
}

TEST(RequestModelTest, VersionVerdictComparesNumericallyAndKnowsAFailedCheck) {
    TestHome home;
    // Every verdict below is measured against this version.
    Settings::shared().set("appVersion", Value("1.9"));
    RQVersion check;
    // Failure is decided before the versions are looked at: 9.9 is newer than 1.9, yet the verdict
    // is Failed until the success flag is set.
    check.isRequestSuccess = false;
    check.appVersion = "9.9";
    EXPECT_EQ(RQVersion::verdict(check), RQVersion::Verdict::Failed);
    check.isRequestSuccess = true;
    EXPECT_EQ(RQVersion::verdict(check), RQVersion::Verdict::NewVersion);
    // The parts are compared as numbers, and 10 is greater than 9, so 1.10 is newer than 1.9.
    // Compared as text, "1.10" would sort before "1.9" and the update would be missed.
    check.appVersion = "1.10";
    EXPECT_EQ(RQVersion::verdict(check), RQVersion::Verdict::NewVersion);
    check.appVersion = "1.9";
    EXPECT_EQ(RQVersion::verdict(check), RQVersion::Verdict::UpToDate);
    // The second part decides, 8 against 9; the extra third part does not make this version newer.
    check.appVersion = "1.8.9";
    EXPECT_EQ(RQVersion::verdict(check), RQVersion::Verdict::UpToDate);
    // The version comes as a JSON number and needUpdate as a text. They have to end up as the text
    // "1.1" and a true flag, and the null mark must not disturb the rest.
    check.parse(jsonValue(R"({"appVersion":1.1,"url":"http://x/app","needUpdate":"true","mark":null})"));
    EXPECT_EQ(check.appVersion, Value("1.1"));
    EXPECT_EQ(check.URL, Value("http://x/app"));
    EXPECT_TRUE(check.needUpdate);
}

} // namespace
