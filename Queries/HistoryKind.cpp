/*
 * Builds the table of the three history kinds, each a set of texts and closures through which a
 * list can work without knowing the record class. Small templates fill in what kinds have in
 * common, and each builder adds its own parts. Data goes from makeRequest through the answer to
 * rowsOf, then record by record to rowHeight, fillRow and screenForRow. The closures cast without
 * checking, so an answer or record must be handed to the entry it came from; another entry's
 * closures would give undefined behaviour.
 */
#include "Queries/HistoryKind.h"

#include "Api/RQInsuranceHistory.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Queries/InsuranceDetailVC.h"
#include "Queries/InsuranceHistoryCell.h"
#include "Queries/MaintenanceHistoryCell.h"
#include "Queries/SearchDeatilVC.h"
#include "Queries/ValuationHistoryCell.h"
#include "Util/OVBaseViewController.h"

namespace {

// A vector of typed pointers does not convert to a vector of RQBase pointers, so a new one is
// built element by element. The pointers are copied, not the records.
template <class Rows> HistoryKind::Rows asRows(const Rows& rows) {
    return HistoryKind::Rows(rows.begin(), rows.end());
}

// A list request searched by the keyword, when there is one.
template <class Request> std::shared_ptr<Request> listRequest(const std::string* keyword) {
    auto request = std::make_shared<Request>();
    // A null pointer leaves the mark unset, which is not the same as a keyword that is an empty
    // string.
    if (keyword)
        request->mark = Value(*keyword);
    return request;
}

// A kind's row view: the cell class `Cell`, registered from its interface file under its
// class name and filled with records of the type `Record`.
template <class Cell, class Record> void useRowView(HistoryKind& kind, const std::string& cellName) {
    kind.cellName = cellName;
    // The name is captured by value because the closure outlives the reference parameter.
    // Registration and reuse both go by this name, so it must stay equal to kind.cellName.
    kind.registerRow = [cellName](UITableView& table) {
        table.registerNib(UINib::nibWithNibName(cellName), cellName);
    };
    kind.fillRow = [](UITableViewCell& cell, const std::shared_ptr<RQBase>& record, bool editorEnable) {
        auto& row = static_cast<Cell&>(cell);
        // The mode goes in before the record, so it is in place when setObject runs; a reused row
        // may still carry the mode of its last use.
        row.editorEnable = editorEnable;
        row.setObject(std::static_pointer_cast<Record>(record));
    };
}

// The rows of a kind whose answer holds its typed rows in `list`.
template <class Request> void readRowsFromList(HistoryKind& kind) {
    // The request object doubles as the answer: its `list` holds the rows after a reply.
    kind.rowsOf = [](RQBase& answer) { return asRows(static_cast<Request&>(answer).list); };
    kind.listIsEmpty = [](RQBase& answer) { return static_cast<Request&>(answer).list.empty(); };
}

// A kind with its title image, search hint, section header height and bottom note.
HistoryKind kindWith(std::string titleImage, std::string searchHint, CGFloat sectionHeaderHeight,
                     std::string bottomNote) {
    HistoryKind kind;
    kind.titleImage = std::move(titleImage);
    kind.searchHint = std::move(searchHint);
    kind.sectionHeaderHeight = sectionHeaderHeight;
    kind.bottomNote = std::move(bottomNote);
    return kind;
}

// A kind whose list request needs nothing beyond the keyword.
template <class Request> void makeListRequests(HistoryKind& kind) {
    kind.makeRequest = [](const std::string* keyword) -> std::shared_ptr<RQBase> {
        return listRequest<Request>(keyword);
    };
}

HistoryKind maintenance() {
    HistoryKind kind =
        kindWith("maintenanceSearchBg", "搜索", 10, "以上仅为4S店维修保养记录，并不代表所有维修信息");
    useRowView<MaintenanceHistoryCell, RQMaintenanceHistory>(kind, "MaintenanceHistoryCell");
    makeListRequests<RQMaintenanceHistory>(kind);
    readRowsFromList<RQMaintenanceHistory>(kind);
    // Only this kind measures the record itself, so its rows can differ in height.
    kind.rowHeight = [](const RQBase& record) {
        return MaintenanceHistoryCell::calulateHeightWithtObject(
            static_cast<const RQMaintenanceHistory&>(record));
    };
    kind.screenForRow = [](const std::shared_ptr<RQBase>& record) -> std::shared_ptr<UIViewController> {
        auto order = std::static_pointer_cast<RQMaintenanceHistory>(record);
        // An order in a state without a report yields no value, and the null screen then means the
        // tap opens nothing.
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
    HistoryKind kind = kindWith("insuranceSearchBg", "输入备注/证件号检索", 10,
                                "以上信息由保险公司提供，如有疑问请咨询相应保险公司");
    useRowView<InsuranceHistoryCell, RQInsuranceHistory>(kind, "InsuranceHistoryCell");
    makeListRequests<RQInsuranceHistory>(kind);
    // Insurance cannot use readRowsFromList: its typed rows lie in insuranceList, while `list` is
    // another container, asked by count().
    kind.rowsOf = [](RQBase& answer) {
        return asRows(static_cast<RQInsuranceHistory&>(answer).insuranceList);
    };
    kind.listIsEmpty = [](RQBase& answer) {
        // Emptiness follows `list`, not the insuranceList that rowsOf reads, so a change to how
        // the answer is filled has to keep the two in step.
        return static_cast<RQInsuranceHistory&>(answer).list.count() == 0;
    };
    // The height is asked for without a record, so it cannot depend on a row's content.
    kind.rowHeight = [](const RQBase&) { return InsuranceHistoryCell::calulateHeightWithtObject(nullptr); };
    // The report of a stored query is fetched again by its id.
    kind.screenForRow = [](const std::shared_ptr<RQBase>& record) -> std::shared_ptr<UIViewController> {
        auto report = OVBaseViewController::make<InsuranceDetailVC>();
        report->queryId = static_cast<const RQInsuranceHistory&>(*record).Id;
        return report;
    };
    return kind;
}

HistoryKind valuation() {
    HistoryKind kind = kindWith("valuationSearchBg", "请输入车型关键字", 0, "以上信息由 “车三百二手车” 提供");
    useRowView<ValuationHistoryCell, RQValuationSearch>(kind, "ValuationHistoryCell");
    kind.makeRequest = [](const std::string* keyword) -> std::shared_ptr<RQBase> {
        auto request = listRequest<RQValuationSearch>(keyword);
        // Set on top of the keyword, which is why this kind does not use makeListRequests.
        request->requestType = 1;
        return request;
    };
    readRowsFromList<RQValuationSearch>(kind);
    kind.rowHeight = [](const RQBase&) { return ValuationHistoryCell::calulateHeightWithtObject(nullptr); };
    kind.screenForRow = [](const std::shared_ptr<RQBase>&) { return std::shared_ptr<UIViewController>(); };
    return kind;
}

} // namespace

std::optional<int32_t> HistoryKind::reportKindForOrder(const RQMaintenanceHistory& order) {
    return SearchDeatilVC::reportKind(order.status, SearchDeatilVC::hasExternalReportId(order.cjdId));
}

const HistoryKind* HistoryKind::forType(int type) {
    // Built once, at the first call, and kept until the program ends, so callers may hold the
    // pointer. The order of the entries is the type number: 0 maintenance, 1 insurance, 2
    // valuation.
    static const HistoryKind kinds[] = {maintenance(), insurance(), valuation()};
    // Guards the array index; a fourth kind needs this upper bound raised as well.
    if (type < 0 || type > 2)
        return nullptr;
    return &kinds[type];
}
