/*
 * Keeps a history list's source note as a subview of the table itself, in the table's content
 * coordinates. The position is worked out from the content size at the moment of the call, so
 * place has to run again once the rows have changed.
 */
#include "Queries/HistoryBottomNote.h"

#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Queries/HistoryKind.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+WBFrame.h"

#include <algorithm>

std::optional<std::string> HistoryBottomNote::text(int historyType) {
    const HistoryKind* kind = HistoryKind::forType(historyType);
    return kind ? std::optional<std::string>(kind->bottomNote) : std::nullopt;
}

CGFloat HistoryBottomNote::top(CGFloat contentHeight, CGFloat screenHeight, CGFloat navigationBarHeight,
                               CGFloat statusBarHeight) {
    // On a 667 point screen with bars of 44 and 20 the limit is 553: content 300 tall puts the
    // note at 553, content 900 tall puts it at 900, below the last row.
    CGFloat limit = screenHeight - navigationBarHeight - statusBarHeight - Height;
    return std::max(contentHeight, limit);
}

void HistoryBottomNote::place(UITableView& table, int historyType, bool listIsEmpty,
                              CGFloat navigationBarHeight) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat statusBar = UIApplication::sharedApplication()->statusBarFrame().size.height;
    CGFloat y = top(table.contentSize().height, screen.size.height, navigationBarHeight, statusBar);

    // The tag is the only link to an earlier note; without this search each call would add another
    // one.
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
        // The text is set only at creation, so a table keeps the note of the kind it was first
        // placed with.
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
