#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/UITableView.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

class HomeHeaderView;

// HomePageVC is the screen that follows a log-in: the four query entries under the account header.
//
// The header shows the stored user's phone number and balance and a red dot while
// notices are unread; it stretches when the list is pulled down past it. The first
// entry passes through the maintenance notice unless the user asked to skip it. Each
// custom push message raises the stored unread count and shows the dot, from load to
// destruction. Main thread only.
class HomePageVC : public OVBaseViewController, public UITableViewDataSource {
  public:
    std::shared_ptr<HomeHeaderView> zoomView;
    std::vector<std::string> icons;
    std::vector<std::string> classes;
    std::vector<std::string> subtitles;
    std::vector<std::string> vcs;
    std::shared_ptr<UITableView> tableView;

    ~HomePageVC() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void addObserver();
    void networkDidReceiveMessage(const Notification& notification);
    void setUpAccountBalance();
    // The screen an entry opens, made from its class name; null for a screen that is
    // not part of the app yet.
    static std::shared_ptr<UIViewController> screenNamed(const std::string& className);
    // What a header tap opens: 0 balance, 1 notices, 2 account menu; null otherwise.
    static std::shared_ptr<UIViewController> screenForHeaderTap(int index);

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    int numberOfSectionsInTableView(UITableView& table) override;
    int numberOfRowsInSection(UITableView& table, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& path) override;
    void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) override;

  private:
    void openEntry(size_t row);
    std::unique_ptr<NotificationCenter::Registration> m_messageObserver;
};
