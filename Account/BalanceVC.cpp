/*
 * Shows the balance above a paged list of its movements. getData() starts two independent
 * requests: one loads a page of history and ends in pageDidLoad(), the other updates the balance
 * and rebuilds the table's header. The first load and both pull controls go through getData(), and
 * the page to ask for is decided by currentPage and by whether the header control is refreshing.
 * Rows are served straight from dataSource, so the table is reloaded after each answer.
 */
#include "Account/BalanceVC.h"

#include "Account/BalanceCell.h"
#include "Account/RechargeVC.h"
#include "Api/RQBalance.h"
#include "Api/RQBalanceHistory.h"
#include "Api/User.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"
#include "Util/ScreenScale.h"

#include <cstdio>

void BalanceVC::onViewDidLoad() {
    setTitle("我的余额");
    setupRightButtonWithTitle("充值");
    dataSource.clear();
    auto table = tableView.lock();
    if (!table)
        return;
    auto self = sharedAs<BalanceVC>();
    table->setDataSource(self);
    table->setDelegate(self);
    // The pull controls hold the screen without owning it.
    std::weak_ptr<BalanceVC> weak = self;
    // Pulling down and pulling up run the same function; getBalanceHistory() tells them apart by
    // the state of the header control.
    auto load = [weak] {
        if (auto screen = weak.lock())
            screen->getData();
    };
    m_header = UIPullToRefreshControl::attachHeader(table, load);
    m_footer = UIPullToRefreshControl::attachFooter(table, load);
    table->setTableFooterView(UIView::create(CGRectZero));
    // The cell type is registered before getData() starts the first load, so rows can be dequeued
    // when they arrive.
    table->registerNib(UINib::nibWithNibName("BalanceCell"), BalanceCell::ReuseIdentifier);
    getData();
}

void BalanceVC::getData() {
    getBalanceHistory();
    getbalance();
}

void BalanceVC::getBalanceHistory() {
    // The request object is created once and reused for later pages, with only its page number
    // changed.
    auto request = std::dynamic_pointer_cast<RQBalanceHistory>(requestObject);
    if (!request) {
        request = std::make_shared<RQBalanceHistory>();
        requestObject = request;
    }
    // Only a pull at the top starts over at page 1. Otherwise currentPage already names the next
    // page to fetch.
    if (m_header && m_header->isRefreshing())
        currentPage = 1;
    request->page = currentPage;
    // Any indicator still on screen is removed first, so that repeated loads do not stack them.
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "", std::nullopt, true);
    // The completion owns the screen until it has run.
    auto self = sharedAs<BalanceVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& base, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        HUDView::dismissCurrent();
        // The cast is unchecked and relies on the completion receiving the same kind of request
        // that was started above.
        self->pageDidLoad(static_cast<RQBalanceHistory&>(*base));
    });
}

void BalanceVC::pageDidLoad(RQBalanceHistory& request) {
    // Both controls are released before the result is looked at, so a failed request also stops
    // their animation.
    if (m_header && m_header->isRefreshing())
        m_header->endRefreshing();
    if (m_footer && m_footer->isRefreshing())
        m_footer->endRefreshing();
    bool broughtRows = false;
    if (request.isRequestSuccess) {
        // A successful first page is the whole list now, even when it is empty, so rows
        // that are gone on the server never linger here.
        if (currentPage == 1)
            dataSource.clear();
        broughtRows = !request.list.empty();
        dataSource.insert(dataSource.end(), request.list.begin(), request.list.end());
        // The page moves on only when rows came. A first page of 10 rows leads to page 2; if that
        // is empty, the number stays 2 and the next pull asks for it again. After a failed refresh
        // it stays 1, and the old rows remain until a later first page replaces them.
        if (broughtRows)
            ++currentPage;
    }
    auto table = tableView.lock();
    if (!table)
        return;
    table->reloadData();
    // An empty-list footer from an earlier answer is taken away first, then put back only if there
    // is still nothing to show, whether the list is empty or the request failed.
    table->setTableFooterView(nullptr);
    if (!broughtRows && dataSource.empty())
        table->setTableFooterView(tableFooterView(std::nullopt));
}

void BalanceVC::getbalance() {
    // Unlike the history completion, this one does not keep the screen alive; if the screen or its
    // table is gone when the answer comes, nothing is drawn.
    std::weak_ptr<BalanceVC> weak = sharedAs<BalanceVC>();
    RQBalance::sharedInstance()->updateBalance([weak](const std::shared_ptr<RQBalance>&) {
        auto screen = weak.lock();
        auto table = screen ? screen->tableView.lock() : nullptr;
        if (!table)
            return;
        const CGFloat scale = screenScaleFactor();
        const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
        auto header = UIView::create(CGRectMake(0, 0, width, 60 * scale));
        header->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
        auto label = UILabel::create(CGRectMake(0, 0, width, 60 * scale));
        // The amount comes from the current user, not from the request passed to the completion,
        // and is shown as 0.00 when nobody is logged in.
        auto user = User::currentUser();
        char text[96];
        std::snprintf(text, sizeof text, "余额：¥%.2f元",
                      user ? static_cast<double>(user->remainMoney) : 0.0);
        label->setText(text);
        label->setFont(UIFont::systemFontOfSize(30 * scale));
        label->setTextColor(UIColor(245 / 255.0, 51 / 255.0, 47 / 255.0));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setBackgroundColor(UIColor::clearColor());
        header->addSubview(label);
        table->setTableHeaderView(header);
    });
}

void BalanceVC::rightAction(const std::shared_ptr<UIControl>&) {
    if (auto navigation = navigationController())
        navigation->pushViewController(OVBaseViewController::make<RechargeVC>(), true);
}

int BalanceVC::numberOfRowsInSection(UITableView&, int) {
    return static_cast<int>(dataSource.size());
}

std::shared_ptr<UITableViewCell> BalanceVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                  const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BalanceCell>(
        tableView.dequeueReusableCellWithIdentifier(BalanceCell::ReuseIdentifier, indexPath));
    // A row outside the list gets its cell without an object instead of reading past the end of
    // dataSource.
    if (cell && indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < dataSource.size())
        cell->setObject(dataSource[static_cast<size_t>(indexPath.row)]);
    return cell;
}

std::optional<CGFloat> BalanceVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    // The 66 matches the height the cell is built with in its own interface; at a scale of 1.25 a
    // row is 82.5 high.
    return 66 * screenScaleFactor();
}

// The screen's interface file: one table filling the view.
static UINibRegistration balanceLayout("BalanceVC", [](UINibContext& context) {
    auto owner = context.ownerAs<BalanceVC>();
    auto root = UIView::create(CGRectMake(0, 0, 320, 504));
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto table = UITableView::create(root->bounds(), UITableViewStylePlain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(table);
    // The table is connected here, while the interface loads; onViewDidLoad() gives up early
    // without it, after the title and the button are set.
    owner->tableView = context.outlet("tableView", table);
    context.addTopLevelObject(root);
});
