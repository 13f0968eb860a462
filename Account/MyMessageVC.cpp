/*
 * Loads the notices, shows them as MessageCell rows, and reports reading and deleting to the
 * server. viewDidLoad starts the load; its reply fills datasource, sorts the unread notices into
 * two lists by whether they have a detail page, reports those without one and counts the others.
 * Swiping and edit mode both delete through deleteNotices, and the lists change once the server
 * has agreed. All the lists point to the same notice objects, so a change made through one shows
 * in the others. The remaining count is stored when the screen disappears.
 */
#include "Account/MyMessageVC.h"

#include "Account/BottomBar.h"
#include "Account/MessageCell.h"
#include "Account/OrderReportKind.h"
#include "Api/RQMaintenanceHistory.h"
#include "Api/RQMessage.h"
#include "Api/RQMessageDelete.h"
#include "Api/RQMessagePoint.h"
#include "Api/User.h"
#include "Platform/Core/Date.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/SearchDeatilVC.h"
#include "Util/HUDView.h"
#include "Util/NSDate+DateStringIO.h"
#include "Util/NSObject+PWKeyValue.h"

#include <algorithm>

namespace {

// The delete button sits 6 inside the bar at top and bottom, so it is 49 - 12 = 37 high.
constexpr CGFloat DeleteBarHeight = 49;

// The table over the whole screen and, at the bottom, the delete bar of edit mode.
UINibRegistration myMessageLayout("MyMessageVC", [](UINibContext& context) {
    auto owner = context.ownerAs<MyMessageVC>();
    const CGFloat width = 320, height = 568;
    const UIColor background(240 / 255.0, 240 / 255.0, 240 / 255.0);
    auto root = UIView::create(CGRectMake(0, 0, width, height));
    root->setBackgroundColor(background);

    auto table = UITableView::create(root->bounds());
    // The root is built at 320 by 568; the flexible sizes let the table follow when the root is
    // resized.
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBackgroundColor(background);
    table->setDataSource(owner);
    table->setDelegate(owner);
    root->addSubview(table);
    owner->tableView = context.outlet("tableView", table);

    auto bar = makeBottomBar(CGSizeMake(width, height), DeleteBarHeight);
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(15, 6, width - 30, DeleteBarHeight - 12));
    button->setTitle("删除", UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setBackgroundColor(UIColor(230 / 255.0, 60 / 255.0, 50 / 255.0));
    button->layer().setCornerRadius(5);
    button->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    button->addTarget(owner, &MyMessageVC::deleteSelected, UIControlEventTouchUpInside);
    bar->addSubview(button);
    context.outlet("deleteButton", button);
    // Added after the table, so the bar lies on top of it.
    root->addSubview(bar);
    owner->deleteView = context.outlet("deleteView", bar);

    context.addTopLevelObject(root);
});

// Notices are compared by pointer, not by Id. The lists must therefore share the objects made in
// sendRequestMsgList; a copy of a notice would not be found.
bool contains(const MyMessageVC::Notices& notices, const std::shared_ptr<RQMessage>& notice) {
    return std::find(notices.begin(), notices.end(), notice) != notices.end();
}

void removeAll(MyMessageVC::Notices& from, const MyMessageVC::Notices& removed) {
    std::erase_if(from, [&](const std::shared_ptr<RQMessage>& notice) { return contains(removed, notice); });
}

// The list of a reply: the data itself, or its "list".
Value noticeArray(const Value& data) {
    if (data.isArray())
        return data;
    // Any other shape gives an empty array, so the caller can loop without checking.
    Value list = data.get("list");
    return list.isArray() ? list : Value::array();
}

} // namespace

// Ids 7, 8 and 9 become "7,8,9". No notices give an empty text, which the read and delete requests
// take as nothing to send.
std::string MyMessageVC::joinedIds(const Notices& notices) {
    std::string ids;
    for (const auto& notice : notices) {
        if (!ids.empty())
            ids += ",";
        ids += notice->Id.str().value_or("");
    }
    return ids;
}

void MyMessageVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("我的信息");
    if (auto bar = deleteView.lock())
        bar->setHidden(true);
    if (auto table = tableView.lock()) {
        // The cell must be registered before the load's reply reloads the table, as
        // cellForRowAtIndexPath dequeues it by this identifier.
        table->registerNib(MessageCell::nib(), MessageCell::ReuseIdentifier);
        table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
        table->setTableFooterView(UIView::create());
    }
    setupRightButton("icon_delete");
    sendRequestMsgList();
}

void MyMessageVC::viewWillDisappear(bool animated) {
    OVBaseViewController::viewWillDisappear(animated);
    // Without a successful load the screen knows no count: the stored one stays.
    if (m_hasCount)
        User::setUnreadMesageCount(hasDetailsUnreadMessageCount);
}

