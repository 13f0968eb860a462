/*
 * Fills a table with provinces or cities from one request and turns a tap into either a result or
 * a further level. Both levels run this same code, told apart by selectType, which has to be set
 * before the view loads because the title and the request depend on it. The city level reports to
 * the province level, whose selectedZone hands the row on to its own delegate.
 */
#include "Queries/SelectDriveZoneVC.h"

#include "Api/RQProvsCity.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/QueryFormStyle.h"
#include "Util/HUDView.h"
#include "Util/ScreenScale.h"

namespace {

UINibRegistration selectDriveZoneLayout("SelectDriveZoneVC", [](UINibContext& context) {
    auto owner = context.ownerAs<SelectDriveZoneVC>();
    owner->table = QueryFormStyle::tableScreen(context, owner, owner, "table");
});

} // namespace

void SelectDriveZoneVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle(selectType == 1 ? "选择城市" : "选择省份");
    dataSource.clear();
    if (auto list = table.lock()) {
        list->setTableFooterView(UIView::create());
        list->setRowHeight(50 * screenScaleFactor());
    }
    getProvisCity();
}

void SelectDriveZoneVC::getProvisCity() {
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "", std::nullopt, true);
    auto request = std::make_shared<RQProvsCity>();
    request->requestType = selectType;
    // Only the city level narrows the request, so Id has to hold the province before the view
    // loads.
    if (selectType == 1)
        request->provId = Id;
    auto self = sharedAs<SelectDriveZoneVC>();
    // The block captures a shared pointer, so the screen stays alive for the reply even if the
    // user has already left it.
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& finished, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // Only the loading overlay goes, so a failure keeps its message.
        HUDView::dismissCurrent();
        self->dataSource = std::static_pointer_cast<RQProvsCity>(finished)->proviCityList;
        if (auto list = self->table.lock())
            list->reloadData();
    });
}

void SelectDriveZoneVC::selectedZone(const std::shared_ptr<RQProvsCity>& zone) {
    if (auto target = delegate.lock())
        target->selectedZone(zone);
}

int SelectDriveZoneVC::numberOfRowsInSection(UITableView&, int) {
    return static_cast<int>(dataSource.size());
}

std::shared_ptr<UITableViewCell> SelectDriveZoneVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                          const NSIndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCellStyleDefault, "Cell");
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    // A row without a name shows as blank text instead of failing.
    cell->textLabel()->setText(dataSource.at(indexPath.row)->name.str().value_or(""));
    cell->textLabel()->setFont(UIFont::systemFontOfSize(14 * screenScaleFactor()));
    return cell;
}

void SelectDriveZoneVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (indexPath.row >= static_cast<int>(dataSource.size()))
        return;
    auto row = dataSource[indexPath.row];
    if (selectType == 1) {
        selectedZone(row);
    } else if (selectType == 0) {
        if (row->isZhiXiaShi) {
            // The province row itself is the result here, so a delegate can receive a row of
            // either level.
            selectedZone(row);
            return;
        }
        auto cities = OVBaseViewController::make<SelectDriveZoneVC>();
        cities->selectType = 1;
        cities->Id = row->Id;
        // The chosen city travels from the city list to this screen's selectedZone and from there
        // to its delegate. The link is weak, so the two screens don't keep each other alive.
        cities->delegate = sharedAs<SelectDriveZoneVC>();
        if (auto navigation = navigationController())
            navigation->pushViewController(cities, true);
    }
}
