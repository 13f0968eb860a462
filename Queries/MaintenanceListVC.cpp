/*
 * Loads one kind of history and shows it as a table, taking what differs by kind from the
 * HistoryKind entry for historyType. A load runs from getDadaSource through a kind's loader to
 * loadKind, and its answer comes back to handleAnswer, which stores the rows in datasource, or in
 * resultsArr for a search, and reloads the table concerned. The table callbacks read through
 * recordsOf, so the main table and the search results share one set of answers. On the maintenance
 * kind the tabs choose which of three stored lists is copied into datasource. historyType and
 * passObject must be set before viewDidLoad, which builds the screen from them.
 */
#include "Queries/MaintenanceListVC.h"

#include "Api/RQMaintenanceHistory.h"
#include "Api/RQValuationSearch.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/HistoryKind.h"
#include "Queries/MaintenanceHistoryCell.h"
#include "Queries/OrderPaymentAlert.h"
#include "Util/HUDView.h"
#include "Util/NSObject+PerformBlockAfterDelay.h"
#include "Util/ScreenScale.h"

namespace {

const UIColor ListBackground(240 / 255.0, 240 / 255.0, 240 / 255.0);

// The screen's interface file: the main table over the whole view and the delete bar
// at its foot, hidden until edit mode.
UINibRegistration maintenanceListVCLayout("MaintenanceListVC", [](UINibContext& context) {
    // The views are built even when the owner is not this screen; they are then just left without
    // data source, delegate, target and outlets on it.
    auto screen = context.ownerAs<MaintenanceListVC>();
    CGRect bounds = UIScreen::mainScreen()->bounds();
    auto root = UIView::create(bounds);
    auto table = UITableView::create(root->bounds(), UITableViewStylePlain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(table);
    if (screen) {
        table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(screen));
        table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(screen));
        screen->tableView = context.outlet("tableView", table);
    }
    // The button sits 7·s from the bar's top and bottom and 15 from each side: with s = 1 the bar
    // is 50 high and the button starts at 7 and is 50 - 14 = 36 high.
    CGFloat barHeight = 50 * screenScaleFactor();
    auto bar = UIView::create(CGRectMake(0, bounds.size.height - barHeight, bounds.size.width, barHeight));
    // The flexible top margin keeps the bar at the foot when the root view changes height.
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    bar->setBackgroundColor(UIColor::whiteColor());
    bar->setHidden(true);
    auto remove = UIButton::buttonWithType(UIButtonTypeCustom);
    remove->setFrame(CGRectMake(15, 7 * screenScaleFactor(), bounds.size.width - 30,
                                barHeight - 14 * screenScaleFactor()));
    remove->setTitle("删除", UIControlStateNormal);
    // The same red and corners as the notice list's delete button.
    remove->setBackgroundColor(UIColor(230 / 255.0, 60 / 255.0, 50 / 255.0));
    remove->layer().setCornerRadius(5);
    remove->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar->addSubview(remove);
    context.outlet("deleteButton", remove);
    if (screen)
        remove->addTarget(screen, &MaintenanceListVC::deleteRecords, UIControlEventTouchUpInside);
    root->addSubview(bar);
    if (screen)
        screen->deleteView = context.outlet("deleteView", bar);
    context.addTopLevelObject(root);
});

} // namespace

MaintenanceListVC::~MaintenanceListVC() {
    passObject.reset();
}

