/*
 * Sends the joined notice ids to the server's delete call.
 */
#include "Api/RQMessageDelete.h"

void RQMessageDelete::prepare() {
    requestUrlStr = apiURL("noticeMsg/delete");
    successHudInfo = "删除成功";
    setValue(ids, "ids");
    RQBase::prepare();
}
