/*
 * Drives the account menu from parallel tables filled in viewDidLoad() and indexed by section and
 * row. The icon table decides how many sections and rows there are; the cell, the text and the
 * screen to open are then looked up at the same position. The balance row is the exception: it has
 * its own cell type and reads the current user each time it is drawn. A tap looks up a class name,
 * turns it into a new screen through screenForRow() and pushes it, while the hotline row, which
 * has no class name, opens a phone link instead.
 */
#include "Account/AccountVC.h"

#include "Account/AboutUsVC.h"
#include "Account/ModifyPasswordVC.h"
#include "Account/RechargeBalanceCell.h"
#include "Api/AppNavigation.h"
#include "Api/User.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Queries/IconTitleCell.h"
#include "Queries/MaintenanceListVC.h"
#include "Util/AutoFontLabel.h"
#include "Util/ScreenScale.h"


#include <cstdio>
#include <functional>
#include <map>

namespace {

// The position of the hotline row in the tables built by viewDidLoad(). If rows are moved there,
// these must follow, since the tap handler knows the row by position alone.
constexpr int TelSection = 2, TelRow = 0;

std::string stringWithFormat(const char* format, double value) {
    // snprintf cuts longer text instead of overrunning the buffer. The longest balance text fits:
    // 9 bytes of UTF-8 label, at most 43 characters for a float with two decimals, and the closing
    // zero make 53.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The screen's interface: one grouped-looking plain table over the whole view.
UINibRegistration accountLayout("AccountVC", [](UINibContext& context) {
    auto owner = context.ownerAs<AccountVC>();
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));
    root->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    auto table = UITableView::create(root->bounds());
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    // The owner serves as both data source and delegate, and it keeps the table in a weak pointer,
    // which is why its methods lock that pointer before use.
    table->setDataSource(owner);
    table->setDelegate(owner);
    root->addSubview(table);
    owner->tableView = context.outlet("tableView", table);
    context.addTopLevelObject(root);
});

} // namespace

std::string AccountVC::balanceText(float remainMoney) {
    // Two decimals, rounded: 12.5 gives "余额：12.50".
    return stringWithFormat("余额：%.2f", remainMoney);
}

void AccountVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("我的账户");

    auto user = User::currentUser();
    // Without a user or a stored number the first row simply has no text.
    std::string phone = user ? user->phoneNo.str().value_or("") : "";
    // The three tables must keep the same shape, because rows are counted from icons while vcs and
    // titles are indexed without a range check. Section 2, row 1, for example, joins "AboutUsVC",
    // "icon_about" and "关于我们". An empty class name marks a row that opens no screen.
    vcs = {{"ModifyPasswordVC", ""},
           {"MaintenanceListVC", "MaintenanceListVC", "MaintenanceListVC"},
           {"", "AboutUsVC", ""}};
    icons = {{"icon_tel", ""},
             {"icon_repair2", "icon_evaluation2", "icon_insurance2"},
             {"icon_phone", "icon_about", "icon_ver"}};
    titles = {{phone, ""},
              {"我的维修查询", "我的保险查询", "我的估价查询"},
              {"客服：" + Settings::shared().hotlineDisplay(), "关于我们",
               "版本：" + Bundle::main().shortVersionString()}};
    sectionTitles = {"", "我的查询历史", "其他"};

    // The cell types have to be registered before the table asks for its first row, since
    // cellForRowAtIndexPath() gets its cells only by dequeuing.
    if (auto table = tableView.lock()) {
        table->registerNib(IconTitleCell::nib(), IconTitleCell::ReuseIdentifier);
        table->registerNib(RechargeBalanceCell::nib(), RechargeBalanceCell::ReuseIdentifier);
        table->setTableFooterView(footerView());
    }
}

std::shared_ptr<UIView> AccountVC::footerView() {
    const CGFloat s = screenScaleFactor();
    const CGFloat screenWidth = UIScreen::mainScreen()->bounds().size.width;
    auto footer = UIView::create(CGRectMake(0, 0, screenWidth, 88));
    footer->setBackgroundColor(UIColor::clearColor());

    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    auto image = UIImage::imageNamed("login_out_btn");
    // Without the image the button falls back to 280 by 44. At s = 1 on a 320 wide screen that
    // puts it at x = 160 - 140 = 20 and from y 22 to 66, so 22 points stay free above and below in
    // the 88 high footer.
    CGSize size = image ? image->size() : CGSizeMake(280, 44);
    size = CGSizeMake(size.width * s, size.height * s);
    button->setFrame(CGRectMake(screenWidth / 2 - size.width / 2, 22, size.width, size.height));
    button->setBackgroundImage(image, UIControlStateNormal);
    button->setTitle("退出账户", UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(18 * s));
    button->addTarget(sharedAs<AccountVC>(), &AccountVC::loginOut, UIControlEventTouchUpInside);
    footer->addSubview(button);
    return footer;
}

void AccountVC::viewDidAppear(bool animated) {
    OVBaseViewController::viewDidAppear(animated);
    // Redrawing the rows makes the balance row read the user again, so a balance changed while
    // another screen was on top shows on return.
    if (auto table = tableView.lock())
        table->reloadData();
}

int AccountVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<int>(icons.size());
}

int AccountVC::numberOfRowsInSection(UITableView&, int section) {
    // A section outside the table has no rows; the check for negatives comes first because the
    // index is used unsigned.
    return section >= 0 && section < static_cast<int>(icons.size()) ? static_cast<int>(icons[section].size())
                                                                    : 0;
}

std::shared_ptr<UITableViewCell> AccountVC::cellForRowAtIndexPath(UITableView& table,
                                                                  const NSIndexPath& indexPath) {
    // The balance row is handled before the general path, so its empty entries in titles and icons
    // are never shown.
    if (indexPath.section == 0 && indexPath.row == 1) {
        auto cell = std::dynamic_pointer_cast<RechargeBalanceCell>(
            table.dequeueReusableCellWithIdentifier(RechargeBalanceCell::ReuseIdentifier));
        auto user = User::currentUser();
        // A missing cell and a missing label both end up as a null label here, and no user counts
        // as a balance of 0.
        if (auto label = cell ? cell->balanceL.lock() : nullptr)
            label->setText(balanceText(user ? user->remainMoney : 0));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<IconTitleCell>(
        table.dequeueReusableCellWithIdentifier(IconTitleCell::ReuseIdentifier));
    if (!cell)
        return nullptr;
    const std::string& title = titles[indexPath.section][indexPath.row];
    if (auto icon = cell->iconV.lock())
        icon->setImage(UIImage::imageNamed(icons[indexPath.section][indexPath.row]));
    if (auto label = cell->titleL.lock())
        label->setText(title);
    // Dequeued cells are reused, so the icon, text, badge and accessory are set each time rather
    // than left from an earlier row.
    if (auto badge = cell->updateIconView.lock())
        badge->setHidden(true);
    // The version row is recognised by the start of its text, not by its position. Rewording that
    // title in viewDidLoad() would give the row an arrow although it leads nowhere.
    cell->setAccessoryType(title.starts_with("版本") ? UITableViewCellAccessoryNone
                                                     : UITableViewCellAccessoryDisclosureIndicator);
    return cell;
}

std::optional<CGFloat> AccountVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return 44 * screenScaleFactor();
}

std::optional<CGFloat> AccountVC::heightForHeaderInSection(UITableView&, int section) {
    // viewForHeaderInSection() works out the same height again, so the two must be changed
    // together. At s = 1.25 the first header is 20 high and the others 42.5.
    return (section == 0 ? 16 : 34) * screenScaleFactor();
}

std::shared_ptr<UIView> AccountVC::viewForHeaderInSection(UITableView& table, int section) {
    const CGFloat s = screenScaleFactor();
    auto header = UIView::create(CGRectMake(0, 0, table.bounds().size.width, (section == 0 ? 16 : 34) * s));
    header->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    // The label is 34 * s high even in the first section's 16 * s header; that section's title is
    // empty, so nothing sticks out.
    auto label = AutoFontLabel::create(CGRectMake(16, 0, 150 * s, 34 * s));
    label->setText(section < static_cast<int>(sectionTitles.size()) ? sectionTitles[section] : "");
    label->setTextColor(UIColor(0.45, 0.45, 0.45));
    header->addSubview(label);
    return header;
}

std::shared_ptr<UIViewController> AccountVC::screenForRow(const std::string& className, int row) {
    // The map is built on the first call and kept, but each maker creates a fresh screen whenever
    // it runs. A class named in vcs also needs an entry here, or its row does nothing.
    static const std::map<std::string, std::function<std::shared_ptr<UIViewController>(int)>> makers = {
        {"ModifyPasswordVC", [](int) { return make<ModifyPasswordVC>(); }},
        {"MaintenanceListVC",
         [](int row) {
             auto history = make<MaintenanceListVC>();
             // The row number itself becomes the history kind, so the order of the rows in the
             // second section carries meaning: 0, 1 and 2 from top to bottom.
             history->historyType = row;
             return history;
         }},
        {"AboutUsVC", [](int) { return make<AboutUsVC>(); }},
    };
    auto maker = makers.find(className);
    return maker == makers.end() ? nullptr : maker->second(row);
}

void AccountVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const std::string& className = vcs[indexPath.section][indexPath.row];
    // A row with a class name ends here even if no screen could be made or pushed. Only rows
    // without one go on to the hotline check, where the balance and version rows drop out with no
    // action.
    if (!className.empty()) {
        auto screen = screenForRow(className, indexPath.row);
        if (auto navigation = navigationController(); screen && navigation)
            navigation->pushViewController(screen, true);
        return;
    }
    if (indexPath.section == TelSection && indexPath.row == TelRow)
        UIApplication::sharedApplication()->openURL("telprompt://" + Settings::shared().hotlineDialling());
}

void AccountVC::loginOut(const std::shared_ptr<UIButton>&) {
    // Logging out is left to the app-wide navigation object; if there is none, the tap has no
    // effect.
    if (auto navigation = AppNavigation::current())
        navigation->loginOut();
}
