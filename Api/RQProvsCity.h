#pragma once

#include "Api/RQBase.h"

#include <memory>
#include <string_view>
#include <vector>

// RQProvsCity lists the valuation service's provinces (requestType 0, "che300/getProvs")
// or the cities of one province (requestType 1, "che300/getCities") and is also the
// record of one row. The four municipalities have no city level.
class RQProvsCity : public RQBase {
  public:
    int32_t requestType = 0;
    // The province whose cities are listed; also a row field of the same name.
    Value provId;
    std::vector<std::shared_ptr<RQProvsCity>> proviCityList;
    Value Id;
    Value name;
    bool isZhiXiaShi = false;

    // Carried from the answer, read by nothing.
    int32_t enabled = 0;
    Value createTime;
    Value updateTime;
    Value provName;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;

    // Exactly "北京", "上海", "天津" or "重庆".
    static bool isMunicipality(std::string_view name);
};
