#pragma once

#include "Queries/CustomIndexTable.h"
#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HUDView;
class RQCarBrand;

// Told of the row chosen on the picker's last level.
class CarBrandVCDelegate {
  public:
    virtual ~CarBrandVCDelegate() = default;
    virtual void selectedCarBrand(const std::shared_ptr<RQCarBrand>& brand) = 0;
};

// CarBrandVC is one level of the car picker: for a maintenance query (purpose 0) the
// makes, then the brands of a make; for a valuation (purpose 1) the makes, the series
// of a make, then the models of a series. It loads its list once, groups the rows by
// their section key in key order (rows without a key group under the empty key), shows
// a letter index where the level has one, and either opens the next level or hands the
// chosen row up the chain of delegates to the form. The delegate is not owned.
// Main thread only.
class CarBrandVC : public OVBaseViewController, public CustomIndexTableDelegate, public CarBrandVCDelegate {
  public:
    using Rows = std::vector<std::shared_ptr<RQCarBrand>>;

    int32_t selectPageType = 0;
    int32_t selectType = 0;
    std::optional<std::string> brandId;
    std::weak_ptr<CarBrandVCDelegate> delegate;
    std::weak_ptr<CustomIndexTable> tableView;
    std::vector<Rows> dataSource;
    std::optional<std::vector<std::string>> indexes;

    void viewDidLoad() override;
    void createTableView();
    void sendCarBrandListRequest();

    // The level's title: "选择厂牌", "选择车型品牌", "选择车型", or none.
    static std::optional<std::string> titleForLevel(int32_t level);
    // The section key of a row on this purpose and level; empty where there is none.
    std::string CarBrandKey(const RQCarBrand& row) const;
    // Groups rows by key in reply order and orders the groups by key.
    static std::vector<std::pair<std::string, Rows>>
    groupRows(const Rows& rows, const std::function<std::string(const RQCarBrand&)>& key);
    // Takes the rows of an answer: groups, index letters, reload.
    void showRows(const Rows& rows);

    // CarBrandVCDelegate: passes the row on to this level's delegate.
    void selectedCarBrand(const std::shared_ptr<RQCarBrand>& brand) override;
    // CustomIndexTableDelegate.
    std::vector<std::string> sectionIndexTitlesForCustomIndexTable(CustomIndexTable& table) override;
    int numberOfSectionsInTableView(UITableView& table) override;
    int numberOfRowsInSection(UITableView& table, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& path) override;
    std::optional<std::string> titleForHeaderInSection(UITableView& table, int section) override;
    void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) override;

  private:
    // The key of each section, in display order.
    std::vector<std::string> m_keys;
};
