/*
 * Requests either the provinces or one province's cities and turns the answer into rows of its own
 * type. requestType, and provId for cities, must be set before prepare runs.
 */
#include "Api/RQProvsCity.h"

#include "Util/NSObject+PWKeyValue.h"

void RQProvsCity::prepare() {
    isNeedCatheHistory = true;
    successHudInfo = "";
    if (requestType == 0) {
        requestUrlStr = apiURL("che300/getProvs");
    } else if (requestType == 1) {
        requestUrlStr = apiURL("che300/getCities");
        setValue(provId, "provId");
        // City answers differ by province, so provId goes into the cache path as well as into the
        // parameters.
        cacheUnderPathWith(provId);
    }
    RQBase::prepare();
}

bool RQProvsCity::isMunicipality(std::string_view name) {
    return name == "北京" || name == "上海" || name == "天津" || name == "重庆";
}

void RQProvsCity::parse(const Value& data) {
    // Data that cannot be read as a list gives an empty result, so rows of an earlier answer do
    // not stay.
    auto rows = PWKeyValue::objectArrayWithKeyValuesArray<RQProvsCity>(data).value_or(
        std::vector<std::shared_ptr<RQProvsCity>>());
    // The property table has no key for this flag, so it is worked out from the name: "北京" gives
    // true, "北京市" gives false.
    for (auto& row : rows)
        row->isZhiXiaShi = row->name.isString() && isMunicipality(*row->name.str());
    proviCityList = std::move(rows);
}

const PropertyTable<RQBase>& RQProvsCity::propertyTable() const {
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"provId", &RQProvsCity::provId},
                                                 {"Id", &RQProvsCity::Id},
                                                 {"name", &RQProvsCity::name},
                                                 {"enabled", &RQProvsCity::enabled},
                                                 {"createTime", &RQProvsCity::createTime},
                                                 {"updateTime", &RQProvsCity::updateTime},
                                                 {"provName", &RQProvsCity::provName},
                                             });
    return table;
}
