// The test driver's gestures for lists, scroll views, search, pickers, photos and web
// pages.
#include "tests/Support/UITestDriver.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIImagePickerController.h"
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewIndex.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWebView.h"
#include "Platform/UI/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A point of the view (window coordinates) whose touch reaches the view itself or a
// plain view inside it, not a control that would take the touch for itself.
std::optional<CGPoint> grabPoint(const std::shared_ptr<UIView>& view) {
    auto window = view->window();
    if (!window)
        return std::nullopt;
    CGRect b = view->bounds();
    // The centre is tried first, then points off it, so a view with a button in its middle can
    // still be grabbed beside it. In a 320 by 400 view at origin 0 the first try is (160, 200),
    // the next (80, 200).
    for (CGFloat fy : {0.5, 0.25, 0.75, 0.1, 0.9}) {
        for (CGFloat fx : {0.5, 0.25, 0.75, 0.1, 0.9}) {
            CGPoint local = CGPointMake(b.minX() + b.size.width * fx, b.minY() + b.size.height * fy);
            CGPoint inWindow = view->convertPointToView(local, window);
            auto hit = window->hitTest(inWindow);
            // A hit outside the view's subtree means that something else covers this point and
            // would get the drag instead.
            if (!hit || !(hit == view || hit->isDescendantOfView(view.get())))
                continue;
            bool control = false;
            // Walks from the hit view up to, but not including, the view itself. A label inside a
            // button is turned down because of its parent, while a view that is itself a control
            // can still be grabbed on its own surface.
            for (auto v = hit; v && v != view; v = v->superview())
                control = control || dynamic_cast<UIControl*>(v.get()) != nullptr;
            if (!control)
                return inWindow;
        }
    }
    return std::nullopt;
}

} // namespace

// The scroll comes first and without animation, so the row is already in place when its cell is
// looked up and tapped.
bool UITestDriver::selectRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    if (!table) {
        ADD_FAILURE() << "selectRow: no table";
        return false;
    }
    table->scrollToRowAtIndexPath(indexPath, UITableViewScrollPositionNone, false);
    auto cell = table->cellForRowAtIndexPath(indexPath);
    if (!cell) {
        ADD_FAILURE() << "selectRow: the table has no row " << indexPath << "\n" << describe();
        return false;
    }
    return tap(cell);
}

bool UITestDriver::selectItem(const std::shared_ptr<UICollectionView>& collectionView,
                              const NSIndexPath& indexPath) {
    if (!collectionView) {
        ADD_FAILURE() << "selectItem: no collection view";
        return false;
    }
    collectionView->scrollToItemAtIndexPath(indexPath, false);
    auto cell = collectionView->cellForItemAtIndexPath(indexPath);
    if (!cell) {
        ADD_FAILURE() << "selectItem: the collection view has no item " << indexPath << "\n" << describe();
        return false;
    }
    return tap(cell);
}

bool UITestDriver::swipeRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    if (!table || !table->window()) {
        ADD_FAILURE() << "swipeRow: no table on screen";
        return false;
    }
    table->scrollToRowAtIndexPath(indexPath, UITableViewScrollPositionNone, false);
    CGRect row = table->convertRectToView(table->rectForRowAtIndexPath(indexPath), table->window());
    if (row.isEmpty()) {
        ADD_FAILURE() << "swipeRow: the table has no row " << indexPath;
        return false;
    }
    // The finger starts 20 points inside the right edge and moves left. For a row 330 wide at x 0
    // a third is 110, so it goes from 310 to 200, unless twice SwipeDistance is more.
    CGFloat travel = std::max(UITableView::SwipeDistance * 2, row.size.width / 3);
    drag(CGPointMake(row.maxX() - 20, row.midY()), CGPointMake(row.maxX() - 20 - travel, row.midY()), 5,
         table->window());
    // Success is read from the table's own state, so a drag that leaves the row closed gives false
    // without recording a failure.
    return table->indexPathForDeleteConfirmation() == indexPath;
}

bool UITestDriver::swipeToDelete(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    if (!swipeRow(table, indexPath))
        return false;
    auto cell = table->cellForRowAtIndexPath(indexPath);
    return cell && cell->deleteConfirmationButton() && tap(cell->deleteConfirmationButton());
}