void MyMessageVC::sendRequestMsgList() {
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "", std::nullopt, true);
    auto request = std::make_shared<RQMessage>();
    // The completion owns the screen until it has run.
    auto self = sharedAs<MyMessageVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& base, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // The loading sign goes away before the result is looked at, so it also disappears after a
        // failure.
        HUDView::dismissCurrent();
        Notices all, unreadWithoutDetail, unreadWithDetail;
        // A failed load is treated as an empty array here, so the loop is skipped and the rows
        // already shown stay.
        Value array = base->isRequestSuccess ? noticeArray(base->data) : Value::array();
        for (size_t i = 0; i < array.count(); ++i) {
            auto notice = PWKeyValue::objectWithKeyValues<RQMessage>(array.at(i));
            if (!notice)
                continue;
            // A notice counts as read when the server sent a read time for it. Unread ones also go
            // into one of the two lists, and every converted notice goes into the full list in the
            // server's order.
            if (!notice->readTime.str().value_or("").empty()) {
                notice->isReaded = true;
            } else {
                notice->isReaded = false;
                (MessageCell::hasDetail(*notice) ? unreadWithDetail : unreadWithoutDetail).push_back(notice);
            }
            all.push_back(notice);
        }
        if (!all.empty()) {
            self->datasource = all;
            self->reload();
        }
        // This runs for a failed load too, so an empty screen gets its footer either way.
        self->updateFooter();
        // A failed load tells nothing about the notices: keep what is known, so the
        // count stored for the home screen's dot is not lost.
        if (!base->isRequestSuccess)
            return;
        // The list must be stored before the next call, which takes its ids from it when given no
        // notice.
        self->noDetailsUnreadMessageArr = unreadWithoutDetail;
        self->sendRequestMsgRead(nullptr);
        self->hasDetailsUnreadMessageArr = unreadWithDetail;
        self->hasDetailsUnreadMessageCount = static_cast<int32_t>(unreadWithDetail.size());
        self->m_hasCount = true;
    });
}

void MyMessageVC::sendRequestMsgRead(const std::shared_ptr<RQMessage>& notice) {
    // A given notice sends its own id, and null sends the ids of all the unread notices without a
    // detail page. The point type, 1 or 0, travels with the request and tells the completion which
    // case it was.
    std::string ids = notice ? notice->Id.str().value_or("") : joinedIds(noDetailsUnreadMessageArr);
    if (ids.empty())
        return;
    auto request = std::make_shared<RQMessagePoint>();
    request->ids = Value(ids);
    request->pointType = notice ? 1 : 0;
    auto self = sharedAs<MyMessageVC>();
    request->startPostWithBlock([self, notice](const std::shared_ptr<RQBase>& base,
                                               const std::optional<Error>&, const std::shared_ptr<void>&) {
        // The completion is handed the request as its base type; the point type set above is read
        // back from it.
        auto point = std::static_pointer_cast<RQMessagePoint>(base);
        if (!base->isRequestSuccess || point->pointType != 1 || !notice)
            return;
        // The count is lowered before the notice is marked read, and only if it was still unread.
        // Opening the same notice twice thus takes a count of 3 to 2 and leaves it there.
        if (!notice->isReaded && self->hasDetailsUnreadMessageCount > 0)
            --self->hasDetailsUnreadMessageCount;
        notice->readTime = Value(DateStringIO::toString(Date::now()));
        notice->isReaded = true;
        self->reload();
    });
}

// The cell's detail button leads here. The report opens without waiting for the server's answer to
// the read request, and a notice that yields no report screen is still reported as read.
void MyMessageVC::openNotice(const std::shared_ptr<RQMessage>& notice) {
    if (!notice)
        return;
    sendRequestMsgRead(notice);
    auto order = std::make_shared<RQMaintenanceHistory>();
    // The order is not fetched here: it carries just the three values the notice knows.
    order->cjdId = notice->cjdId;
    order->status = notice->orderStatus.intValue();
    order->orderNo = notice->orderNo;
    auto report = OrderReportKind::reportScreen(order);
    if (auto navigation = navigationController(); report && navigation)
        navigation->pushViewController(report, true);
}

// Each call flips edit mode, so a caller that wants it off must first check that it is on. The
// reload is needed because both the row heights and the cells' layout depend on the mode.
void MyMessageVC::rightAction(const std::shared_ptr<UIControl>&) {
    editorEnable = !editorEnable;
    reload();
    auto bar = deleteView.lock();
    if (bar)
        bar->setHidden(!editorEnable);
    // The delete bar lies over the table's bottom: the last notice must still scroll
    // clear of it.
    if (auto table = tableView.lock()) {
        UIEdgeInsets inset = table->contentInset();
        // In edit mode the inset is the bar's height, 49 as built, and it returns to 0 afterwards.
        inset.bottom = editorEnable && bar ? bar->frame().size.height : 0;
        table->setContentInset(inset);
    }
}

