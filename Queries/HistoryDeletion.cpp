#include "Queries/HistoryDeletion.h"

#include "Api/RQInsuranceDelete.h"
#include "Api/RQMaintenanceDelete.h"

std::string HistoryDeletion::key(const RQMaintenanceHistory& record) {
    return record.orderNo.str().value_or(std::string());
}

std::string HistoryDeletion::key(const RQInsuranceHistory& record) {
    return record.Id.str().value_or(std::string());
}

std::string HistoryDeletion::key(const RQValuationSearch& record) {
    return record.Id.str().value_or(std::string());
}

std::string HistoryDeletion::joined(const std::vector<std::string>& keys) {
    std::string result;
    for (const auto& key : keys) {
        if (!result.empty())
            result += ",";
        result += key;
    }
    return result;
}

HistoryDeletion::EditButton HistoryDeletion::editButton(bool editorEnable, bool hasCanDeleteObject) {
    if (editorEnable)
        return {false, false, true};
    if (!hasCanDeleteObject)
        return {false, true, false};
    return {true, false, false};
}

std::shared_ptr<RQBase> HistoryDeletion::send(int historyType, const std::string& keys,
                                              std::function<void()> succeeded) {
    if (keys.empty())
        return nullptr;
    std::shared_ptr<RQBase> request;
    if (historyType == 0) {
        auto maintenance = std::make_shared<RQMaintenanceDelete>();
        maintenance->orderNos = keys;
        request = maintenance;
    } else if (historyType == 1 || historyType == 2) {
        auto stored = std::make_shared<RQInsuranceDelete>();
        stored->deleteType = historyType == 1 ? 0 : 1;
        stored->ids = keys;
        request = stored;
    } else {
        return nullptr;
    }
    // The block owns what `succeeded` holds (the screen) until the answer is handled.
    request->startPostWithBlock([succeeded = std::move(succeeded)](const std::shared_ptr<RQBase>& done,
                                                                   const std::optional<Error>&,
                                                                   const std::shared_ptr<void>&) {
        if (done && done->isRequestSuccess && succeeded)
            succeeded();
    });
    return request;
}