bool UITestDriver::tapSectionIndexTitle(const std::shared_ptr<UITableView>& table, const std::string& title) {
    auto index = table ? table->sectionIndexView() : nullptr;
    if (!index) {
        ADD_FAILURE() << "tapSectionIndexTitle: the table shows no section index";
        return false;
    }
    // The bands below are worked out from the index view's height, so the layout has to be up to
    // date.
    table->layoutIfNeeded();
    const auto& titles = index->titles();
    auto it = std::find(titles.begin(), titles.end(), title);
    if (it == titles.end()) {
        ADD_FAILURE() << "tapSectionIndexTitle: the index has no title \"" << title << "\"";
        return false;
    }
    CGRect b = index->bounds();
    CGFloat band = b.size.height / static_cast<CGFloat>(titles.size());
    // The titles share the height evenly and the tap goes to the middle of a band. With 5 titles
    // in a height of 100 the third is tapped at 20 * 2.5 = 50. If a title occurs twice, the first
    // one is used.
    CGPoint local = CGPointMake(b.midX(), band * (static_cast<CGFloat>(it - titles.begin()) + 0.5));
    return tapAt(index->convertPointToView(local, table->window()), table->window());
}

// fingerMovement is the path of the finger, not the change of offset: a negative y moves the
// finger up and so brings later content into view.
void UITestDriver::scroll(const std::shared_ptr<UIScrollView>& scrollView, CGPoint fingerMovement) {
    if (!scrollView) {
        ADD_FAILURE() << "scroll: no scroll view";
        return;
    }
    // Null also covers a scroll view that is in no window, so drag below has a window to work in.
    auto start = grabPoint(scrollView);
    if (!start) {
        ADD_FAILURE() << "scroll: no place of the scroll view can be grabbed\n" << describe();
        return;
    }
    drag(*start, CGPointMake(start->x + fingerMovement.x, start->y + fingerMovement.y), 5,
         scrollView->window());
    runPending();
}

void UITestDriver::swipePages(const std::shared_ptr<UIScrollView>& scrollView, int pages) {
    if (!scrollView)
        return;
    // Each swipe covers more than half a page but less than a whole one. On a view 320 wide, pages
    // = 2 makes two drags of -192; a negative count drags to the right and zero does nothing.
    CGFloat width = scrollView->bounds().size.width;
    for (int i = 0; i < std::abs(pages); ++i)
        scroll(scrollView, CGPointMake(pages > 0 ? -width * 0.6 : width * 0.6, 0));
}

bool UITestDriver::pullToRefresh(const std::shared_ptr<UIScrollView>& scrollView) {
    auto header = scrollView ? UIPullToRefreshControl::headerOf(*scrollView) : nullptr;
    if (!header) {
        ADD_FAILURE() << "pullToRefresh: the scroll view has no pull-to-refresh header";
        return false;
    }
    // Past the top edge the content follows the finger at half its speed.
    CGFloat toTop = scrollView->contentOffset().y - scrollView->minimumContentOffset().y;
    int before = header->refreshesBegun();
    // Beyond the top edge the distance is doubled to make up for the half speed. From an offset of
    // 120 over a minimum of 0 the finger goes 120 + 2 * (HeaderHeight + 10), which leaves the
    // content 10 points further than the header's height.
    scroll(scrollView, CGPointMake(0, toTop + 2 * (UIPullToRefreshControl::HeaderHeight + 10)));
    // A fast answer may have ended the refresh already: one began, or one still runs.
    return header->refreshesBegun() > before || header->isRefreshing();
}

bool UITestDriver::pullUpToLoadMore(const std::shared_ptr<UIScrollView>& scrollView) {
    auto footer = scrollView ? UIPullToRefreshControl::footerOf(*scrollView) : nullptr;
    if (!footer) {
        ADD_FAILURE() << "pullUpToLoadMore: the scroll view has no pull-to-refresh footer";
        return false;
    }
    // The mirror of pullToRefresh at the lower end. At offset 380 of 500 the finger covers the
    // remaining 120 points before the doubled pull, and the sum is negated because it moves up.
    CGFloat toEnd = scrollView->maximumContentOffset().y - scrollView->contentOffset().y;
    int before = footer->refreshesBegun();
    scroll(scrollView, CGPointMake(0, -(toEnd + 2 * (UIPullToRefreshControl::FooterHeight + 10))));
    return footer->refreshesBegun() > before || footer->isRefreshing();
}

