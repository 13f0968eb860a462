#include "Queries/HistoryBottomNote.h"

#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+WBFrame.h"

#include <algorithm>

std::optional<std::string> HistoryBottomNote::text(int historyType) {
    switch (historyType) {
    case 0:
        return "以上仅为4S店维修保养记录，并不代表所有维修信息";
    case 1:
        return "以上信息由保险公司提供，如有疑问请咨询相应保险公司";
    case 2:
        return "以上信息由 “车三百二手车” 提供";
    default:
        return std::nullopt;
    }
}

CGFloat HistoryBottomNote::top(CGFloat contentHeight, CGFloat screenHeight, CGFloat navigationBarHeight,
                               CGFloat statusBarHeight) {
    CGFloat limit = screenHeight - navigationBarHeight - statusBarHeight - Height;
    return std::max(contentHeight, limit);
}

void HistoryBottomNote::place(UITableView& table, int historyType, bool listIsEmpty,
                              CGFloat navigationBarHeight) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat statusBar = UIApplication::sharedApplication()->statusBarFrame().size.height;
    CGFloat y = top(table.contentSize().height, screen.size.height, navigationBarHeight, statusBar);

    std::shared_ptr<UIView> note;
    for (const auto& subview : table.subviews())
        if (subview->tag() == Tag)
            note = subview;
    if (note) {
        WBFrame::setY(*note, y);
    } else {
        note = UIView::create(CGRectMake(0, y, screen.size.width, Height));
        note->setBackgroundColor(UIColor::clearColor());
        auto label = UILabel::create(CGRectMake(0, 20, note->frame().size.width, 20));
        label->setText(text(historyType).value_or(std::string()));
        label->setFont(UIFont::systemFontOfSize(12 * screenScaleFactor()));
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(UIColor::darkGrayColor());
        label->setTextAlignment(NSTextAlignmentCenter);
        note->addSubview(label);
        table.addSubview(note);
        note->setTag(Tag);
    }
    note->setHidden(listIsEmpty);
}
