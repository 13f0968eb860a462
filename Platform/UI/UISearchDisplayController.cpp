/*
 * Runs a search as a small state machine with two flags: whether the search is active, and whether
 * the results table is on screen. The bar's events and setActive change the first; the bar's text
 * changes the second while the search is active. The results table and the dimming view are made
 * on demand, kept for later searches, and added to or removed from the contents' view. The
 * delegate is called around each change and may itself change things, so state is set before some
 * calls and read again after others.
 */
#include "Platform/UI/UISearchDisplayController.h"

#include "Platform/Core/Timer.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UIViewController.h"

#include <algorithm>

namespace {

// The results table. A screen gives its top inset counting from the top of the area the
// results cover (right under the bars, where the phone lays its results table), not from
// the table's own top: when the screen has also moved the table down within that area,
// the part of the inset the move already clears is not added again, so the first result
// starts where the screen meant it to and no blank band opens above it. An offset set in
// code within that absorbed part rests on the table's top edge.
class SearchResultsTableView final : public UITableView {
  public:
    // Where the area the results cover begins, in the table's superview.
    void setAreaTop(CGFloat top) {
        // The absorbed part depends on the area's top, so the inset is worked out again from the
        // one last asked for.
        m_areaTop = top;
        setContentInset(m_requestedInset);
    }

    void setContentInset(UIEdgeInsets insets) override {
        // Keeps the inset as asked, before the reduction, so that applying it again does not
        // subtract twice. With the area at 44, the table at 64 and a top inset of 64, the table
        // has moved 20, so 20 is absorbed and 44 is passed on. The absorbed part is never more
        // than the inset or less than zero.
        m_requestedInset = insets;
        CGFloat moved = std::max<CGFloat>(0, frame().minY() - m_areaTop);
        m_absorbed = std::min(moved, std::max<CGFloat>(0, insets.top));
        insets.top -= m_absorbed;
        UITableView::setContentInset(insets);
    }

    void setContentOffset(CGPoint offset) override {
        CGFloat top = minimumContentOffset().y;
        // With a minimum of -44 and 20 absorbed, an offset from -64 up to -44 becomes -44, while
        // -70 passes unchanged. A drag or its slowing down is left alone, so the table can still
        // be pulled past its edge.
        if (!m_dragging && !m_decelerating && offset.y < top && offset.y >= top - m_absorbed)
            offset.y = top;
        UITableView::setContentOffset(offset);
    }

  private:
    UIEdgeInsets m_requestedInset;
    CGFloat m_areaTop = 0;
    CGFloat m_absorbed = 0;
};

} // namespace

std::shared_ptr<UISearchDisplayController>
UISearchDisplayController::create(const std::shared_ptr<UISearchBar>& searchBar,
                                  const std::shared_ptr<UIViewController>& contents) {
    auto controller = std::shared_ptr<UISearchDisplayController>(new UISearchDisplayController());
    controller->m_searchBar = searchBar;
    controller->m_contents = contents;
    // The bar points back weakly while the controller holds the bar strongly, so the two do not
    // keep each other alive.
    if (searchBar)
        searchBar->m_displayController = controller;
    return controller;
}

UISearchDisplayController::~UISearchDisplayController() {
    // The contents' view holds these as subviews, so they would stay on screen after the
    // controller if not taken out here.
    if (m_resultsTable)
        m_resultsTable->removeFromSuperview();
    if (m_dimmingView)
        m_dimmingView->removeFromSuperview();
}

std::shared_ptr<UITableView> UISearchDisplayController::searchResultsTableView() {
    if (m_resultsTable)
        return m_resultsTable;
    CGRect area = areaBelowSearchBar();
    auto table = UIView::make<SearchResultsTableView>(area);
    table->initWithStyle(UITableViewStylePlain);
    table->setAreaTop(area.minY());
    // Stored before the delegate hears of it, so a delegate that asks for the results table gets
    // this one and does not cause a second to be made.
    m_resultsTable = table;
    m_resultsTable->setDataSource(m_resultsDataSource);
    m_resultsTable->setDelegate(m_resultsDelegate);
    if (auto delegate = m_delegate.lock())
        delegate->didLoadSearchResultsTableView(*this, *m_resultsTable);
    return m_resultsTable;
}

void UISearchDisplayController::setSearchResultsDataSource(std::weak_ptr<UITableViewDataSource> dataSource) {
    m_resultsDataSource = std::move(dataSource);
    if (m_resultsTable)
        m_resultsTable->setDataSource(m_resultsDataSource);
}

void UISearchDisplayController::setSearchResultsDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
    m_resultsDelegate = std::move(delegate);
    if (m_resultsTable)
        m_resultsTable->setDelegate(m_resultsDelegate);
}

