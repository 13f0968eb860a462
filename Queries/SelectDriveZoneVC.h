#pragma once

#include "Platform/UI/UITableView.h"
#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

class RQProvsCity;

// Told of the region the user chose: a city, or the province row of a municipality.
class SelectDriveZoneVCDelegate {
  public:
    virtual ~SelectDriveZoneVCDelegate() = default;
    virtual void selectedZone(const std::shared_ptr<RQProvsCity>& zone) = 0;
};

// SelectDriveZoneVC is one level of the region picker of the valuation: the provinces
// (level 0) or the cities of one province (level 1), loaded from the valuation service
// when the screen loads. A municipality is final at the province level; any other
// province opens its cities, and a chosen city climbs back through the province list
// to the delegate that opened the picker. Main thread only.
class SelectDriveZoneVC : public OVBaseViewController,
                          public UITableViewDataSource,
                          public SelectDriveZoneVCDelegate {
  public:
    // 0 provinces, 1 the cities of the province `Id`.
    int32_t selectType = 0;
    Value Id;
    std::weak_ptr<SelectDriveZoneVCDelegate> delegate;
    std::weak_ptr<UITableView> table;
    std::vector<std::shared_ptr<RQProvsCity>> dataSource;

    void viewDidLoad() override;
    void getProvisCity();
    // Passes the row on to the delegate.
    void selectedZone(const std::shared_ptr<RQProvsCity>& zone) override;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
};