// The order matters: row classes are registered and the search set up before data can arrive, the
// tab strip exists before an answer sets its titles, and the first load comes last.
void MaintenanceListVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    observeContentSize();
    auto self = sharedAs<MaintenanceListVC>();
    std::weak_ptr<MaintenanceListVC> weak = self;
    CGFloat s = screenScaleFactor();
    auto table = tableView.lock();
    if (auto bar = deleteView.lock())
        bar->setHidden(true);
    // Stays true until a maintenance answer replaces it in handleAnswer; the answers of the other
    // kinds leave it alone, so the edit button is not refused there for lack of deletable records.
    hasCanDeleteObject = true;

    const HistoryKind* kind = HistoryKind::forType(historyType);
    // An unknown kind or a missing image gives a title view of zero size, so the search cannot be
    // opened from it.
    auto image = kind ? UIImage::imageNamed(kind->titleImage) : nullptr;
    CGFloat w = image ? image->size().width * s : 0;
    CGFloat h = image ? image->size().height * s : 0;
    CGFloat screenWidth = UIScreen::mainScreen()->bounds().size.width;
    auto titleView = UIView::create(CGRectMake((screenWidth - w) / 2, 0, w, h));
    auto titleButton = UIButton::buttonWithType(UIButtonTypeCustom);
    titleButton->setFrame(titleView->bounds());
    titleButton->setBackgroundImage(image, UIControlStateNormal);
    titleButton->setBackgroundImage(image, UIControlStateHighlighted);
    titleButton->addTarget(self, &MaintenanceListVC::search, UIControlEventTouchUpInside);
    titleView->addSubview(titleButton);
    navigationItem()->setTitleView(titleView);

    if (kind && table) {
        kind->registerRow(*table);
        table->setSectionHeaderHeight(kind->sectionHeaderHeight * s);
    }
    setUpSearch();
    // The just-made valuation is the only row at first. getDadaSource at the end of this method
    // loads nothing while passObject is set, so this row is not overwritten.
    if (historyType == 2 && passObject)
        datasource = {passObject};
    if (table) {
        table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
        table->setBackgroundColor(ListBackground);
        UIPullToRefreshControl::attachHeader(table, [weak] {
            if (auto screen = weak.lock())
                screen->getDadaSource();
        });
    }
    // Only maintenance orders have tabs. These titles carry no counts; the first answer replaces
    // them with those of tabTitles.
    if (historyType == 0) {
        segment = ZQSegmentControl::create(CGRectMake(0, 0, screenWidth, 38 * s));
        segment->setBackgroundColor(UIColor::whiteColor());
        segment->backgroundImage = "";
        segment->highlightImages = {"", "", ""};
        segment->setTitles({std::string("全部"), std::string("待付款"), std::string("查询中")});
        segment->colorN = UIColor::darkGrayColor();
        segment->colorH = UIColor::darkGrayColor();
        segment->delegate = std::static_pointer_cast<ZQSegmentControlDelegate>(self);
        segment->bottomLineColor = UIColor(0, 140 / 255.0, 221 / 255.0);
        segment->initSegmentControl();
        if (table)
            table->setTableHeaderView(segment);
    }
    setupRightButton("icon_delete");
    getDadaSource();
}

void MaintenanceListVC::getDadaSource() {
    if (historyType == 2 && passObject) {
        // A pull-down also lands here and no answer will follow, so the refresh header has to be
        // stopped now or it would keep spinning.
        endRefreshing();
        return;
    }
    if (historyType == 2)
        getValuationList();
    else if (historyType == 1)
        getInsuranceList();
    else if (historyType == 0)
        getMaintenanceList();
}

void MaintenanceListVC::getMaintenanceList() {
    loadKind(*HistoryKind::forType(0));
}
void MaintenanceListVC::getInsuranceList() {
    loadKind(*HistoryKind::forType(1));
}
// Unlike getDadaSource, this loads even while passObject is set; a search started beside a
// just-made valuation relies on that.
void MaintenanceListVC::getValuationList() {
    loadKind(*HistoryKind::forType(2));
}

void MaintenanceListVC::loadKind(const HistoryKind& kind) {
    // Takes down the overlay of a load still under way: its late answer is dropped by handleAnswer
    // before the line that hides an overlay.
    HUDView::dismissAllHud();
    auto window = UIApplication::sharedApplication()->keyWindow();
    m_loadingOverlay = HUDView::showLoadingToView(window, "", std::nullopt, true);
    // A null pointer means no keyword was set; an empty keyword is still passed on, but isSearch
    // below treats it as an ordinary load.
    auto request = kind.makeRequest(searchMark ? &*searchMark : nullptr);
    // Numbers the loads so that late answers can be told apart: if load 1 is pending when a
    // pull-down starts load 2, m_loads is 2 and the answer carrying 1 is ignored.
    uint64_t load = ++m_loads;
    // The handler owns the screen until the answer has been handled.
    auto self = sharedAs<MaintenanceListVC>();
    // The block keeps this pointer until the answer arrives, so the HistoryKind entry must outlive
    // the request; don't pass a temporary to loadKind.
    const HistoryKind* entry = &kind;
    // Fixed when the request starts, not when it is answered: if the keyword is dropped in
    // between, the filtered rows still go to resultsArr and never replace the main list.
    bool isSearch = searchMark && !searchMark->empty();
    request->startPostWithBlock(
        [self, entry, load, isSearch](const std::shared_ptr<RQBase>& answer, const auto&, const auto&) {
            self->handleAnswer(*entry, *answer, load, isSearch);
        });
}

