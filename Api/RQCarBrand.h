#pragma once

#include "Api/RQBase.h"

// RQCarBrand fetches one list of the car picker and is also the record of one row:
// for a maintenance query (requestType 0) the makes or the brands of a make, for a
// valuation (requestType 1) the makes, the series of a make or the models of a series.
// The rows stay in `data`; the picker builds its records from them.
class RQCarBrand : public RQBase {
  public:
    int32_t requestType = 0;
    int32_t selectType = 0;
    Value brandId;
    Value serialId;

    Value Id;
    Value name;
    Value letter;
    Value groupName;
    Value year;
    int32_t isSupportBaoxiu = 0;
    int32_t isSupportBaoyang = 0;
    int32_t isSupportShigu = 0;
    int32_t isNeedDriveLicense = 0;
    float serviceMoney = 0;

    // Carried from the answer, read by nothing.
    Value modelId;
    Value isValid;
    Value img;
    Value createTime;
    Value updateTime;
    int32_t isSupportCjd = 0;
    Value refId;
    Value mark;
    Value groupId;
    Value serialName;
    Value oilSize;
    Value oilNet;
    Value oilStandard;
    Value pailiang;
    Value price;
    Value dischargeStandard;
    Value URL;
    Value chesanbaiModelId;

    void prepare() override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
