#pragma once

#include "Platform/Core/Value.h"
#include "Util/PropertyTable.h"

#include <memory>
#include <variant>
#include <vector>

// BaseInfo is one labelled row of an insurance report. A group without rows shows a
// placeholder row instead, which is the only row with noData set.
class BaseInfo {
  public:
    Value name;
    Value showKey;
    Value showValue;
    Value subList;
    bool noData = false;

    static const PropertyTable<BaseInfo>& propertyTable();
    // A fresh placeholder row: "暂无数据", noData set, nothing else.
    static std::shared_ptr<BaseInfo> placeholder();
};

using BaseInfoList = std::vector<std::shared_ptr<BaseInfo>>;
// One element of a list of entries: either an entry (its rows, possibly none) or the
// placeholder row that stands for a list without entries.
using BaseInfoEntry = std::variant<BaseInfoList, std::shared_ptr<BaseInfo>>;
