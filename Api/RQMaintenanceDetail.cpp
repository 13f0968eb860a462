/*
 * Loads an order's report in one of two forms. detailType selects the endpoint in prepare() and
 * also how parse() reads the answer, so it must keep its value between the two. With 1 the
 * answer's data is itself the address; otherwise the photos are taken from its "images".
 */
#include "Api/RQMaintenanceDetail.h"

#include "Util/NSObject+PWKeyValue.h"

void RQMaintenanceDetail::prepare() {
    if (detailType == 1) {
        requestUrlStr = apiURL("maintenance/getCjdReport");
        // A null id leaves the parameter out, but the request is still prepared.
        if (!cjdId.isNull())
            setValue(cjdId, "cjdId");
    } else {
        requestUrlStr = apiURL("maintenance/detail");
        if (!orderNo.isNull())
            setValue(orderNo, "orderNo");
    }
    successHudInfo = "";
    RQBase::prepare();
}

void RQMaintenanceDetail::parse(const Value& data) {
    if (detailType == 1) {
        // The address is text; a number stands for its text, anything else for nothing.
        if (auto text = data.str())
            detailUrl = Value(*text);
        // The photo lists are not touched on this path and keep what they held.
        return;
    }
    // The lists are built locally and moved into the members at the end, so a repeated parse
    // replaces the old photos instead of adding to them.
    std::vector<std::shared_ptr<DetailImage>> photos;
    std::vector<std::string> origins;
    std::vector<std::string> smalls;
    const auto& entries = data.get("images");
    for (size_t i = 0; i < entries.count(); ++i) {
        auto photo = PWKeyValue::objectWithKeyValues<DetailImage>(entries.at(i));
        // Skipping before the first push keeps the three lists in step. If the second of three
        // entries cannot be converted, each list ends up with two elements and index 1 stands for
        // the third entry.
        if (!photo)
            continue;
        // Both paths are read before the photo is moved into its list, since the move leaves the
        // pointer null.
        origins.push_back(photo->pathOrig.str().value_or(std::string()));
        smalls.push_back(photo->path.str().value_or(std::string()));
        photos.push_back(std::move(photo));
    }
    images = std::move(photos);
    originPaths = std::move(origins);
    smallPaths = std::move(smalls);
}

const PropertyTable<RQBase>& RQMaintenanceDetail::propertyTable() const {
    // "images" has no entry because parse() builds that list itself.
    static const PropertyTable<RQBase> table(RQBase::propertyTable(),
                                             {
                                                 {"accidentNum", &RQMaintenanceDetail::accidentNum},
                                                 {"lastMile", &RQMaintenanceDetail::lastMile},
                                                 {"carId", &RQMaintenanceDetail::carId},
                                                 {"maintenanceNum", &RQMaintenanceDetail::maintenanceNum},
                                                 {"invalidReason", &RQMaintenanceDetail::invalidReason},
                                                 {"maintenanceId", &RQMaintenanceDetail::maintenanceId},
                                                 {"lastInTime", &RQMaintenanceDetail::lastInTime},
                                                 {"isInvalid", &RQMaintenanceDetail::isInvalid},
                                                 {"invalidMark", &RQMaintenanceDetail::invalidMark},
                                                 {"invalidTime", &RQMaintenanceDetail::invalidTime},
                                                 {"mark", &RQMaintenanceDetail::mark},
                                                 {"invalidType", &RQMaintenanceDetail::invalidType},
                                                 {"accidents", &RQMaintenanceDetail::accidents},
                                                 {"serviceMark", &RQMaintenanceDetail::serviceMark},
                                             });
    return table;
}
