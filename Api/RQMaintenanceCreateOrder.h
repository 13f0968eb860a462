#pragma once

#include "Api/RQBase.h"

#include <memory>

class UIImage;

// RQMaintenanceCreateOrder places a maintenance query with a brand, a remark and one
// photo ("maintenance/createOrder", multipart). The answer's data is the new order's
// number; an answer whose message is "false" means the balance is too low.
class RQMaintenanceCreateOrder : public RQBase {
  public:
    Value brandId;
    Value mark;
    std::shared_ptr<UIImage> images;

    bool isNeedRecharge = false;
    Value orderNo;

    void prepare() override;
    void parse(const Value& data) override;

  protected:
    void didJudgeEnvelope() override;
};
