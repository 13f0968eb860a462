#pragma once

#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// HistoryDeletion holds the decisions of deleting records from a history list, apart
// from the screen: which records a deletion takes, how their keys travel, what the
// edit button does, and the deletion request of each history kind.
//
// Marks live on the records (isSelected), set by the rows in edit mode. A deletion from
// the delete bar takes the marked records of the list; a swipe takes only the swiped
// record, whatever else is marked, so that a swipe never deletes records the user did
// not choose. Leaving edit mode clears the marks. Main thread only.
class HistoryDeletion {
  public:
    // The key a record is deleted by: a maintenance order's number, an insurance
    // query's or a valuation's id.
    static std::string key(const RQMaintenanceHistory& record);
    static std::string key(const RQInsuranceHistory& record);
    static std::string key(const RQValuationSearch& record);

    // The keys of the marked records, in list order, joined by single commas; empty
    // when none is marked.
    template <class Record> static std::string markedKeys(const std::vector<std::shared_ptr<Record>>& list) {
        std::vector<std::string> keys;
        for (const auto& record : list)
            if (record && record->isSelected)
                keys.push_back(key(*record));
        return joined(keys);
    }
    template <class Record> static void clearMarks(const std::vector<std::shared_ptr<Record>>& list) {
        for (const auto& record : list)
            if (record)
                record->isSelected = false;
    }
    static std::string joined(const std::vector<std::string>& keys);

    // What the edit button does: turning edit mode off always works; turning it on only
    // while a record may be deleted, else it is refused (and the screen says so).
    struct EditButton {
        bool editorEnable;
        bool refused;
        // Edit mode ends: every mark goes.
        bool clearsMarks;
    };
    static EditButton editButton(bool editorEnable, bool hasCanDeleteObject);

    // Sends the kind's deletion request for the keys (0 maintenance, 1 insurance, 2
    // valuation); `succeeded` runs after a successful answer only. Answers the started
    // request; nothing is sent (null) for no keys or another kind.
    static std::shared_ptr<RQBase> send(int historyType, const std::string& keys,
                                        std::function<void()> succeeded);
};
