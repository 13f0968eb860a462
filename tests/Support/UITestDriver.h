#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/NSIndexPath.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIAlertBase;
class UICollectionView;
class UIDatePicker;
class UIImagePickerController;
class UIScrollView;
class UISearchBar;
class UITableView;
class UIWebView;
enum class UIDatePickerComponent : int;
class UINavigationController;
class UITextField;
class UITextView;
class UIView;
class UIViewController;
class UIWindow;

// UITestDriver drives the app's screens the way a person would, headless: it finds
// views by outlet name, tag, class or text, taps them through the window's hit testing
// (so a covered view does not get the tap), types into text fields key by key, presses
// return and alert buttons, reads the navigation stack, the presented screen, the shown
// alerts and the overlays, moves the manual clock and saves screenshots.
//
// Making a driver puts the run loop on a manual clock and (unless asked otherwise)
// installs the fixed-metric text measurer; every test starts and ends with a fresh run
// loop, application (no windows, keyboard or alerts) and screen, whatever it makes (see
// SharedState). Only visible views (not hidden, not fully transparent, in a shown window) are
// found.
class UITestDriver {
  public:
    struct Options {
        bool fixedMetrics = true;
    };
    UITestDriver();
    explicit UITestDriver(Options options);
    ~UITestDriver();
    UITestDriver(const UITestDriver&) = delete;
    UITestDriver& operator=(const UITestDriver&) = delete;

    // A key window of the screen's size showing the controller.
    std::shared_ptr<UIWindow> showRootViewController(const std::shared_ptr<UIViewController>& controller);
    std::shared_ptr<UIWindow> keyWindow() const;

    // Finding. Every search lays the windows out first and walks the visible windows
    // front to back, each tree depth-first.
    std::shared_ptr<UIView> viewWithOutlet(const std::string& name) const;
    std::shared_ptr<UIView> viewWithTag(int tag) const;
    // A label's text, a button's current title, a text field's text or placeholder, a
    // text view's text, a text layer's string (the view that holds it).
    std::shared_ptr<UIView> viewWithText(const std::string& text) const;
    std::vector<std::shared_ptr<UIView>> viewsWithClassName(const std::string& className) const;
    std::vector<std::shared_ptr<UIView>> findViews(const std::function<bool(const UIView&)>& match) const;
    template <class T> std::vector<std::shared_ptr<T>> viewsOfClass() const {
        std::vector<std::shared_ptr<T>> result;
        for (auto& view : findViews([](const UIView& v) { return dynamic_cast<const T*>(&v) != nullptr; }))
            result.push_back(std::dynamic_pointer_cast<T>(view));
        return result;
    }
    template <class T> std::shared_ptr<T> viewOfClass() const {
        auto all = viewsOfClass<T>();
        return all.empty() ? nullptr : all.front();
    }
    template <class T> std::shared_ptr<T> outlet(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(viewWithOutlet(name));
    }
    // The text a view shows, as viewWithText matches it.
    static std::string textOf(const UIView& view);

    // Touching. A tap lands at the view's centre (or a point in window coordinates) and
    // answers whether the touch reached that view (or a view inside it).
    bool tap(const std::shared_ptr<UIView>& view, int tapCount = 1);
    bool tapAt(CGPoint pointInWindow, const std::shared_ptr<UIWindow>& window = nullptr, int tapCount = 1);
    bool tapText(const std::string& text);
    bool tapOutlet(const std::string& name);
    // A double tap: two taps in a row.
    bool doubleTap(const std::shared_ptr<UIView>& view);
    // Touches down at `from`, moves to `to` in `steps` and lifts (window coordinates).
    void drag(CGPoint from, CGPoint to, int steps = 5, const std::shared_ptr<UIWindow>& window = nullptr);
    // The navigation bar's back button of the key window's navigation controller.
    bool tapBackButton();

    // Typing: makes the field the first responder (by tapping it) when it is not, then
    // types the text one character at a time.
    void typeText(const std::shared_ptr<UITextField>& field, const std::string& text);
    void typeText(const std::shared_ptr<UITextView>& view, const std::string& text);
    void clearText(const std::shared_ptr<UITextField>& field);
    // The return key for the current first responder.
    void pressReturn();

