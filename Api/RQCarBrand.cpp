/*
 * Turns the pair requestType and selectType into an endpoint and its parameters, then hands over
 * to RQBase::prepare(). A list below the top level also sends the id of the chosen parent and
 * passes the same id on for caching. propertyTable() pairs the answer's keys with the fields of a
 * row, so one class serves as both request and record.
 */
#include "Api/RQCarBrand.h"

void RQCarBrand::prepare() {
    isNeedCatheHistory = true;
    successHudInfo = "";
    if (requestType == 0) {
        // For requestType 0, any selectType other than 0 takes the brand branch; a selectType of 2
        // still asks for carSerialGroup/listBrandIdForMaint with brandId.
        if (selectType == 0) {
            requestUrlStr = apiURL("carBrand/listForMaint");
        } else {
            requestUrlStr = apiURL("carSerialGroup/listBrandIdForMaint");
            setValue(brandId, "brandId");
            // The endpoint is the same for each brand and only the parameter differs, so the id is
            // handed to the cache path as well.
            cacheUnderPathWith(brandId);
        }
    } else if (requestType == 1) {
        // Here selectType must be 0, 1 or 2: the values are matched one by one, with no branch
        // that catches the rest.
        if (selectType == 0) {
            requestUrlStr = apiURL("carBrand/listForChe300");
        } else if (selectType == 1) {
            requestUrlStr = apiURL("carSerial/listByBrandIdForChe300");
            setValue(brandId, "brandId");
            cacheUnderPathWith(brandId);
        } else if (selectType == 2) {
            // The models depend on the series alone, so serialId is both the parameter and the
            // cache key, and brandId is not sent.
            requestUrlStr = apiURL("carModel/listBySerialForChe300");
            setValue(serialId, "serialId");
            cacheUnderPathWith(serialId);
        }
    }
    RQBase::prepare();
}

const PropertyTable<RQBase>& RQCarBrand::propertyTable() const {
    // Built once, on the first call, on top of the base table. The inputs requestType, selectType,
    // brandId and serialId are not listed, so they are not part of the key mapping.
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"Id", &RQCarBrand::Id},
                                                 {"name", &RQCarBrand::name},
                                                 {"letter", &RQCarBrand::letter},
                                                 {"groupName", &RQCarBrand::groupName},
                                                 {"year", &RQCarBrand::year},
                                                 {"isSupportBaoxiu", &RQCarBrand::isSupportBaoxiu},
                                                 {"isSupportBaoyang", &RQCarBrand::isSupportBaoyang},
                                                 {"isSupportShigu", &RQCarBrand::isSupportShigu},
                                                 {"isNeedDriveLicense", &RQCarBrand::isNeedDriveLicense},
                                                 {"serviceMoney", &RQCarBrand::serviceMoney},
                                                 {"modelId", &RQCarBrand::modelId},
                                                 {"isValid", &RQCarBrand::isValid},
                                                 {"img", &RQCarBrand::img},
                                                 {"createTime", &RQCarBrand::createTime},
                                                 {"updateTime", &RQCarBrand::updateTime},
                                                 {"isSupportCjd", &RQCarBrand::isSupportCjd},
                                                 {"refId", &RQCarBrand::refId},
                                                 {"mark", &RQCarBrand::mark},
                                                 {"groupId", &RQCarBrand::groupId},
                                                 {"serialName", &RQCarBrand::serialName},
                                                 {"oilSize", &RQCarBrand::oilSize},
                                                 {"oilNet", &RQCarBrand::oilNet},
                                                 {"oilStandard", &RQCarBrand::oilStandard},
                                                 {"pailiang", &RQCarBrand::pailiang},
                                                 {"price", &RQCarBrand::price},
                                                 {"dischargeStandard", &RQCarBrand::dischargeStandard},
                                                 {"URL", &RQCarBrand::URL},
                                                 {"chesanbaiModelId", &RQCarBrand::chesanbaiModelId},
                                             });
    return table;
}
