/*
 * Fetches the list of insurers, shows their full names and reports the chosen one to whoever
 * opened the screen. Loading the view starts a delayed request, whose completion fills dataSource
 * and reloads the table. The opener has to set SelectedInsurance before a row is tapped, since a
 * tap calls it and then leaves the screen.
 */
#include "Queries/InsuranceSelectedVC.h"

#include "Api/RQSelectInsurance.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/QueryFormStyle.h"
#include "Util/HUDView.h"
#include "Util/NSObject+PerformBlockAfterDelay.h"
#include "Util/ScreenScale.h"

namespace {

UINibRegistration insuranceSelectedLayout("InsuranceSelectedVC", [](UINibContext& context) {
    auto owner = context.ownerAs<InsuranceSelectedVC>();
    owner->tableView = QueryFormStyle::tableScreen(context, owner, owner, "tableView");
});

} // namespace

void InsuranceSelectedVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("请选择保险公司");
    dataSource.clear();
    if (auto table = tableView.lock()) {
        table->setRowHeight(50 * screenScaleFactor());
        // An empty footer keeps the table from drawing separator lines for empty rows below the
        // last insurer.
        table->setTableFooterView(UIView::create());
    }
    // Held weakly through the delay, so a list closed within that half second is not kept alive
    // and sends no request.
    std::weak_ptr<InsuranceSelectedVC> weak = sharedAs<InsuranceSelectedVC>();
    PerformBlockAfterDelay::performBlock(
        [weak] {
            if (auto self = weak.lock())
                self->sendInsuranceCompanyRequest();
        },
        LoadDelay);
}

void InsuranceSelectedVC::sendInsuranceCompanyRequest() {
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "", std::nullopt, true);
    auto request = std::make_shared<RQSelectInsurance>();
    // From here the hold is strong: the completion can fill the list even if the screen has been
    // left meanwhile.
    auto self = sharedAs<InsuranceSelectedVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& finished, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // Runs after success and failure alike, so the loading overlay does not stay up.
        HUDView::dismissCurrent();
        // Emptied first, so another load replaces the rows instead of adding the same insurers
        // twice.
        self->dataSource.clear();
        auto& insurers = std::static_pointer_cast<RQSelectInsurance>(finished)->insurances;
        self->dataSource.insert(self->dataSource.end(), insurers.begin(), insurers.end());
        if (auto table = self->tableView.lock())
            table->reloadData();
    });
}

int InsuranceSelectedVC::numberOfRowsInSection(UITableView&, int) {
    return static_cast<int>(dataSource.size());
}

std::shared_ptr<UITableViewCell> InsuranceSelectedVC::cellForRowAtIndexPath(UITableView& table,
                                                                            const NSIndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCellStyleDefault, "Cell");
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    auto& insurer = dataSource.at(indexPath.row);
    // An insurer without a full name still gets its row, with empty text, so row numbers go on
    // matching dataSource.
    cell->textLabel()->setText(insurer->fullName.str().value_or(""));
    cell->textLabel()->setFont(UIFont::systemFontOfSize(14 * screenScaleFactor()));
    return cell;
}

void InsuranceSelectedVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The choice is handed over before the screen is popped, so the opener has it by the time it
    // shows again. The pop follows even when no callback is set.
    if (SelectedInsurance && indexPath.row < static_cast<int>(dataSource.size()))
        SelectedInsurance(dataSource[indexPath.row]);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
