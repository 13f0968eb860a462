/*
 * Shows the home list of four entries under a header band and opens the next screen for a tap on
 * either. viewDidLoad has to run first, as it makes the table and the header that viewWillAppear
 * refreshes; from then on balance and red dot are brought up to date at each appearance, and a
 * push message can show the dot in between. An entry travels as a row number into parallel lists
 * and on as a class name to screenNamed, while a header tap arrives as an index for
 * screenForHeaderTap.
 */
#include "Queries/HomePageVC.h"

#include "Account/AccountVC.h"
#include "Account/BalanceVC.h"
#include "Account/MyMessageVC.h"
#include "Api/User.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Services/PushClient.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Queries/CheckCarVC.h"
#include "Queries/HomeHeaderView.h"
#include "Queries/IconDefaultCell.h"
#include "Queries/InsuranceVC.h"
#include "Queries/MaintenanceAlertView.h"
#include "Queries/MaintenanceVC.h"
#include "Queries/ValuationVC.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+Orvel.h"
#include "Util/UIView+WBFrame.h"

#include <cstdio>

HomePageVC::~HomePageVC() {
    m_messageObserver.reset();
}

void HomePageVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    addObserver();
    // These four lists are parallel: position n in each describes row n. The row count comes from
    // icons alone, so an entry has to be added to all four, and its class to screenNamed.
    icons = {"icon_repair", "icon_insurance", "icon_evaluation", "icon_tolm"};
    classes = {"查维修", "查保险", "查估价", "上门检车"};
    subtitles = {"查询车辆的维修、保养、事故维修历史等...", "查询车辆的出险理赔历史等...",
                 "查询车辆的建议收购价、零售价、新车参考价等...", "预约现场检测新车、二手车..."};
    vcs = {"MaintenanceVC", "InsuranceVC", "ValuationVC", "CheckCarVC"};

    CGFloat s = screenScaleFactor();
    auto self = sharedAs<HomePageVC>();
    tableView = UITableView::create(view()->bounds(), UITableViewStylePlain);
    tableView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setRowHeight(70 * s);
    // The inset leaves a space above row 0 for the header, which is a subview and not a row. In
    // content coordinates that space runs from -250 to 0 at a scale of 1.
    tableView->setContentInset(UIEdgeInsetsMake(250 * s, 0, 0, 0));
    // The list starts scrolled to the top of the inset, so the header shows in full.
    tableView->setContentOffset(CGPointMake(0, -250 * s));
    tableView->registerNib(UINib::nibWithNibName("IconDefaultCell"), "IconDefaultCell");
    // An empty footer keeps a plain table from drawing separators for rows that do not exist.
    tableView->setTableFooterView(UIView::create());
    view()->addSubview(tableView);

    zoomView = Orvel::loadFromNib<HomeHeaderView>("HomeHeaderView");
    // The screen owns the header and the header owns this block, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<HomePageVC> weak = self;
    zoomView->EnterNextView = [weak](int index) {
        auto screen = weak.lock();
        if (!screen)
            return;
        auto next = screenForHeaderTap(index);
        if (next && screen->navigationController())
            screen->navigationController()->pushViewController(next, true);
    };
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    // Ends exactly at y 0, where the first row begins; height and inset must stay equal.
    zoomView->setFrame(CGRectMake(0, -250 * s, width, 250 * s));
    zoomView->setBackgroundColor(UIColor(0, 140 / 255.0, 221 / 255.0));
    zoomView->setOpaque(true);
    tableView->addSubview(zoomView);
}

void HomePageVC::viewWillAppear(bool animated) {
    // isViewDidAppeared is still false the first time, so the bar is hidden without animation then
    // and with it on later returns.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, isViewDidAppeared);
    navigationItem()->setHidesBackButton(true);
    OVBaseViewController::viewWillAppear(animated);
    // Read again at each appearance, since the balance may have changed on a screen opened from
    // here.
    setUpAccountBalance();
    isViewDidAppeared = true;
    if (User::hasUnreadMsg())
        zoomView->showMessageRedDot();
    else
        zoomView->hideMessageRedDot();
}

void HomePageVC::viewDidDisappear(bool animated) {
    OVBaseViewController::viewDidDisappear(animated);
    // The bar belongs to the navigation controller and is shared with the screens pushed on it, so
    // hiding it must end with this screen.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void HomePageVC::addObserver() {
    // The block holds the screen weakly, so the registration does not keep it alive.
    std::weak_ptr<HomePageVC> weak = sharedAs<HomePageVC>();
    m_messageObserver = NotificationCenter::defaultCenter().addObserver(
        weak, PushClient::DidReceiveMessageNotification, [weak](const Notification& notification) {
            if (auto screen = weak.lock())
                screen->networkDidReceiveMessage(notification);
        });
}

