/*
 * Joins a list, a letter strip and a floating letter into one view. The caller's delegate serves
 * the list directly as its delegate and data source, while this view stands between the strip and
 * that delegate: it passes the letters on and turns a touched letter into a scroll. Changes to the
 * data must go through reloadData here, which refreshes list and strip together and then measures
 * the space below the last section. The parts are held weakly, and the view tree owns them.
 */
#include "Queries/CustomIndexTable.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATransition.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Util/ScreenScale.h"

// The parts must exist by now, because a missing table or strip is skipped and not set up later.
void CustomIndexTable::setDelegate(std::weak_ptr<CustomIndexTableDelegate> delegate) {
    m_delegate = std::move(delegate);
    CGFloat s = screenScaleFactor();
    if (auto table = tableView.lock()) {
        // The locked pointer converts to each of the table's two interfaces, which a weak pointer
        // to the delegate is passed on from.
        table->setDelegate(std::weak_ptr<UITableViewDelegate>(m_delegate.lock()));
        table->setDataSource(std::weak_ptr<UITableViewDataSource>(m_delegate.lock()));
        // In a plain table an empty footer stops separator lines from being drawn for the blank
        // space under the last row.
        table->setTableFooterView(UIView::create());
        table->setRowHeight(50 * s);
        table->setSectionHeaderHeight(25 * s);
    }
    if (auto strip = indexView.lock())
        strip->setIndexViewDelegate(std::static_pointer_cast<CustomIndexDelegate>(self<CustomIndexTable>()));
}

void CustomIndexTable::reloadData() {
    if (auto table = tableView.lock())
        table->reloadData();
    // Setting the same delegate again makes the strip fetch and redraw its letters. The measuring
    // below comes last because it needs both the reloaded sections and the new letters.
    if (auto strip = indexView.lock())
        strip->setIndexViewDelegate(std::static_pointer_cast<CustomIndexDelegate>(self<CustomIndexTable>()));
    makeRoomBelowLastSection();
}

void CustomIndexTable::layoutSubviews() {
    UIView::layoutSubviews();
    // The room needed depends on the table's height, so it is worked out again whenever the view
    // is laid out.
    makeRoomBelowLastSection();
}

// Adds just enough bottom inset for the last section to scroll up to the top, so that its letter
// can bring it there like the others.
void CustomIndexTable::makeRoomBelowLastSection() {
    auto table = tableView.lock();
    auto strip = indexView.lock();
    if (!table || !strip)
        return;
    UIEdgeInsets inset = table->contentInset();
    // Room stays 0 without sections or letters, which also takes away an inset left from earlier
    // content.
    CGFloat room = 0;
    int sections = table->numberOfSections();
    if (sections > 0 && !strip->letters.empty()) {
        CGFloat visibleHeight = table->bounds().size.height - inset.top;
        CGFloat fromLastSection = table->contentSize().height - table->rectForSection(sections - 1).minY();
        // With 500 visible and 150 from the start of the last section to the end of the content,
        // room is 350. A last section taller than the visible part needs none.
        room = std::max<CGFloat>(0, visibleHeight - fromLastSection);
    }
    // This runs on every layout pass, so an unchanged inset is not set again.
    if (inset.bottom != room) {
        inset.bottom = room;
        table->setContentInset(inset);
    }
}

void CustomIndexTable::didSelectSectionAtIndex(CustomIndex&, int index, const std::string& title) {
    auto table = tableView.lock();
    // The strip can report index 0 when it has no letters, so the index is checked against the
    // table's sections. A rejected index leaves the floating letter as it was.
    if (!table || index < 0 || index >= table->numberOfSections())
        return;
    // Row 0 stands for the section, so each section needs at least one row. The jump is not
    // animated, which lets the list keep up with a moving finger.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, index), UITableViewScrollPositionTop,
                                  false);
    if (auto label = floatingLabel.lock())
        label->setText(title);
}

void CustomIndexTable::indexViewTouchesBegan(CustomIndex&) {
    if (auto view = floatingView.lock())
        view->setHidden(false);
}

void CustomIndexTable::indexViewTouchesEnd(CustomIndex&) {
    auto view = floatingView.lock();
    if (!view)
        return;
    auto fade = CATransition::animation();
    fade->type = kCATransitionFade;
    fade->duration = FloatingFadeDuration;
    // The transition is added before the view is hidden, so that the change shows as a fade and
    // not as a cut.
    view->layer().addAnimation(fade);
    view->setHidden(true);
}

std::vector<std::string> CustomIndexTable::indexViewTitle(CustomIndex&) {
    auto listener = m_delegate.lock();
    return listener ? listener->sectionIndexTitlesForCustomIndexTable(*this) : std::vector<std::string>{};
}

namespace {

// The list fills the view but for a margin at the right, down which the strip runs over
// the middle eight tenths of the height, clear of the rows' arrows; the floating letter
// sits in the middle.
UINibRegistration customIndexTableLayout("CustomIndexTable", [](UINibContext& context) {
    CGFloat s = screenScaleFactor();
    // This is only a starting size; the autoresizing masks below fit the parts to the frame the
    // view gets later. At s = 1 the table is 296 wide and the strip takes the remaining 24.
    CGRect frame = CGRectMake(0, 0, 320, 568);
    auto view = UIView::make<CustomIndexTable>(frame);
    view->setAutoresizesSubviews(true);
    view->setBackgroundColor(UIColor::whiteColor());

    CGFloat stripWidth = 24 * s;
    auto table = UITableView::create(CGRectMake(0, 0, frame.size.width - stripWidth, frame.size.height),
                                     UITableViewStylePlain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(table);
    view->tableView = context.outlet("tableView", table);

    auto strip = CustomIndex::create(CGRectMake(frame.size.width - stripWidth, frame.size.height * 0.1,
                                                stripWidth, frame.size.height * 0.8));
    // The flexible left margin holds the strip at the right edge with its width unchanged, while
    // the height and both vertical margins share any change in height.
    strip->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleHeight |
                               UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    strip->setBackgroundColor(UIColor::clearColor());
    view->addSubview(strip);
    view->indexView = context.outlet("indexView", strip);

    CGFloat side = 80 * s;
    auto floating =
        UIView::create(CGRectMake((frame.size.width - side) / 2, (frame.size.height - side) / 2, side, side));
    // Four flexible margins and a fixed size keep the square in the middle when the view is
    // resized.
    floating->setAutoresizingMask(
        UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
        UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    floating->setBackgroundColor(UIColor(0, 0, 0, 0.6));
    floating->layer().setCornerRadius(10 * s);
    // The square lies over the list, so it must not take the touches meant for the rows beneath
    // it.
    floating->setUserInteractionEnabled(false);
    // It stays hidden until a finger touches the strip.
    floating->setHidden(true);
    auto letter = UILabel::create(floating->bounds());
    letter->setFont(UIFont::boldSystemFontOfSize(40 * s));
    letter->setTextColor(UIColor::whiteColor());
    letter->setTextAlignment(NSTextAlignmentCenter);
    letter->setBackgroundColor(UIColor::clearColor());
    floating->addSubview(letter);
    view->addSubview(floating);
    view->floatingView = context.outlet("floatingView", floating);
    view->floatingLabel = context.outlet("floatingLabel", letter);
    context.addTopLevelObject(view);
});

} // namespace
