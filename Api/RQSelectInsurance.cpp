/*
 * Fetches the insurers and turns each row into another object of the same class. prepare sets up
 * the call, parse fills insurances, and propertyTable gives the answer key for each member of a
 * row.
 */
#include "Api/RQSelectInsurance.h"

#include "Util/NSObject+PWKeyValue.h"

void RQSelectInsurance::prepare() {
    requestUrlStr = apiURL("company/listAll");
    // Set before RQBase::prepare, like the address, so that the base step finds the request
    // complete.
    isNeedCatheHistory = true;
    successHudInfo = "";
    RQBase::prepare();
}

// Replaces the whole list, so a second answer does not add to the first.
void RQSelectInsurance::parse(const Value& data) {
    // Data that is not a list gives no insurers.
    insurances = PWKeyValue::objectArrayWithKeyValuesArray<RQSelectInsurance>(data).value_or(
        std::vector<std::shared_ptr<RQSelectInsurance>>());
}

const PropertyTable<RQBase>& RQSelectInsurance::propertyTable() const {
    // Built once and shared by the request and its rows. insurances is left out because parse
    // fills it. The keys are spelled in two ways, "Capctha" in isManualCapctha but "captcha" in
    // captchaLength, so correcting one here would break its match with the answer.
    static const PropertyTable<RQBase> table(
        RQBase::propertyTable(), {
                                     {"Id", &RQSelectInsurance::Id},
                                     {"code", &RQSelectInsurance::code},
                                     {"simpleName", &RQSelectInsurance::simpleName},
                                     {"fullName", &RQSelectInsurance::fullName},
                                     {"companyUrl", &RQSelectInsurance::companyUrl},
                                     {"isManualCapctha", &RQSelectInsurance::isManualCapctha},
                                     {"captchaLength", &RQSelectInsurance::captchaLength},
                                     {"isBinaryCaptcha", &RQSelectInsurance::isBinaryCaptcha},
                                     {"isGrayCaptcha", &RQSelectInsurance::isGrayCaptcha},
                                     {"capcthaErasureBorder", &RQSelectInsurance::capcthaErasureBorder},
                                     {"createTime", &RQSelectInsurance::createTime},
                                     {"updateTime", &RQSelectInsurance::updateTime},
                                     {"isValid", &RQSelectInsurance::isValid},
                                     {"level", &RQSelectInsurance::level},
                                 });
    return table;
}
