// The history list's search by keyword: the search bar over the navigation bar, the
// results table that the search display controller lays over the list, and the flow
// of a search. The loaders, the answer handler and the row answers of both tables are
// the list's own (MaintenanceListVC.cpp).
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Queries/HistoryKind.h"
#include "Queries/MaintenanceListVC.h"
#include "Util/HUDView.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+WBFrame.h"

namespace {

const UIColor kAccent(0, 140 / 255.0, 221 / 255.0);

} // namespace

std::optional<std::string> MaintenanceListVC::searchHint(int historyType) {
    const HistoryKind* kind = HistoryKind::forType(historyType);
    return kind ? std::optional<std::string>(kind->searchHint) : std::nullopt;
}

void MaintenanceListVC::setUpSearch() {
    auto self = sharedAs<MaintenanceListVC>();
    CGFloat statusBar = UIApplication::sharedApplication()->statusBarFrame().size.height;
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    searchBar = UISearchBar::create(CGRectMake(0, statusBar, width, UISearchBar::DefaultHeight));
    searchBar->setSearchBarStyle(UISearchBarStyleDefault);
    searchBar->setTranslucent(false);
    searchBar->setDelegate(std::weak_ptr<UISearchBarDelegate>(self));
    if (auto hint = searchHint(historyType))
        searchBar->setPlaceholder(*hint);
    searchBar->setShowsCancelButton(true);
    // The bar paints its tint over the navigation bar, so the clear background goes
    // first; the cancel button is white on it, like the navigation bar's own items.
    searchBar->setBackgroundColor(UIColor::clearColor());
    searchBar->setTintColor(kAccent);
    searchBar->setBarTintColor(kAccent);
    if (auto cancel = searchBar->cancelButton())
        cancel->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);

    searchDisController = UISearchDisplayController::create(searchBar, self);
    searchDisController->setActive(false);
    searchDisController->setSearchResultsDataSource(std::weak_ptr<UITableViewDataSource>(self));
    searchDisController->setSearchResultsDelegate(std::weak_ptr<UITableViewDelegate>(self));
    searchDisController->setDelegate(std::weak_ptr<UISearchDisplayDelegate>(self));
    resultsArr.clear();

    auto results = searchDisController->searchResultsTableView();
    if (const HistoryKind* kind = HistoryKind::forType(historyType)) {
        kind->registerRow(*results);
        results->setSectionHeaderHeight(kind->sectionHeaderHeight * screenScaleFactor());
    }
    results->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    results->setBackgroundColor(UIColor::whiteColor());
    WBFrame::setY(*results, 50 * screenScaleFactor());
}

void MaintenanceListVC::search() {
    auto navigation = navigationController();
    if (!navigation || !searchBar)
        return;
    navigation->view()->addSubview(searchBar);
    searchBar->becomeFirstResponder();
}

void MaintenanceListVC::reloadSearchResults() {
    if (searchDisController)
        searchDisController->searchResultsTableView()->reloadData();
}

void MaintenanceListVC::textDidChange(UISearchBar&, const std::string&) {
    resultsArr.clear();
    reloadSearchResults();
}

bool MaintenanceListVC::shouldReloadTableForSearchString(UISearchDisplayController&, const std::string&) {
    return false;
}

void MaintenanceListVC::searchBarSearchButtonClicked(UISearchBar& bar) {
    bar.resignFirstResponder();
    searchMark = bar.text();
    if (searchMark->empty()) {
        HUDView::showMessageToView(view(), "请输入检索关键字", std::nullopt, true, 1.5);
        return;
    }
    // While a just-made valuation is shown the list loads nothing by itself; a search
    // there looks through the whole valuation history.
    if (historyType == 2 && passObject)
        getValuationList();
    else
        getDadaSource();
}

void MaintenanceListVC::searchBarCancelButtonClicked(UISearchBar& bar) {
    bar.resignFirstResponder();
    searchMark.reset();
}

void MaintenanceListVC::searchDisplayControllerWillBeginSearch(UISearchDisplayController&) {
    if (editorEnable)
        rightAction(nullptr);
}

void MaintenanceListVC::searchDisplayControllerWillEndSearch(UISearchDisplayController&) {
    if (editorEnable)
        rightAction(nullptr);
}

void MaintenanceListVC::searchDisplayControllerDidEndSearch(UISearchDisplayController&) {
    if (searchBar)
        searchBar->removeFromSuperview();
    // However the search ended (the cancel button or a tap on the dimmed list), the
    // keyword goes, so that later loads refresh the main list and not hidden results.
    searchMark.reset();
    if (m_listChangedWhileSearching) {
        m_listChangedWhileSearching = false;
        getDadaSource();
    }
}

void MaintenanceListVC::listDidChange() {
    if (searchMark && !searchMark->empty())
        m_listChangedWhileSearching = true;
}

void MaintenanceListVC::willShowSearchResultsTableView(UISearchDisplayController&, UITableView&) {
    std::weak_ptr<MaintenanceListVC> weak = sharedAs<MaintenanceListVC>();
    m_keyboardWillHideObserver = NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<void>(weak), UIKeyboardWillHideNotification, [weak](const Notification& notification) {
            if (auto self = weak.lock())
                self->keyboardWillHide(notification);
        });
}

void MaintenanceListVC::didHideSearchResultsTableView(UISearchDisplayController&, UITableView&) {
    m_keyboardWillHideObserver.reset();
}

void MaintenanceListVC::keyboardWillHide(const Notification& notification) {
    if (!searchDisController)
        return;
    CGFloat height = UIKeyboard::endFrameFromUserInfo(notification.userInfo).size.height;
    auto results = searchDisController->searchResultsTableView();
    results->setContentInset(UIEdgeInsetsMake(44, 0, height, 0));
    results->setScrollIndicatorInsets(UIEdgeInsetsMake(0, 0, height, 0));
    // Results at their top start below the new inset rather than under it.
    if (results->contentOffset().y <= 0)
        results->setContentOffset(CGPointMake(0, -44));
}