void MyMessageVC::deleteSelected(const std::shared_ptr<UIButton>&) {
    Notices selected;
    // The selection is read from the notices, not the cells, so rows scrolled off screen are
    // included.
    for (const auto& notice : datasource)
        if (notice->isSelected)
            selected.push_back(notice);
    deleteNotices(std::move(selected));
}

void MyMessageVC::deleteNotices(Notices notices) {
    if (notices.empty())
        return;
    // The notices are kept until the reply, when deletionDidSucceed needs them. The ids come from
    // the member because the parameter has just been moved from.
    deleteMessagesArr = std::move(notices);
    sendRequestMsgDelete(joinedIds(deleteMessagesArr));
}

void MyMessageVC::sendRequestMsgDelete(const std::string& ids) {
    if (ids.empty())
        return;
    auto request = std::make_shared<RQMessageDelete>();
    request->ids = Value(ids);
    auto self = sharedAs<MyMessageVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& base, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // After a failure nothing changes: the rows, the selection and edit mode stay as they are.
        if (base->isRequestSuccess)
            self->deletionDidSucceed();
    });
}

void MyMessageVC::deletionDidSucceed() {
    // The list is moved out and then cleared explicitly, since a moved-from vector has no
    // guaranteed content.
    Notices deleted = std::move(deleteMessagesArr);
    deleteMessagesArr.clear();
    // Only unread notices with a detail page were counted, so only they lower the count. Deleting
    // one of those, one read notice and one without a detail page takes a count of 3 to 2.
    for (const auto& notice : deleted)
        if (!notice->isReaded && MessageCell::hasDetail(*notice) && hasDetailsUnreadMessageCount > 0)
            --hasDetailsUnreadMessageCount;
    removeAll(datasource, deleted);
    removeAll(noDetailsUnreadMessageArr, deleted);
    removeAll(hasDetailsUnreadMessageArr, deleted);
    reload();
    // rightAction is a toggle, so after a swipe outside edit mode calling it would switch the mode
    // on.
    if (editorEnable)
        rightAction(nullptr);
    updateFooter();
}

void MyMessageVC::updateFooter() {
    auto table = tableView.lock();
    if (!table)
        return;
    // The old footer is removed first, so a list that has rows ends up without one.
    table->setTableFooterView(nullptr);
    if (datasource.empty())
        table->setTableFooterView(tableFooterView(std::nullopt));
}

void MyMessageVC::reload() {
    if (auto table = tableView.lock())
        table->reloadData();
}

int MyMessageVC::numberOfRowsInSection(UITableView&, int) {
    return static_cast<int>(datasource.size());
}

std::shared_ptr<UITableViewCell> MyMessageVC::cellForRowAtIndexPath(UITableView& table,
                                                                    const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MessageCell>(
        table.dequeueReusableCellWithIdentifier(MessageCell::ReuseIdentifier));
    // The reloads keep rows and notices in step; a row past the end gets the cell without a notice
    // being set.
    if (!cell || indexPath.row >= static_cast<int>(datasource.size()))
        return cell;
    // The mode is set before the notice so that the layout pass requested by setObject uses both.
    cell->editorEnable = editorEnable;
    // The cell holds the screen without owning it.
    std::weak_ptr<MyMessageVC> weak = sharedAs<MyMessageVC>();
    cell->gotoDetailView = [weak](const std::shared_ptr<RQMessage>& notice) {
        if (auto self = weak.lock())
            self->openNotice(notice);
    };
    cell->setObject(datasource[indexPath.row]);
    return cell;
}

std::optional<CGFloat> MyMessageVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (indexPath.row >= static_cast<int>(datasource.size()))
        return 0;
    // This must use the same mode as the cell: in edit mode the narrower texts can wrap to more
    // lines and need a taller row.
    return MessageCell::calulateHeightWithtObject(*datasource[indexPath.row], editorEnable);
}

bool MyMessageVC::canEditRowAtIndexPath(UITableView&, const NSIndexPath&) {
    // Swiping is off in edit mode, where the select buttons and the delete bar do the deleting.
    return !editorEnable;
}

UITableViewCellEditingStyle MyMessageVC::editingStyleForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return UITableViewCellEditingStyleDelete;
}

std::optional<std::string>
MyMessageVC::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return "删除";
}

void MyMessageVC::commitEditingStyle(UITableView&, UITableViewCellEditingStyle style,
                                     const NSIndexPath& indexPath) {
    // The row is not removed from the table here; it goes with the reload that follows the
    // server's success.
    if (style != UITableViewCellEditingStyleDelete || indexPath.row >= static_cast<int>(datasource.size()))
        return;
    // A swipe deletes its own row only, never notices still selected from an earlier
    // visit to edit mode.
    deleteNotices({datasource[indexPath.row]});
}
