/*
 * Places a valuation or asks for the history of valuations, and turns a stored registration date
 * into display text. prepare picks the address and parameters by requestType, which must be set
 * first; parse then collects the rows, whose fields are named by the property table.
 */
#include "Api/RQValuationSearch.h"

#include "Util/NSObject+PWKeyValue.h"

// Cuts the stored text at its dashes and puts a unit after each part. For "2014-05" the first pass
// finds the dash at 4, adds "2014 年 " and moves start to 5; the second finds no dash, adds "05 月 "
// and ends the loop. The suffix brings its own leading space, hence the two spaces before "上牌".
std::string RQValuationSearch::regDateDisplay() const {
    std::string stored = regDate.str().value_or(std::string());
    if (stored.empty())
        return stored;
    static const char* const units[] = {"年", "月", "日"};
    std::string shown;
    size_t start = 0;
    // start may equal the size after a trailing dash; substr accepts that and gives an empty part,
    // so "2014-" still gets its "月". The limit of three keeps the index within units.
    for (int position = 0; position < 3 && start <= stored.size(); ++position) {
        size_t dash = stored.find('-', start);
        // The length leaves out the dash itself; with no dash left, the part is the rest of the
        // text.
        std::string part = stored.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        shown += part + " " + units[position] + " ";
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    if (!shown.empty())
        shown += " 上牌";
    return shown;
}

void RQValuationSearch::prepare() {
    isNeedCatheHistory = true;
    // A valuation sends the car's data, the history only its search word. With a different
    // requestType no address is set here.
    if (requestType == 0) {
        requestUrlStr = apiURL("valuation/search");
        // The stored form is sent, not the text made by regDateDisplay.
        setValue(regDate, "regDate");
        setValue(zone, "zone");
        setValue(mile, "mile");
        setValue(modelId, "modelId");
        successHudInfo = "查询成功";
    } else if (requestType == 1) {
        prepareHistory("valuation/history", mark, "modelName");
    }
    RQBase::prepare();
}

void RQValuationSearch::parse(const Value& data) {
    // The rows sit under "list" inside the data. If they cannot be read as a list, the member
    // becomes empty and does not keep earlier rows.
    list = PWKeyValue::objectArrayWithKeyValuesArray<RQValuationSearch>(entry(data, "list"))
               .value_or(std::vector<std::shared_ptr<RQValuationSearch>>());
}

const PropertyTable<RQBase>& RQValuationSearch::propertyTable() const {
    // zone, mile, modelId and mark have no entry in this list, as they are inputs of the request.
    // regDate is both sent and mapped.
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"regDate", &RQValuationSearch::regDate},
                                                 {"Id", &RQValuationSearch::Id},
                                                 {"title", &RQValuationSearch::title},
                                                 {"cityName", &RQValuationSearch::cityName},
                                                 {"mileage", &RQValuationSearch::mileage},
                                                 {"createTime", &RQValuationSearch::createTime},
                                                 {"goodPrice", &RQValuationSearch::goodPrice},
                                                 {"dealerBuyPrice", &RQValuationSearch::dealerBuyPrice},
                                                 {"dealerPrice", &RQValuationSearch::dealerPrice},
                                                 {"price", &RQValuationSearch::price},
                                                 {"carId", &RQValuationSearch::carId},
                                                 {"userId", &RQValuationSearch::userId},
                                                 {"cityId", &RQValuationSearch::cityId},
                                                 {"carModelId", &RQValuationSearch::carModelId},
                                                 {"chesanbaiModelId", &RQValuationSearch::chesanbaiModelId},
                                                 {"productionYear", &RQValuationSearch::productionYear},
                                                 {"productionMonth", &RQValuationSearch::productionMonth},
                                                 {"isSuccess", &RQValuationSearch::isSuccess},
                                                 {"evalPrice", &RQValuationSearch::evalPrice},
                                                 {"lowPrice", &RQValuationSearch::lowPrice},
                                                 {"highPrice", &RQValuationSearch::highPrice},
                                                 {"individualPrice", &RQValuationSearch::individualPrice},
                                                 {"carModelName", &RQValuationSearch::carModelName},
                                                 {"carLogoUrl", &RQValuationSearch::carLogoUrl},
                                                 {"updateTime", &RQValuationSearch::updateTime},
                                                 {"uniqueKey", &RQValuationSearch::uniqueKey},
                                                 {"isDel", &RQValuationSearch::isDel},
                                             });
    return table;
}
