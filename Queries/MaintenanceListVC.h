#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UISearchDisplayController.h"
#include "Queries/ZQSegmentControl.h"
#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HUDView;
class RQBase;
class RQMaintenanceHistory;
class RQValuationSearch;
struct HistoryKind;

// MaintenanceListVC is the history list of one kind: maintenance orders, insurance reports or valuations.
//
// Each record is a section of one row; what differs by kind (request, row view, height,
// what a tap opens) comes from HistoryKind. The maintenance kind adds a tab strip that
// filters all orders, those awaiting payment and those in progress. The list loads when
// the view loads and on a pull-down; only the answer of the latest load is shown, so a
// slow older answer never overwrites a newer one. Main thread only.
class MaintenanceListVC : public OVBaseViewController,
                          public UITableViewDataSource,
                          public ZQSegmentControlDelegate,
                          public UISearchBarDelegate,
                          public UISearchDisplayDelegate {
  public:
    using Records = std::vector<std::shared_ptr<RQBase>>;

    // 0 maintenance, 1 insurance, 2 valuation; set by the opener before the screen loads.
    int32_t historyType = 0;
    // The valuation just made, shown at the top of the valuation history; nil otherwise.
    std::shared_ptr<RQValuationSearch> passObject;

    Records resultsArr;
    bool editorEnable = false;
    bool hasCanDeleteObject = false;
    std::weak_ptr<UITableView> tableView;
    std::weak_ptr<UIView> deleteView;
    std::shared_ptr<ZQSegmentControl> segment;
    Records datasource;
    Records allObjects;
    Records waitPayObjects;
    Records inQueryObjects;
    std::optional<std::string> searchMark;
    int32_t segmentType = 0;

    ~MaintenanceListVC() override;
    void viewDidLoad() override;

    void getDadaSource();
    void getMaintenanceList();
    void getInsuranceList();
    void getValuationList();
    void reloadTableview();
    // Pays an order awaiting payment from its row.
    void sendPayOrderRequestWithObject(const std::shared_ptr<RQMaintenanceHistory>& order);
    // The title image's action: shows the search bar over the navigation bar.
    virtual void search();

    // The tab titles after a maintenance answer: "全部", then the two counted titles with
    // their label in dark grey and the space and count in red.
    static std::vector<ZQSegmentTitle> tabTitles(int32_t waitPayCount, int32_t inQueryCount);

    // ZQSegmentControlDelegate.
    void clickedAtIndex(ZQSegmentControl& control, long index,
                        const std::shared_ptr<UIButton>& button) override;

    // Data source and delegate of the main table.
    int numberOfSectionsInTableView(UITableView& table) override;
    int numberOfRowsInSection(UITableView& table, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& path) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override;
    std::optional<CGFloat> heightForHeaderInSection(UITableView& table, int section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, int section) override;
    void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) override;

    // Search by keyword (MaintenanceListVC+Search.cpp). The keyword is dropped whenever
    // the search ends, so later loads refresh the main list again; a list changed from
    // the search results (a deletion, a payment) is loaded again when the search ends.
    std::shared_ptr<UISearchBar> searchBar;
    std::shared_ptr<UISearchDisplayController> searchDisController;
    // The search hint of a history kind; none for another kind.
    static std::optional<std::string> searchHint(int historyType);
    void textDidChange(UISearchBar& bar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(UISearchBar& bar) override;
    void searchBarCancelButtonClicked(UISearchBar& bar) override;
    bool shouldReloadTableForSearchString(UISearchDisplayController& controller,
                                          const std::string& searchString) override;
    void searchDisplayControllerWillBeginSearch(UISearchDisplayController& controller) override;
    void searchDisplayControllerWillEndSearch(UISearchDisplayController& controller) override;
    void searchDisplayControllerDidEndSearch(UISearchDisplayController& controller) override;
    void willShowSearchResultsTableView(UISearchDisplayController& controller, UITableView& table) override;
    void didHideSearchResultsTableView(UISearchDisplayController& controller, UITableView& table) override;
    void keyboardWillHide(const Notification& notification);

    // Edit mode and deletion (MaintenanceListVC+Editing.cpp). A swipe in edit mode marks
    // its record and deletes every marked one; out of edit mode only its own; leaving
    // edit mode clears every mark.
    void rightAction(const std::shared_ptr<UIControl>& sender) override;
    // The delete bar's button: asks, then deletes the marked records of the main list.
    void deleteRecords(const std::shared_ptr<UIControl>& sender);
    bool canEditRowAtIndexPath(UITableView& table, const NSIndexPath& path) override;
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                            const NSIndexPath& path) override;
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& table,
                                                              const NSIndexPath& path) override;
    std::optional<std::string>
    titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override;

    // The note under the rows and the earlier-valuations footer
    // (MaintenanceListVC+Notes.cpp).
    void setUpBottomInfoView();
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& table, int section) override;
    std::optional<CGFloat> heightForFooterInSection(UITableView& table, int section) override;

  protected:
    // The list the asking table shows: the search results or the main list.
    Records& recordsOf(UITableView& table);
    // The answer of one load; `load` tells it from the loads that followed it, and a
    // search's answer fills the search results only.
    void handleAnswer(const HistoryKind& kind, RQBase& answer, uint64_t load, bool isSearch);

  private:
    void setUpSearch();
    void reloadSearchResults();
    // A successful deletion or payment: while a keyword is in force the main list has
    // not seen it, so it is loaded again when the search ends.
    void listDidChange();
    // Asks "确定要删除记录吗?" and deletes the keys on "是".
    void confirmDeletion(const std::string& keys);
    void observeContentSize();

    std::unique_ptr<NotificationCenter::Registration> m_keyboardWillHideObserver;
    std::unique_ptr<UIScrollView::ContentSizeObservation> m_contentSizeObservation;
    bool m_listChangedWhileSearching = false;

    void loadKind(const HistoryKind& kind);
    void endRefreshing();

    std::weak_ptr<HUDView> m_loadingOverlay;
    uint64_t m_loads = 0;
};
