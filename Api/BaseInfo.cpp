#include "Api/BaseInfo.h"

const PropertyTable<BaseInfo>& BaseInfo::propertyTable() {
    static const PropertyTable<BaseInfo> table{
        {"name", &BaseInfo::name},
        {"showKey", &BaseInfo::showKey},
        {"showValue", &BaseInfo::showValue},
        {"subList", &BaseInfo::subList},
    };
    return table;
}

std::shared_ptr<BaseInfo> BaseInfo::placeholder() {
    auto row = std::make_shared<BaseInfo>();
    row->name = "暂无数据";
    row->noData = true;
    return row;
}
