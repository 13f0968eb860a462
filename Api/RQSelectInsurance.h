/*
 * Declares a request whose answer becomes a list of objects of its own class.
 */
#pragma once

#include "Api/RQBase.h"

#include <memory>
#include <vector>

// RQSelectInsurance lists the insurers ("company/listAll") and is also the record of one insurer.
class RQSelectInsurance : public RQBase {
  public:
    // Filled by parse on the request; the property table has no entry for it, so a row does not
    // carry it.
    std::vector<std::shared_ptr<RQSelectInsurance>> insurances;
    Value Id;
    Value code;
    Value simpleName;
    Value fullName;
    Value companyUrl;
    Value isManualCapctha;
    Value captchaLength;
    Value isBinaryCaptcha;
    Value isGrayCaptcha;
    Value capcthaErasureBorder;
    Value createTime;
    Value updateTime;
    Value isValid;
    Value level;

    void prepare() override;
    void parse(const Value& data) override;
    const PropertyTable<RQBase>& propertyTable() const override;
};
