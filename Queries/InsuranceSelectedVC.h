#pragma once

#include "Platform/UI/UITableView.h"
#include "Util/OVBaseViewController.h"

#include <functional>
#include <memory>
#include <vector>

class RQSelectInsurance;

// InsuranceSelectedVC lists the insurers the server knows and hands the one the user
// taps back through SelectedInsurance, then goes back. Each opening builds a new list,
// which loads its rows once, half a second after its view was loaded; a failed load
// leaves it empty (the request base has said why). Main thread only.
class InsuranceSelectedVC : public OVBaseViewController, public UITableViewDataSource {
  public:
    static constexpr double LoadDelay = 0.5;

    std::vector<std::shared_ptr<RQSelectInsurance>> dataSource;
    std::function<void(const std::shared_ptr<RQSelectInsurance>&)> SelectedInsurance;
    std::weak_ptr<UITableView> tableView;

    void viewDidLoad() override;
    void sendInsuranceCompanyRequest();

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
};