void UISearchDisplayController::setActive(bool active, bool) {
    if (active == m_active)
        return;
    // NOTE: We keep ourselves: a delegate may let go of the controller as the search ends.
    auto self = shared_from_this();
    auto contents = m_contents.lock();
    if (active) {
        if (auto delegate = m_delegate.lock())
            delegate->searchDisplayControllerWillBeginSearch(*this);
        // Set before the bar starts editing below: that reports back through
        // searchBarDidBeginEditing, which would otherwise begin the search again.
        m_active = true;
        if (m_searchBar)
            m_searchBar->setShowsCancelButton(true, true);
        if (contents) {
            if (!m_dimmingView) {
                m_dimmingView = UIView::create();
                m_dimmingView->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
                auto tap = UITapGestureRecognizer::create();
                std::weak_ptr<UISearchDisplayController> weak = self;
                tap->addAction([weak](UIGestureRecognizer&) {
                    if (auto controller = weak.lock())
                        controller->setActive(false, true);
                });
                m_dimmingView->addGestureRecognizer(tap);
            }
            // Worked out for each search, as the bar may have moved since the view was made.
            m_dimmingView->setFrame(areaBelowSearchBar());
            contents->view()->addSubview(m_dimmingView);
        }
        if (m_searchBar && !m_searchBar->isEditing())
            m_searchBar->becomeFirstResponder();
        if (auto delegate = m_delegate.lock())
            delegate->searchDisplayControllerDidBeginSearch(*this);
        // A bar that already holds text shows its results at once, without waiting for a change.
        if (m_searchBar && !m_searchBar->text().empty())
            showResults();
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->searchDisplayControllerWillEndSearch(*this);
    // This also unhides the dimming view, so the next search starts with it visible.
    hideResults();
    if (m_dimmingView)
        m_dimmingView->removeFromSuperview();
    if (m_searchBar) {
        m_searchBar->setText("");
        m_searchBar->setShowsCancelButton(false, true);
        m_searchBar->resignFirstResponder();
    }
    m_active = false;
    if (auto delegate = m_delegate.lock())
        delegate->searchDisplayControllerDidEndSearch(*this);
}

CGRect UISearchDisplayController::areaBelowSearchBar() const {
    auto contents = m_contents.lock();
    if (!contents)
        return CGRectZero;
    auto view = contents->view();
    CGRect area = view->bounds();
    if (m_searchBar && m_searchBar->isDescendantOfView(view.get())) {
        CGRect bar = m_searchBar->convertRectToView(m_searchBar->bounds(), view);
        // In a 320 by 480 view with the bar ending at 64, the area starts at 64 and is 416 high. A
        // bar above the visible bounds leaves the whole area, and one below them leaves a height
        // of zero.
        CGFloat top = std::clamp(bar.maxY(), area.minY(), area.maxY());
        area = CGRectMake(area.origin.x, top, area.size.width, area.maxY() - top);
    }
    return area;
}

void UISearchDisplayController::searchBarDidBeginEditing() {
    if (!m_active)
        setActive(true, true);
}

void UISearchDisplayController::searchTextDidChange() {
    if (!m_active || !m_searchBar)
        return;
    auto self = shared_from_this();
    // A copy, because the delegate may change the bar's text while it answers. The delegate is
    // asked for an empty text too, though the table then hides without a reload.
    std::string text = m_searchBar->text();
    auto delegate = m_delegate.lock();
    bool reload = !delegate || delegate->shouldReloadTableForSearchString(*this, text);
    if (text.empty()) {
        hideResults();
        return;
    }
    if (reload)
        searchResultsTableView()->reloadData();
    showResults();
}

void UISearchDisplayController::searchBarCancelled() {
    setActive(false, true);
}

void UISearchDisplayController::showResults() {
    if (m_showingResults)
        return;
    auto contents = m_contents.lock();
    if (!contents)
        return;
    auto table = searchResultsTableView();
    if (auto delegate = m_delegate.lock())
        delegate->willShowSearchResultsTableView(*this, *table);
    m_showingResults = true;
    if (m_dimmingView)
        m_dimmingView->setHidden(true);
    contents->view()->addSubview(table);
    // The delegate may have moved the table in will-show, so the inset is fitted again to where
    // the table now lies.
    static_cast<SearchResultsTableView&>(*table).setAreaTop(areaBelowSearchBar().minY());
    table->layoutIfNeeded();
    if (auto delegate = m_delegate.lock())
        delegate->didShowSearchResultsTableView(*this, *table);
}

void UISearchDisplayController::hideResults() {
    if (!m_showingResults || !m_resultsTable)
        return;
    auto delegate = m_delegate.lock();
    if (delegate)
        delegate->willHideSearchResultsTableView(*this, *m_resultsTable);
    m_showingResults = false;
    m_resultsTable->removeFromSuperview();
    if (m_dimmingView)
        m_dimmingView->setHidden(false);
    // The delegate is looked up again, since it may have been replaced during will-hide.
    if (auto after = m_delegate.lock())
        after->didHideSearchResultsTableView(*this, *m_resultsTable);
}
