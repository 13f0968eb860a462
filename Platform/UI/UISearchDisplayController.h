#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <memory>
#include <string>

class UISearchBar;
class UISearchDisplayController;
class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;
class UIView;
class UIViewController;

// What a search display controller tells its delegate, and the one question it asks.
// Held weakly.
class UISearchDisplayDelegate {
  public:
    virtual ~UISearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(UISearchDisplayController& /*controller*/) {}
    virtual void searchDisplayControllerDidBeginSearch(UISearchDisplayController& /*controller*/) {}
    virtual void searchDisplayControllerWillEndSearch(UISearchDisplayController& /*controller*/) {}
    virtual void searchDisplayControllerDidEndSearch(UISearchDisplayController& /*controller*/) {}
    virtual void didLoadSearchResultsTableView(UISearchDisplayController& /*controller*/,
                                               UITableView& /*tableView*/) {}
    virtual void willShowSearchResultsTableView(UISearchDisplayController& /*controller*/,
                                                UITableView& /*tableView*/) {}
    virtual void didShowSearchResultsTableView(UISearchDisplayController& /*controller*/,
                                               UITableView& /*tableView*/) {}
    virtual void willHideSearchResultsTableView(UISearchDisplayController& /*controller*/,
                                                UITableView& /*tableView*/) {}
    virtual void didHideSearchResultsTableView(UISearchDisplayController& /*controller*/,
                                               UITableView& /*tableView*/) {}
    // Whether the results table reloads for a new search text; yes by default.
    virtual bool shouldReloadTableForSearchString(UISearchDisplayController& /*controller*/,
                                                  const std::string& /*searchString*/) {
        return true;
    }
};

// UISearchDisplayController runs a search over a screen (its contents controller) with
// a search bar and a results table of its own.
//
// It becomes active when its bar starts editing (or setActive): the delegate hears
// will-begin, the bar shows its cancel button, a dimming view covers the contents, and
// the delegate hears did-begin. While active, each change of the bar's text asks
// shouldReloadTableForSearchString (the results table reloads on yes); a non-empty text
// shows the results table over the contents (will-show, did-show; the first time the
// table is made, did-load first), an empty one hides it again (will-hide, did-hide).
// The results table and the dimming view cover the contents below the bar when the bar
// lies in them, else the whole contents. The results table's top inset counts from the
// top of that area, as the phone's does: where a screen moves the table down within the
// area, the move takes up as much of the inset as it covers, so no blank band opens
// above the first result. The bar's cancel button, a tap on the dimming
// view or setActive(false) end the
// search: will-end, the results table hides, the dimming goes, the bar's text empties
// and it resigns, did-end. The results table's data source and delegate are the
// controller's results data source and delegate. Main thread only.
class UISearchDisplayController : public std::enable_shared_from_this<UISearchDisplayController> {
  public:
    // Made with the bar and the screen; the bar reports to it from then on.
    static std::shared_ptr<UISearchDisplayController>
    create(const std::shared_ptr<UISearchBar>& searchBar, const std::shared_ptr<UIViewController>& contents);
    ~UISearchDisplayController();

    std::shared_ptr<UISearchBar> searchBar() const { return m_searchBar; }
    std::shared_ptr<UIViewController> searchContentsController() const { return m_contents.lock(); }

    bool isActive() const { return m_active; }
    void setActive(bool active) { setActive(active, false); }
    void setActive(bool active, bool animated);

    // Made on first use, with the contents' size.
    std::shared_ptr<UITableView> searchResultsTableView();
    bool isShowingResults() const { return m_showingResults; }
    std::shared_ptr<UIView> dimmingView() const { return m_dimmingView; }

    std::shared_ptr<UISearchDisplayDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UISearchDisplayDelegate> delegate) { m_delegate = std::move(delegate); }
    void setSearchResultsDataSource(std::weak_ptr<UITableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<UITableViewDelegate> delegate);

  private:
    friend class UISearchBar;
    UISearchDisplayController() = default;
    void searchBarDidBeginEditing();
    void searchTextDidChange();
    void searchBarCancelled();
    void showResults();
    // The contents' area under the bar, when the bar lies in the contents (in a table's
    // header): the results and the dimming leave the bar free.
    CGRect areaBelowSearchBar() const;
    void hideResults();

    std::shared_ptr<UISearchBar> m_searchBar;
    std::weak_ptr<UIViewController> m_contents;
    std::weak_ptr<UISearchDisplayDelegate> m_delegate;
    std::weak_ptr<UITableViewDataSource> m_resultsDataSource;
    std::weak_ptr<UITableViewDelegate> m_resultsDelegate;
    std::shared_ptr<UITableView> m_resultsTable;
    std::shared_ptr<UIView> m_dimmingView;
    bool m_active = false;
    bool m_showingResults = false;
};
