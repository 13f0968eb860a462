#pragma once

#include "Api/BaseInfo.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITableView.h"
#include "Queries/ZQSegmentControl.h"
#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RQinsuranceSearch;

// InsuranceDetailVC shows one insurance report in two tabs, "保单信息" (policy, payments,
// sub-policies, endorsements) and "理赔信息" (one group per claim). Every group is a
// collapsible section that starts closed; what is open is remembered per tab and per
// group title for the life of the screen, so switching tabs and back keeps it. The
// report comes from the query form (`object`, shown at once) or is fetched by the id
// of a stored query (`queryId`). A note from the insurers stands under the content, or
// at the bottom of the visible area when the content is short. Main thread only.
class InsuranceDetailVC : public OVBaseViewController,
                          public UITableViewDataSource,
                          public ZQSegmentControlDelegate {
  public:
    static constexpr int BottomInfoTag = 39321;
    static constexpr const char* BottomInfoText = "以上信息由保险公司提供，如有疑问请咨询相应保险公司";

    // One row of an open section: a single labelled row or a whole entry of rows.
    using Row = BaseInfoEntry;

    std::vector<std::string> setionTitles;
    // Input: the id of a stored query to fetch; null when the report is given.
    Value queryId;
    // The report: input from the form, or set by a successful fetch.
    std::shared_ptr<RQinsuranceSearch> object;
    // The current tab: 0 "保单信息", 1 "理赔信息".
    int32_t detailType = 0;
    std::weak_ptr<UITableView> tableView;
    // The tabs, at the top of the table's header.
    std::shared_ptr<ZQSegmentControl> segment;
    // Tab ("0" or "1") -> group title -> open.
    std::map<std::string, std::map<std::string, bool>> openCloseMarkDic;
    // Per section of the current tab: its rows when open, nothing when closed.
    std::vector<std::vector<Row>> dataSource;

    ~InsuranceDetailVC() override;

    void viewDidLoad() override;
    void sendGetInsuranceDetailRequest();
    void setUpSectionTitles();
    void setUpDataSource();
    // The tab strip's tap: tab 0 for index 0, tab 1 for any other.
    void clickedAtIndex(ZQSegmentControl& control, long index,
                        const std::shared_ptr<UIButton>& button) override;
    void expandCell(int section);
    void setUpBottomInfoView();

    // The text a row shows: an entry numbered from 1 ("信息%@\n" and its rows as
    // "key：value\n"), a single row as "key：value", the placeholder as its name.
    static std::string rowText(const Row& row, int index);
    // The row's height for a text label `labelWidth` points wide in the system font of
    // `fontSize` points: an entry's text exactly, a single row's "key：value" plus 5.
    static CGFloat rowHeight(const Row& row, int index, CGFloat labelWidth, CGFloat fontSize);

    int numberOfSectionsInTableView(UITableView& tableView) override;
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView,
                                                   const NSIndexPath& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override;

  private:
    bool isOpen(int section) const;
    std::unique_ptr<UIScrollView::ContentSizeObservation> m_contentSizeObservation;
};
