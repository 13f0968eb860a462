#pragma once

#include "Platform/UI/UITableView.h"
#include "Util/OVBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RQMessage;
class UIButton;

// MyMessageVC lists the logged-in user's server notices in the server's order.
//
// Notices without a detail page are marked read on the server as soon as the list
// arrives; one with a detail page is marked read when the user opens it, which also
// opens the report of the order it is about. Notices are deleted by swiping a row
// (that row only) or, in edit mode, all the selected ones at once.
//
// The screen counts the unread notices with a detail page and hands the count to the
// stored user whenever it goes out of sight; the home screen's red dot follows it. The
// count comes from a successful load, lowered by the notices read or deleted here; a
// failed load leaves the stored count as it was. Main thread only.
class MyMessageVC : public OVBaseViewController, public UITableViewDataSource {
  public:
    using Notices = std::vector<std::shared_ptr<RQMessage>>;

    std::weak_ptr<UITableView> tableView;
    std::weak_ptr<UIView> deleteView;

    Notices datasource;
    bool editorEnable = false;
    Notices noDetailsUnreadMessageArr;
    Notices hasDetailsUnreadMessageArr;
    Notices deleteMessagesArr;
    int32_t hasDetailsUnreadMessageCount = 0;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void sendRequestMsgList();
    // One opened notice, or (null) the unread notices without a detail page.
    void sendRequestMsgRead(const std::shared_ptr<RQMessage>& notice);
    void sendRequestMsgDelete(const std::string& ids);

    void rightAction(const std::shared_ptr<UIControl>& sender) override;
    // Deletes the notices selected in edit mode.
    void deleteSelected(const std::shared_ptr<UIButton>& sender);
    // Opens a notice's detail: marks it read and opens the report of its order.
    void openNotice(const std::shared_ptr<RQMessage>& notice);

    // Whether a successful load has set the count (so leaving may store it).
    bool hasCount() const { return m_hasCount; }

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                            const NSIndexPath& indexPath) override;
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView,
                                                   const NSIndexPath& indexPath) override;
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& tableView,
                                                              const NSIndexPath& indexPath) override;
    std::optional<std::string>
    titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView& tableView,
                                                      const NSIndexPath& indexPath) override;

    // The ids of the notices joined by ",".
    static std::string joinedIds(const Notices& notices);

  private:
    void deleteNotices(Notices notices);
    void deletionDidSucceed();
    void updateFooter();
    void reload();

    bool m_hasCount = false;
};
