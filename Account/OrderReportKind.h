#pragma once

#include "Platform/Core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>

class RQMaintenanceHistory;
class SearchDeatilVC;

// The one rule by which every opener of a maintenance report (the notice list, the
// push messages) picks the report's form: a failed order (-1) shows why it failed, a
// finished order (4) shows the web report when it has an external report id and the
// native report otherwise, and an order in any other state opens nothing.
namespace OrderReportKind {

constexpr int32_t Native = 0;
constexpr int32_t Web = 1;
constexpr int32_t Failure = 2;

// An external report id counts as present only when it is a text (or a number) that
// is neither empty nor "null": an empty id must never open a web report with no
// address.
bool hasReportId(const Value& cjdId);

// The report kind for an order in `status`, or nothing when the order opens no report.
std::optional<int32_t> kindFor(int32_t status, bool hasReportId);

// A report screen for the order (which carries at least its order number, report id
// and status), its kind chosen by the rule; null when the order opens nothing.
std::shared_ptr<SearchDeatilVC> reportScreen(const std::shared_ptr<RQMaintenanceHistory>& order);

} // namespace OrderReportKind
