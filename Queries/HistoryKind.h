#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RQBase;
class RQMaintenanceHistory;
class UITableView;
class UITableViewCell;
class UIViewController;

// HistoryKind is everything the history list does differently for one kind of record
// (0 maintenance, 1 insurance, 2 valuation), kept in one table so that a kind's row
// view, its height and its request live in one place. The list screen reads it and
// holds no per-kind branches of its own beyond the maintenance tab strip.
struct HistoryKind {
    using Rows = std::vector<std::shared_ptr<RQBase>>;

    std::string titleImage;
    std::string searchHint;
    // The row view's class, interface file and reuse identifier.
    std::string cellName;
    // Section header height before scaling.
    CGFloat sectionHeaderHeight = 0;
    std::string bottomNote;

    // A fresh list request, searched by the keyword when there is one.
    std::function<std::shared_ptr<RQBase>(const std::string* keyword)> makeRequest;
    // The rows an answer holds, and whether its "list" held none.
    std::function<Rows(RQBase& answer)> rowsOf;
    std::function<bool(RQBase& answer)> listIsEmpty;
    // Registers the row view on a table.
    std::function<void(UITableView& table)> registerRow;
    std::function<CGFloat(const RQBase& record)> rowHeight;
    // Fills a dequeued row view with the record.
    std::function<void(UITableViewCell& cell, const std::shared_ptr<RQBase>& record, bool editorEnable)>
        fillRow;
    // What a row tap opens, pushed on the screen's navigation stack; null for nothing.
    std::function<std::shared_ptr<UIViewController>(const std::shared_ptr<RQBase>& record)> screenForRow;

    // The report kind a maintenance order opens: 2 (failure view) for a failed order,
    // for a finished one 1 (web report) with an external report id and 0 (native report)
    // without; nothing for the other states.
    static std::optional<int32_t> reportKindForOrder(const RQMaintenanceHistory& order);

    // The kind's entry, or null for a kind no caller uses.
    static const HistoryKind* forType(int type);
};
