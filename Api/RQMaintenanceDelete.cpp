/*
 * Sends the joined order numbers, omitting the parameter when orderNos is null.
 */
#include "Api/RQMaintenanceDelete.h"

void RQMaintenanceDelete::prepare() {
    requestUrlStr = apiURL("maintenance/delete");
    if (!orderNos.isNull())
        setValue(orderNos, "orderNos");
    successHudInfo = "删除成功";
    RQBase::prepare();
}
