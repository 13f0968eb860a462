#pragma once

#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// HistoryDeletion holds the decisions of deleting records from a history list, apart
// from the screen: which records a deletion takes, how their keys travel, what the
// edit button does, and the deletion request of each history kind.
//
// Marks live on the records (isSelected), set by the rows in edit mode. A deletion from
// the delete bar takes the marked records of the list; a swipe in edit mode marks its
// record and takes it with the others marked; a swipe out of edit mode takes only its
// record. Leaving edit mode clears the marks, so none is ever deleted unseen. Main
// thread only.
class HistoryDeletion {
  public:
    using Records = std::vector<std::shared_ptr<RQBase>>;

    // The key a record is deleted by: a maintenance order's number, an insurance
    // query's or a valuation's id; nothing for another record.
    static std::optional<std::string> key(const RQBase& record);
    // The record's mark (isSelected); a record of another class has none.
    static bool isMarked(const RQBase& record);
    static void setMarked(RQBase& record, bool marked);
    // Whether a record may be swiped to delete: a maintenance order that may be deleted,
    // in edit mode or not; an insurance query or a valuation only out of edit mode.
    static bool canSwipe(const RQBase& record, bool editorEnable);

    // The keys of the marked records, in list order, joined by single commas; empty
    // when none is marked.
    static std::string markedKeys(const Records& list);
    static void clearMarks(const Records& list);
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
