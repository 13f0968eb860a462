#pragma once

#include "Api/DetailImage.h"
#include "Api/RQBase.h"

#include <memory>
#include <string>
#include <vector>

// RQMaintenanceDetail loads one order's report: the web report's address by external
// report id (detailType 1, "maintenance/getCjdReport") or the native report by order
// number ("maintenance/detail") with its photos.
class RQMaintenanceDetail : public RQBase {
  public:
    Value orderNo;
    Value cjdId;
    int32_t detailType = 0;

    Value detailUrl;

    Value accidentNum;
    Value lastMile;
    Value carId;
    Value maintenanceNum;
    Value invalidReason;
    Value maintenanceId;
    Value lastInTime;
    std::vector<std::shared_ptr<DetailImage>> images;
    Value isInvalid;
    Value invalidMark;
    Value invalidTime;
    Value mark;
    Value invalidType;
    Value accidents;
    Value serviceMark;

    // Each photo's full-size and thumbnail path, in step with `images`; a photo without
    // a path has the empty text in its place.
    std::vector<std::string> originPaths;
    std::vector<std::string> smallPaths;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