    // Alerts and action sheets, oldest first; pressing acts on the newest one and lets
    // its dismissal run. Answers false when there is no such button.
    std::vector<std::shared_ptr<UIAlertBase>> shownAlerts() const;
    std::shared_ptr<UIAlertBase> topAlert() const;
    bool pressAlertButton(int index);
    bool pressAlertButton(const std::string& title);

    // Screens.
    std::shared_ptr<UINavigationController> navigationController() const;
    std::vector<std::shared_ptr<UIViewController>> navigationStack() const;
    std::vector<std::string> navigationStackClassNames() const;
    // The screen on top: the innermost presented screen, or the top of the navigation
    // stack it shows (as the app's tour sees it).
    std::shared_ptr<UIViewController> topScreen() const;
    // The screen presented over the root screen (the innermost), or null.
    std::shared_ptr<UIViewController> presentedViewController() const;
    // Views added straight to a shown window other than its root screen's view and
    // presented screens' views: loading and message overlays, banners.
    std::vector<std::shared_ptr<UIView>> overlays() const;

    // Lists. Selecting scrolls the row or item into view and taps it; answers whether
    // the tap reached its cell.
    bool selectRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath);
    bool selectItem(const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath);
    // Swipes the row to the left; answers whether its delete button shows.
    bool swipeRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath);
    // Swipes the row and presses its delete button; answers whether there was one.
    bool swipeToDelete(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath);
    // Touches a title of the table's section index.
    bool tapSectionIndexTitle(const std::shared_ptr<UITableView>& table, const std::string& title);

    // Scrolling. A finger drags across the scroll view by `fingerMovement` (moving up
    // shows what lies below) and lifts while still moving; the view settles and its
    // deceleration ends.
    void scroll(const std::shared_ptr<UIScrollView>& scrollView, CGPoint fingerMovement);
    // Flicks a paging scroll view by whole pages: positive to the right (later pages).
    void swipePages(const std::shared_ptr<UIScrollView>& scrollView, int pages);
    // Pulls the list's pull-to-refresh header down (or its footer up) past its height
    // and lets go; answers whether it is refreshing then.
    bool pullToRefresh(const std::shared_ptr<UIScrollView>& scrollView);
    bool pullUpToLoadMore(const std::shared_ptr<UIScrollView>& scrollView);
    // Pinches with two fingers around the view's centre, spreading them to `scale`
    // times their distance, and lifts them.
    void zoom(const std::shared_ptr<UIScrollView>& scrollView, CGFloat scale);

    // Searching: taps the bar, types the text and presses the keyboard's search key.
    void search(const std::shared_ptr<UISearchBar>& searchBar, const std::string& text);
    bool tapSearchCancel(const std::shared_ptr<UISearchBar>& searchBar);

    // Pickers, photos and pages.
    // Drags one wheel of the date picker by `rows` (positive brings later values).
    void spinDatePicker(const std::shared_ptr<UIDatePicker>& picker, UIDatePickerComponent component,
                        int rows);
    // The image picker shown over the screen, if any.
    std::shared_ptr<UIImagePickerController> shownImagePicker() const;
    // Picks the library's photo at `index` (or, on the camera, presses the shutter);
    // answers whether there was a photo to pick.
    bool pickPhoto(size_t index = 0);
    bool cancelImagePicker();
    // Runs the loop until the web view's load has finished or failed; answers whether it
    // ended within the (real) time-out.
    bool waitForWebLoad(const std::shared_ptr<UIWebView>& webView, double timeout = 10);

    // Time.
    void advance(double seconds);
    // Runs what is ready on the run loop now, without moving the clock.
    void runPending();

    // Screenshots of the whole screen (every shown window), at the screen's scale.
    bool saveScreenshot(const std::filesystem::path& path, double scale = 0) const;
    // An outline of the view tree of every shown window, for failure messages.
    std::string describe() const;

  private:
    std::vector<std::shared_ptr<UIWindow>> windowsFrontToBack() const;
    std::shared_ptr<UIWindow> m_window;
};