void MaintenanceListVC::handleAnswer(const HistoryKind& kind, RQBase& answer, uint64_t load, bool isSearch) {
    // A load started later (a pull-down, a reload after a deletion or a payment) has
    // already dismissed this one's overlay and owns the list now.
    if (load != m_loads)
        return;
    // Only the loading overlay goes: a failure message the request just showed stays,
    // so a failed load does not look like an empty list.
    if (auto overlay = m_loadingOverlay.lock())
        overlay->hide();
    endRefreshing();
    auto table = tableView.lock();
    if (isSearch) {
        // A search stops here, so datasource, the tab lists, the counts and hasCanDeleteObject
        // keep describing the unfiltered history.
        resultsArr = kind.rowsOf(answer);
        reloadSearchResults();
        return;
    }
    datasource = kind.rowsOf(answer);
    if (historyType == 0) {
        // The cast is unchecked and holds only because historyType 0 loads with the maintenance
        // kind, whose answer is an RQMaintenanceHistory. A load of another kind on this screen
        // would break it.
        auto& orders = static_cast<RQMaintenanceHistory&>(answer);
        // datasource holds all orders only for a moment: reloadTableview below replaces it with
        // the list of the chosen tab, so a reload on tab 1 still shows the orders awaiting
        // payment.
        allObjects = datasource;
        waitPayObjects.assign(orders.waitPayObjects.begin(), orders.waitPayObjects.end());
        inQueryObjects.assign(orders.inQueryObjects.begin(), orders.inQueryObjects.end());
        hasCanDeleteObject = orders.hasCanDeleteObject;
        if (segment)
            segment->setTitles(tabTitles(orders.waitPayCount, orders.inQueryCount));
        reloadTableview();
    } else if (table) {
        table->reloadData();
    }
    if (table) {
        // Cleared first so that the empty-list footer of an earlier load goes once rows arrive.
        // Emptiness is asked of the whole answer, not of the chosen tab.
        table->setTableFooterView(nullptr);
        if (kind.listIsEmpty(answer))
            table->setTableFooterView(tableFooterView(std::nullopt));
    }
}

void MaintenanceListVC::endRefreshing() {
    if (auto table = tableView.lock())
        if (auto header = UIPullToRefreshControl::headerOf(*table))
            header->endRefreshing();
}

std::vector<ZQSegmentTitle> MaintenanceListVC::tabTitles(int32_t waitPayCount, int32_t inQueryCount) {
    auto counted = [](const std::string& label, int32_t count) {
        // The ranges assume a label of exactly three characters. For a count of 12 the text is
        // "待付款 12", length 6: characters 0 to 2 are grey and the 3 from index 3, the space and
        // both digits, are red. A label of another length needs new ranges.
        NSAttributedString text(label + " " + std::to_string(count));
        text.addForegroundColor(UIColor::darkGrayColor(), NSMakeRange(0, 3));
        text.addForegroundColor(UIColor::redColor(), NSMakeRange(3, text.length() - 3));
        return ZQSegmentTitle(text);
    };
    return {std::string("全部"), counted("待付款", waitPayCount), counted("查询中", inQueryCount)};
}

// Copies the chosen list, so datasource can be replaced without losing the others; the copy shares
// the record objects with its source. Another segmentType leaves datasource as it is, and the
// table is reloaded either way.
void MaintenanceListVC::reloadTableview() {
    if (segmentType == 0)
        datasource = allObjects;
    else if (segmentType == 1)
        datasource = waitPayObjects;
    else if (segmentType == 2)
        datasource = inQueryObjects;
    if (auto table = tableView.lock())
        table->reloadData();
}

