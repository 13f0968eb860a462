/*
 * Turns marks on history records into one deletion request. A mark is a flag on the record itself,
 * reached by a cast to one of the three row classes, so each list that shares a record sees the
 * same mark. The usual path is setMarked, then markedKeys over the list, then send with the
 * resulting string; canSwipe and editButton only answer what is allowed and change nothing.
 */
#include "Queries/HistoryDeletion.h"

#include "Api/RQInsuranceDelete.h"
#include "Api/RQMaintenanceDelete.h"

std::optional<std::string> HistoryDeletion::key(const RQBase& record) {
    // A missing number still gives a value, the empty string; nullopt means only that the record
    // is of another class.
    if (auto order = dynamic_cast<const RQMaintenanceHistory*>(&record))
        return order->orderNo.str().value_or(std::string());
    if (auto insurance = dynamic_cast<const RQInsuranceHistory*>(&record))
        return insurance->Id.str().value_or(std::string());
    if (auto valuation = dynamic_cast<const RQValuationSearch*>(&record))
        return valuation->Id.str().value_or(std::string());
    return std::nullopt;
}

namespace {

// The mark of a record of one of the three row classes, or null.
bool* markOf(RQBase& record) {
    if (auto order = dynamic_cast<RQMaintenanceHistory*>(&record))
        return &order->isSelected;
    if (auto insurance = dynamic_cast<RQInsuranceHistory*>(&record))
        return &insurance->isSelected;
    if (auto valuation = dynamic_cast<RQValuationSearch*>(&record))
        return &valuation->isSelected;
    return nullptr;
}

} // namespace

bool HistoryDeletion::isMarked(const RQBase& record) {
    // The cast lets reading and writing share markOf; the mark is only read here.
    bool* mark = markOf(const_cast<RQBase&>(record));
    return mark && *mark;
}

void HistoryDeletion::setMarked(RQBase& record, bool marked) {
    if (bool* mark = markOf(record))
        *mark = marked;
}

bool HistoryDeletion::canSwipe(const RQBase& record, bool editorEnable) {
    if (auto order = dynamic_cast<const RQMaintenanceHistory*>(&record))
        return order->canDelete;
    // key serves as a class test: it has a value for an insurance query or a valuation, even one
    // without an id.
    return !editorEnable && key(record).has_value();
}

std::string HistoryDeletion::markedKeys(const Records& list) {
    std::vector<std::string> keys;
    for (const auto& record : list)
        if (record && isMarked(*record))
            keys.push_back(key(*record).value_or(std::string()));
    return joined(keys);
}

void HistoryDeletion::clearMarks(const Records& list) {
    for (const auto& record : list)
        if (record)
            setMarked(*record, false);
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
    // hasCanDeleteObject is looked at only with edit mode off, so a list whose last deletable
    // record is gone can still leave edit mode.
    if (editorEnable)
        return {false, false, true};
    if (!hasCanDeleteObject)
        return {false, true, false};
    return {true, false, false};
}

std::shared_ptr<RQBase> HistoryDeletion::send(int historyType, const std::string& keys,
                                              std::function<void()> succeeded) {
    // markedKeys gives an empty string when nothing is marked, and that must not become a request.
    if (keys.empty())
        return nullptr;
    std::shared_ptr<RQBase> request;
    if (historyType == 0) {
        auto maintenance = std::make_shared<RQMaintenanceDelete>();
        maintenance->orderNos = keys;
        request = maintenance;
    } else if (historyType == 1 || historyType == 2) {
        auto stored = std::make_shared<RQInsuranceDelete>();
        // Insurance and valuation share one request class and differ by deleteType: kind 1 sends
        // 0, kind 2 sends 1.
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
        // A failed or null answer runs nothing, so `succeeded` cannot be used to end a waiting
        // state after a failure.
        if (done && done->isRequestSuccess && succeeded)
            succeeded();
    });
    return request;
}
