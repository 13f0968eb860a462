/*
 * Points the request at the notice list and supplies the table that ties answer keys to the
 * members of one notice.
 */
#include "Api/RQMessage.h"

void RQMessage::prepare() {
    requestUrlStr = apiURL("noticeMsg/listNotice");
    successHudInfo = "";
    RQBase::prepare();
}

const PropertyTable<RQBase>& RQMessage::propertyTable() const {
    // Built once, on the first call, and shared by every instance, since it holds member pointers
    // and not values. It extends the base class's table. isReaded and isSelected have no entry in
    // this list, so they are left to the code that uses the record; a new server field needs both
    // a member and a line here.
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"Id", &RQMessage::Id},
                                                 {"userId", &RQMessage::userId},
                                                 {"regId", &RQMessage::regId},
                                                 {"type", &RQMessage::type},
                                                 {"objectId", &RQMessage::objectId},
                                                 {"title", &RQMessage::title},
                                                 {"contents", &RQMessage::contents},
                                                 {"readTime", &RQMessage::readTime},
                                                 {"createTime", &RQMessage::createTime},
                                                 {"isDel", &RQMessage::isDel},
                                                 {"orderNo", &RQMessage::orderNo},
                                                 {"brandName", &RQMessage::brandName},
                                                 {"orderStatus", &RQMessage::orderStatus},
                                                 {"cjdId", &RQMessage::cjdId},
                                             });
    return table;
}