// Filters what the last answer brought; no request is sent.
void MaintenanceListVC::clickedAtIndex(ZQSegmentControl&, long index, const std::shared_ptr<UIButton>&) {
    segmentType = int32_t(index);
    reloadTableview();
}

void MaintenanceListVC::sendPayOrderRequestWithObject(const std::shared_ptr<RQMaintenanceHistory>& order) {
    if (!order)
        return;
    auto self = sharedAs<MaintenanceListVC>();
    OrderPaymentAlert::payOrder(self, *order, [self] {
        // Comes before the reload because, with a keyword in force, getMaintenanceList fills only
        // the search results; the note taken here makes the main list load again when the search
        // ends.
        self->listDidChange();
        // The reload waits a moment so the payment's own message is seen first.
        PerformBlockAfterDelay::performBlock([self] { self->getMaintenanceList(); }, 0.1);
    });
}

// Any table other than the main one, or every table once the main one is gone, is answered from
// the search results.
MaintenanceListVC::Records& MaintenanceListVC::recordsOf(UITableView& table) {
    auto main = tableView.lock();
    return main.get() == &table ? datasource : resultsArr;
}

// The section, not the row, is the index into the records, and the callbacks below look them up by
// path.section.
int MaintenanceListVC::numberOfSectionsInTableView(UITableView& table) {
    return int(recordsOf(table).size());
}

int MaintenanceListVC::numberOfRowsInSection(UITableView&, int) {
    return 1;
}

std::shared_ptr<UITableViewCell> MaintenanceListVC::cellForRowAtIndexPath(UITableView& table,
                                                                          const NSIndexPath& path) {
    const HistoryKind* kind = HistoryKind::forType(historyType);
    auto& records = recordsOf(table);
    // An index past the end gets a blank cell instead of reading outside the list.
    if (!kind || size_t(path.section) >= records.size())
        return UITableViewCell::create();
    auto cell = table.dequeueReusableCellWithIdentifier(kind->cellName, path);
    // The edit state is handed over only while a cell is filled, so a change of editorEnable shows
    // once the table reloads, as rightAction does.
    kind->fillRow(*cell, records[size_t(path.section)], editorEnable);
    // Only maintenance rows have a pay button; for other row classes the cast gives null. Cells
    // are reused, so the action is set on each fill, and it holds the screen weakly so that a row
    // does not keep it alive.
    if (auto row = std::dynamic_pointer_cast<MaintenanceHistoryCell>(cell)) {
        std::weak_ptr<MaintenanceListVC> weak = sharedAs<MaintenanceListVC>();
        row->payAction = [weak](const std::shared_ptr<RQMaintenanceHistory>& record) {
            if (auto screen = weak.lock())
                screen->sendPayOrderRequestWithObject(record);
        };
    }
    return cell;
}

std::optional<CGFloat> MaintenanceListVC::heightForRowAtIndexPath(UITableView& table,
                                                                  const NSIndexPath& path) {
    const HistoryKind* kind = HistoryKind::forType(historyType);
    auto& records = recordsOf(table);
    if (!kind || size_t(path.section) >= records.size())
        return std::nullopt;
    return kind->rowHeight(*records[size_t(path.section)]);
}

// Each table answers with its own height: viewDidLoad sets the main table's and setUpSearch the
// result table's, both from the kind's value times the screen scale.
std::optional<CGFloat> MaintenanceListVC::heightForHeaderInSection(UITableView& table, int) {
    return table.sectionHeaderHeight();
}

// A plain strip in the list's background colour, which makes the header look like a gap between
// records.
std::shared_ptr<UIView> MaintenanceListVC::viewForHeaderInSection(UITableView&, int) {
    auto header = UIView::create();
    header->setBackgroundColor(ListBackground);
    return header;
}

void MaintenanceListVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    const HistoryKind* kind = HistoryKind::forType(historyType);
    auto& records = recordsOf(table);
    if (!kind || size_t(path.section) >= records.size())
        return;
    // A record with nothing to open yields no screen, and the tap then does nothing.
    if (auto next = kind->screenForRow(records[size_t(path.section)]))
        if (auto navigation = navigationController())
            navigation->pushViewController(next, true);
}
