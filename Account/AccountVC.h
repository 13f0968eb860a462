#pragma once

#include "Platform/UI/UITableView.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class UIButton;

// AccountVC is the account menu: three sections through which the logged-in user
// reaches the password change, the balance (with its own recharge and history
// buttons), the three query histories, the customer-service hotline, the about page
// and the version, and a log-out button under the table.
//
// The tables of the menu are built once, when the view loads (a phone number changed
// later shows in a newly opened menu only); the balance row shows the stored balance
// anew every time the menu comes into view. Main thread only.
class AccountVC : public OVBaseViewController, public UITableViewDataSource {
  public:
    // Per section, per row: the class of the screen the row opens (or ""), the icon's
    // image name, the row's text; and one header text per section.
    std::vector<std::vector<std::string>> vcs;
    std::vector<std::vector<std::string>> icons;
    std::vector<std::vector<std::string>> titles;
    std::vector<std::string> sectionTitles;

    std::weak_ptr<UITableView> tableView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int numberOfSectionsInTableView(UITableView& tableView) override;
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView,
                                                   const NSIndexPath& indexPath) override;
    std::optional<CGFloat> heightForHeaderInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // The log-out button under the table.
    void loginOut(const std::shared_ptr<UIButton>& sender);

    // A new screen of the named class for a menu row, its history kind set from the row
    // for the history list; null for a name the menu does not know.
    static std::shared_ptr<UIViewController> screenForRow(const std::string& className, int row);
    // The balance row's text.
    static std::string balanceText(float remainMoney);

  private:
    std::shared_ptr<UIView> footerView();
};