void UITestDriver::zoom(const std::shared_ptr<UIScrollView>& scrollView, CGFloat scale) {
    auto window = scrollView ? scrollView->window() : nullptr;
    auto centre = scrollView ? grabPoint(scrollView) : std::nullopt;
    if (!window || !centre) {
        ADD_FAILURE() << "zoom: no scroll view on screen to pinch";
        return;
    }
    constexpr CGFloat spread = 40;
    auto first = window->beginTouch(CGPointMake(centre->x - spread, centre->y));
    auto second = window->beginTouch(CGPointMake(centre->x + spread, centre->y));
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // The gap between the fingers changes in equal steps to scale times its start. For scale
        // 2, half is 50, 60, 70 and 80. The product is formed before the division by steps, so i /
        // steps is not cut to an integer.
        CGFloat half = spread * (1 + (scale - 1) * i / steps);
        window->moveTouch(first, CGPointMake(centre->x - half, centre->y));
        window->moveTouch(second, CGPointMake(centre->x + half, centre->y));
    }
    window->endTouch(first);
    window->endTouch(second);
    runPending();
}

void UITestDriver::search(const std::shared_ptr<UISearchBar>& searchBar, const std::string& text) {
    if (!searchBar) {
        ADD_FAILURE() << "search: no search bar";
        return;
    }
    if (!searchBar->textField()->isFirstResponder())
        tap(searchBar->textField());
    typeText(searchBar->textField(), text);
    pressReturn();
}

bool UITestDriver::tapSearchCancel(const std::shared_ptr<UISearchBar>& searchBar) {
    if (!searchBar || !searchBar->showsCancelButton()) {
        ADD_FAILURE() << "tapSearchCancel: the search bar shows no cancel button";
        return false;
    }
    // Lays the bar out first so that the cancel button has its place when it is tapped.
    searchBar->layoutIfNeeded();
    return tap(searchBar->cancelButton());
}

void UITestDriver::spinDatePicker(const std::shared_ptr<UIDatePicker>& picker,
                                  UIDatePickerComponent component, int rows) {
    auto window = picker ? picker->window() : nullptr;
    if (!window) {
        ADD_FAILURE() << "spinDatePicker: no date picker on screen";
        return;
    }
    CGRect wheel = picker->frameOfComponent(component);
    CGPoint from = picker->convertPointToView(CGPointMake(wheel.midX(), wheel.midY()), window);
    // Dragging up by a positive count brings later rows to the middle; a negative count turns the
    // wheel back. With rows = 3 the finger moves 3 * RowHeight up from the wheel's centre.
    drag(from, CGPointMake(from.x, from.y - rows * UIDatePicker::RowHeight), 5, window);
}

// Null when nothing is presented and also when the presented controller is of another kind.
std::shared_ptr<UIImagePickerController> UITestDriver::shownImagePicker() const {
    return std::dynamic_pointer_cast<UIImagePickerController>(presentedViewController());
}

bool UITestDriver::pickPhoto(size_t index) {
    auto picker = shownImagePicker();
    if (!picker) {
        ADD_FAILURE() << "pickPhoto: no image picker is shown";
        return false;
    }
    // When the picker has a shutter button it is pressed instead, and index plays no part.
    if (auto shutter = picker->shutterButton())
        return tap(shutter);
    auto grid = picker->photoLibraryView();
    // Checked before selectItem, so an index past the end is a quiet false and not a recorded
    // failure.
    if (!grid || index >= static_cast<size_t>(grid->numberOfItemsInSection(0)))
        return false;
    return selectItem(grid, NSIndexPath::indexPathForItem(static_cast<int>(index), 0));
}

bool UITestDriver::cancelImagePicker() {
    auto picker = shownImagePicker();
    if (!picker) {
        ADD_FAILURE() << "cancelImagePicker: no image picker is shown";
        return false;
    }
    auto root = picker->view();
    // Limiting the search to the picker's own view keeps a button with the same title elsewhere on
    // the screen from being tapped.
    auto found = findViews([&](const UIView& view) {
        return dynamic_cast<const UIButton*>(&view) && textOf(view) == UIImagePickerController::CancelTitle &&
               view.isDescendantOfView(root.get());
    });
    return !found.empty() && tap(found.front());
}

bool UITestDriver::waitForWebLoad(const std::shared_ptr<UIWebView>& webView, double timeout) {
    if (!webView)
        return false;
    // Call this after the load has started, since a web view that is not loading already meets the
    // condition. True means that loading has stopped, not that it succeeded.
    return RunLoop::main().runUntil([&] { return !webView->isLoading(); }, timeout);
}
