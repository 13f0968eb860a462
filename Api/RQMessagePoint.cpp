/*
 * Sends the joined ids of the notices to mark read.
 */
#include "Api/RQMessagePoint.h"

void RQMessagePoint::prepare() {
    requestUrlStr = apiURL("noticeMsg/read");
    setValue(ids, "ids");
    successHudInfo = "";
    RQBase::prepare();
}
