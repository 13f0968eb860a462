#include "Queries/HistoryKind.h"

#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Queries/MaintenanceHistoryCell.h"
#include "Queries/SearchDeatilVC.h"
#include "Util/OVBaseViewController.h"
#include "Util/ScreenScale.h"

namespace {

template <class Rows> HistoryKind::Rows asRows(const Rows& rows) {
    return HistoryKind::Rows(rows.begin(), rows.end());
}

// Registers the kind's own row view when its interface file is linked in, else a plain
// row that shows the record's remark, so the list works before the row view exists.
void registerRowOrPlaceholder(UITableView& table, const std::string& name) {
    if (auto nib = UINib::nibWithNibName(name)) {
        table.registerNib(nib, name);
        return;
    }
    table.registerCellBuilder(name,
                              [name] { return UITableViewCell::create(UITableViewCellStyleSubtitle, name); });
}

HistoryKind maintenance() {
    HistoryKind kind;
    kind.titleImage = "maintenanceSearchBg";
    kind.searchHint = "搜索";
    kind.cellName = "MaintenanceHistoryCell";
    kind.sectionHeaderHeight = 10;
    kind.bottomNote = "以上仅为4S店维修保养记录，并不代表所有维修信息";
    kind.makeRequest = [](const std::string* keyword) {
        auto request = std::make_shared<RQMaintenanceHistory>();
        if (keyword)
            request->mark = Value(*keyword);
        return std::static_pointer_cast<RQBase>(request);
    };
    kind.rowsOf = [](RQBase& answer) { return asRows(static_cast<RQMaintenanceHistory&>(answer).list); };
    kind.listIsEmpty = [](RQBase& answer) { return static_cast<RQMaintenanceHistory&>(answer).list.empty(); };
    kind.registerRow = [](UITableView& table) {
        table.registerNib(UINib::nibWithNibName("MaintenanceHistoryCell"), "MaintenanceHistoryCell");
    };
    kind.rowHeight = [](const RQBase& record) {
        return MaintenanceHistoryCell::calulateHeightWithtObject(
            static_cast<const RQMaintenanceHistory&>(record));
    };
    kind.fillRow = [](UITableViewCell& cell, const std::shared_ptr<RQBase>& record, bool editorEnable) {
        auto& row = static_cast<MaintenanceHistoryCell&>(cell);
        row.editorEnable = editorEnable;
        row.setObject(std::static_pointer_cast<RQMaintenanceHistory>(record));
    };
    kind.screenForRow = [](const std::shared_ptr<RQBase>& record) -> std::shared_ptr<UIViewController> {
        auto order = std::static_pointer_cast<RQMaintenanceHistory>(record);
        auto detailType = HistoryKind::reportKindForOrder(*order);
        if (!detailType)
            return nullptr;
        auto detail = OVBaseViewController::make<SearchDeatilVC>();
        detail->detailType = *detailType;
        detail->object = order;
        return detail;
    };
    return kind;
}

HistoryKind insurance() {
    HistoryKind kind;
    kind.titleImage = "insuranceSearchBg";
    kind.searchHint = "输入备注/证件号检索";
    kind.cellName = "InsuranceHistoryCell";
    kind.sectionHeaderHeight = 10;
    kind.bottomNote = "以上信息由保险公司提供，如有疑问请咨询相应保险公司";
    kind.makeRequest = [](const std::string* keyword) {
        auto request = std::make_shared<RQInsuranceHistory>();
        if (keyword)
            request->mark = Value(*keyword);
        return std::static_pointer_cast<RQBase>(request);
    };
    kind.rowsOf = [](RQBase& answer) {
        return asRows(static_cast<RQInsuranceHistory&>(answer).insuranceList);
    };
    kind.listIsEmpty = [](RQBase& answer) {
        return static_cast<RQInsuranceHistory&>(answer).list.count() == 0;
    };
    kind.registerRow = [](UITableView& table) { registerRowOrPlaceholder(table, "InsuranceHistoryCell"); };
    // Placeholder until the insurance row view lands with its own height.
    kind.rowHeight = [](const RQBase&) { return 80 * screenScaleFactor(); };
    kind.fillRow = [](UITableViewCell& cell, const std::shared_ptr<RQBase>& record, bool) {
        auto& row = static_cast<const RQInsuranceHistory&>(*record);
        cell.textLabel()->setText(row.carNo.str().value_or(""));
        cell.detailTextLabel()->setText(row.createTime.str().value_or(""));
    };
    // The insurance report opens here once it lands.
    kind.screenForRow = [](const std::shared_ptr<RQBase>&) { return std::shared_ptr<UIViewController>(); };
    return kind;
}

HistoryKind valuation() {
    HistoryKind kind;
    kind.titleImage = "valuationSearchBg";
    kind.searchHint = "请输入车型关键字";
    kind.cellName = "ValuationHistoryCell";
    kind.sectionHeaderHeight = 0;
    kind.bottomNote = "以上信息由 “车三百二手车” 提供";
    kind.makeRequest = [](const std::string* keyword) {
        auto request = std::make_shared<RQValuationSearch>();
        request->requestType = 1;
        if (keyword)
            request->mark = Value(*keyword);
        return std::static_pointer_cast<RQBase>(request);
    };
    kind.rowsOf = [](RQBase& answer) { return asRows(static_cast<RQValuationSearch&>(answer).list); };
    kind.listIsEmpty = [](RQBase& answer) { return static_cast<RQValuationSearch&>(answer).list.empty(); };
    kind.registerRow = [](UITableView& table) { registerRowOrPlaceholder(table, "ValuationHistoryCell"); };
    // Placeholder until the valuation row view lands with its own height.
    kind.rowHeight = [](const RQBase&) { return 80 * screenScaleFactor(); };
    kind.fillRow = [](UITableViewCell& cell, const std::shared_ptr<RQBase>& record, bool) {
        auto& row = static_cast<const RQValuationSearch&>(*record);
        cell.textLabel()->setText(row.title.str().value_or(""));
    };
    kind.screenForRow = [](const std::shared_ptr<RQBase>&) { return std::shared_ptr<UIViewController>(); };
    return kind;
}

} // namespace

std::optional<int32_t> HistoryKind::reportKindForOrder(const RQMaintenanceHistory& order) {
    if (order.status == -1)
        return 2;
    if (order.status == 4)
        return order.cjdId.isNull() ? 0 : 1;
    return std::nullopt;
}

const HistoryKind* HistoryKind::forType(int type) {
    static const HistoryKind kinds[] = {maintenance(), insurance(), valuation()};
    if (type < 0 || type > 2)
        return nullptr;
    return &kinds[type];
}
