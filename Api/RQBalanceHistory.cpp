/*
 * Serves both as the request for a page and as a row of its answer. prepare() sends the page
 * number, the base maps the answer's data onto the request, and parse() then makes one further
 * object of this class from each entry of "list". The property table names the keys those rows
 * take.
 */
#include "Api/RQBalanceHistory.h"

#include "Util/NSObject+PWKeyValue.h"

void RQBalanceHistory::prepare() {
    requestUrlStr = apiURL("recharge/history");
    // The caller sets `page` before each start; nothing here advances it.
    setValue(page, "page");
    // Only successes are silenced: failedHudInfo is not set here, so a server failure can still
    // show its message.
    successHudInfo = "";
    RQBase::prepare();
}

// Replaces the rows of the page before, so a caller showing several pages has to collect them
// itself. When no rows can be mapped, the list becomes empty.
void RQBalanceHistory::parse(const Value& data) {
    list = PWKeyValue::objectArrayWithKeyValuesArray<RQBalanceHistory>(data.get("list"))
               .value_or(std::vector<std::shared_ptr<RQBalanceHistory>>());
}

const PropertyTable<RQBase>& RQBalanceHistory::propertyTable() const {
    // Extends the base's paging keys. `page` and `list` are left out, so mapping cannot change the
    // page asked for.
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"Id", &RQBalanceHistory::Id},
                                                 {"name", &RQBalanceHistory::name},
                                                 {"mark", &RQBalanceHistory::mark},
                                                 {"money", &RQBalanceHistory::money},
                                                 {"isPayout", &RQBalanceHistory::isPayout},
                                                 {"payWay", &RQBalanceHistory::payWay},
                                                 {"contents", &RQBalanceHistory::contents},
                                                 {"opUid", &RQBalanceHistory::opUid},
                                                 {"opName", &RQBalanceHistory::opName},
                                                 {"userId", &RQBalanceHistory::userId},
                                                 {"userName", &RQBalanceHistory::userName},
                                                 {"isValid", &RQBalanceHistory::isValid},
                                                 {"createTime", &RQBalanceHistory::createTime},
                                                 {"updateTime", &RQBalanceHistory::updateTime},
                                             });
    return table;
}