void HomePageVC::networkDidReceiveMessage(const Notification&) {
    // The observer is added before the header is made, so a message can find no header yet.
    if (zoomView)
        zoomView->showMessageRedDot();
    // The stored flag lets the next viewWillAppear show the dot again; without it that call would
    // hide the dot.
    User::setHasUnreadMesage(true);
}

void HomePageVC::setUpAccountBalance() {
    auto user = User::currentUser();
    std::string phone = user ? user->phoneNo.str().value_or("") : "";
    char balance[64];
    // Without a user the line reads 0.00 and the phone number stays empty. snprintf cuts the text
    // to the buffer's size.
    std::snprintf(balance, sizeof balance, "余额：¥%.2f", user ? double(user->remainMoney) : 0.0);
    if (auto label = zoomView->accountL.lock())
        label->setText("账号：" + phone);
    if (auto label = zoomView->balanceL.lock())
        label->setText(balance);
}

// Maps the names in vcs to screens; a name not listed here gives null, and openEntry then does
// nothing.
std::shared_ptr<UIViewController> HomePageVC::screenNamed(const std::string& className) {
    if (className == "MaintenanceVC")
        return OVBaseViewController::make<MaintenanceVC>();
    if (className == "InsuranceVC")
        return OVBaseViewController::make<InsuranceVC>();
    if (className == "ValuationVC")
        return OVBaseViewController::make<ValuationVC>();
    if (className == "CheckCarVC")
        return OVBaseViewController::make<CheckCarVC>();
    return nullptr;
}

std::shared_ptr<UIViewController> HomePageVC::screenForHeaderTap(int index) {
    switch (index) {
    case 0:
        return OVBaseViewController::make<BalanceVC>();
    case 1:
        return OVBaseViewController::make<MyMessageVC>();
    case 2:
        return OVBaseViewController::make<AccountVC>();
    default:
        return nullptr;
    }
}

void HomePageVC::scrollViewDidScroll(UIScrollView& scrollView) {
    CGFloat y = scrollView.contentOffset().y;
    CGFloat full = 250 * screenScaleFactor();
    // Acts only when the list is pulled down past its resting place. At a scale of 1, y -300 gives
    // the header a top of -300 and a height of 300, so its lower edge stays at 0 against the first
    // row while the picture stretches. For any other offset the frame is left alone and the header
    // scrolls with the rows.
    if (y < -full && zoomView) {
        CGRect frame = zoomView->frame();
        zoomView->setFrame(CGRectMake(frame.origin.x, y, frame.size.width, -y));
    }
}

int HomePageVC::numberOfSectionsInTableView(UITableView&) {
    return 1;
}

int HomePageVC::numberOfRowsInSection(UITableView&, int) {
    return int(icons.size());
}

std::shared_ptr<UITableViewCell> HomePageVC::cellForRowAtIndexPath(UITableView& table,
                                                                   const NSIndexPath& path) {
    // Relies on the registration in viewDidLoad under the same identifier. A cell of another class
    // ends in the plain cell below, as the table must be given one.
    auto cell = std::dynamic_pointer_cast<IconDefaultCell>(
        table.dequeueReusableCellWithIdentifier("IconDefaultCell", path));
    if (!cell)
        return UITableViewCell::create();
    size_t row = size_t(path.row);
    if (auto icon = cell->iconV.lock())
        icon->setImage(UIImage::imageNamed(icons[row]));
    if (auto title = cell->titleL.lock())
        title->setText(classes[row]);
    if (auto subtitle = cell->subTitleL.lock())
        subtitle->setText(subtitles[row]);
    return cell;
}

void HomePageVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    size_t row = size_t(path.row);
    if (row >= vcs.size())
        return;
    // The notice comes first and the entry opens only from its clickAction; the return below keeps
    // the entry from opening behind it.
    if (vcs[row] == "MaintenanceVC" && MaintenanceAlertView::needShow()) {
        auto notice = Orvel::loadFromNib<MaintenanceAlertView>("MaintenanceAlertView");
        CGRect screen = UIScreen::mainScreen()->bounds();
        // The size is set by hand so the notice covers the whole screen, whatever size its
        // interface file gives it.
        WBFrame::setWidth(*notice, screen.size.width);
        WBFrame::setHeight(*notice, screen.size.height);
        std::weak_ptr<HomePageVC> weak = sharedAs<HomePageVC>();
        // The row is captured by value, as the block runs after this method has returned. The weak
        // pointer avoids a cycle, since the screen's view holds the notice.
        notice->clickAction = [weak, row] {
            if (auto home = weak.lock())
                home->openEntry(row);
        };
        view()->addSubview(notice);
        return;
    }
    openEntry(row);
}

// The row must lie within vcs; didSelectRowAtIndexPath has checked it for both ways in.
void HomePageVC::openEntry(size_t row) {
    auto next = screenNamed(vcs[row]);
    if (next && navigationController())
        navigationController()->pushViewController(next, true);
}
