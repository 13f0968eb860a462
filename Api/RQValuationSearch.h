#pragma once

#include "Api/RQBase.h"

#include <memory>
#include <string>
#include <vector>

// RQValuationSearch places a used-car valuation (requestType 0, "valuation/search") or
// lists the user's valuations (requestType 1, "valuation/history", searched by `mark`
// sent as "modelName"), and is also the record of one valuation. A new valuation's
// answer is mapped onto the request itself, which then is the new record.
class RQValuationSearch : public RQBase {
  public:
    int32_t requestType = 0;
    // Registration month as stored ("yyyy-MM"); regDateDisplay() is how it is shown.
    Value regDate;
    Value zone;
    Value mile;
    Value modelId;
    Value mark;
    std::vector<std::shared_ptr<RQValuationSearch>> list;
    Value Id;
    Value title;
    Value cityName;
    Value mileage;
    Value createTime;
    float goodPrice = 0;
    float dealerBuyPrice = 0;
    float dealerPrice = 0;
    float price = 0;
    bool isSelected = false;

    // Carried from the answer, read by nothing.
    Value carId;
    Value userId;
    Value cityId;
    Value carModelId;
    Value chesanbaiModelId;
    Value productionYear;
    Value productionMonth;
    int32_t isSuccess = 0;
    Value evalPrice;
    Value lowPrice;
    Value highPrice;
    Value individualPrice;
    Value carModelName;
    Value carLogoUrl;
    Value updateTime;
    Value uniqueKey;
    Value isDel;

    // "2014 年 05 月  上牌" for "2014-05"; the empty text for nothing. Parts beyond the
    // third (which have no unit) are left out.
    std::string regDateDisplay() const;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
