/*
 * Picks the endpoint by deleteType, which must be 0 or 1, before sending the ids.
 */
#include "Api/RQInsuranceDelete.h"

void RQInsuranceDelete::prepare() {
    if (deleteType == 0)
        requestUrlStr = apiURL("insurance/delete");
    else if (deleteType == 1)
        requestUrlStr = apiURL("valuation/delete");
    setValue(ids, "ids");
    successHudInfo = "删除成功";
    RQBase::prepare();
}
