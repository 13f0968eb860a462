#pragma once

#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UITableView.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <vector>

class RQBalanceHistory;

// BalanceVC shows the balance in the table's header and the balance movements below
// it, page by page. It reuses one RQBalanceHistory (requestObject) for every page;
// currentPage is the next page to fetch. Every pull, down or up, loads a page and
// refreshes the balance: a pull-down starts again at page 1, a pull-up asks for the
// next page. A successful page 1 replaces the list, also when it is empty; later pages
// append their rows. The right button opens the recharge screen.
class BalanceVC : public OVBaseViewController, public UITableViewDataSource {
  public:
    std::weak_ptr<UITableView> tableView;
    std::vector<std::shared_ptr<RQBalanceHistory>> dataSource;

    void getData();
    void getBalanceHistory();
    void getbalance();
    // Takes a page's answer into the list (see above).
    void pageDidLoad(RQBalanceHistory& request);

    void rightAction(const std::shared_ptr<UIControl>& sender) override;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView,
                                                   const NSIndexPath& indexPath) override;

  protected:
    void onViewDidLoad() override;

  private:
    std::shared_ptr<UIPullToRefreshControl> m_header;
    std::shared_ptr<UIPullToRefreshControl> m_footer;
};
