#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "Util/OVRunningRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIControl;

// OVBaseViewController is the base of every screen: it gives them one look (the blue
// navigation bar with white items and title, a light grey background, a back button
// without a title for the screen pushed next), one life cycle (the view resized to the
// screen on every appearance, editing ended when the screen goes), right-hand bar
// buttons whose press goes to rightAction, a footer for empty lists, the keyboard
// observation with an accessory view riding on the keyboard, and a list of running
// requests that are stopped when the screen is freed.
//
// Make screens with make<T>(), which runs the onInit hook once the screen exists.
// Freeing a screen lets go of requestObject without stopping it (a started request
// keeps itself alive to its end) and, for each request of reqQueue in order, first drops
// its delegate, then cancels it.
//
// Every screen can be a table's delegate: the rows of its tables then run from edge to
// edge (no separator inset, no layout margins). Main thread only.
class OVBaseViewController : public UIViewController, public UITableViewDelegate {
  public:
    static constexpr int KeyboardDoneButtonTag = 61937;
    static constexpr double PopDelay = 0.3;
    static constexpr double KeyboardAnimationDuration = 0.25;

    template <class T = OVBaseViewController> static std::shared_ptr<T> make() {
        auto screen = std::make_shared<T>();
        screen->onInit();
        return screen;
    }
    static std::shared_ptr<OVBaseViewController> create() { return make<OVBaseViewController>(); }
    ~OVBaseViewController() override;

    // A reused request; only let go of, never stopped, when the screen is freed.
    std::shared_ptr<OVRunningRequest> requestObject;
    int32_t currentPage = 0;
    std::shared_ptr<void> userData;
    // Requests stopped when the screen is freed.
    std::vector<std::shared_ptr<OVRunningRequest>> reqQueue;
    // Never set here; screens that animate their bar after the first appearance use it.
    bool isViewDidAppeared = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A footer for an empty list: as wide as the screen and 50 high, with the text
    // centred in grey, or "暂无数据" when there is none.
    std::shared_ptr<UIView> tableFooterView(const std::optional<std::string>& text);
    // A title button at the right of the navigation bar; its press goes to rightAction.
    void setupRightButtonWithTitle(const std::string& title);
    // An image button (the image of that name) at the right of the navigation bar.
    void setupRightButton(const std::string& imageName);
    // Screens override this to act on the right button.
    virtual void rightAction(const std::shared_ptr<UIControl>& sender);
    // An image back button at the left of the navigation bar that goes back.
    void setupBackButton();
    // The look of every navigation bar of the application.
    static void initStyle();
    // Keeps x, y and width and makes the view reach the bottom of the screen.
    void resizeViewToFitScreen();
    virtual void back();
    // Ends editing, then pops this screen 0.3 seconds later while it is still on top.
    void defaultPop();

    // Zero separator insets and layout margins for the table and the row about to show.
    void willDisplayCell(UITableView& tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const NSIndexPath& indexPath) override;

    // Keyboard observation: the accessory view rides on the keyboard.
    void addKeyboardObserver();
    void removeKeyboardObserver();
    virtual std::shared_ptr<UIView> keyboardAccessoryView() { return nullptr; }
    virtual CGRect keyboardAccessoryViewOrigFrame() { return CGRectZero; }
    virtual void keyboardDidShowComplete(CGRect /*keyboardFrame*/) {}
    virtual void keyboardDidHideComplete(CGRect /*keyboardFrame*/) {}
    virtual void _keyboardShow(const Notification& notification);
    virtual void _keyboardHide(const Notification& notification);

  protected:
    virtual void onInit() {}
    virtual void onViewDidLoad() {}
    // NOTE: runs from the destructor, when a subclass's part is already gone, so only
    // this empty version ever runs; subclasses clean up in their own destructors.
    void onDealloc() {}

  private:
    std::unique_ptr<NotificationCenter::Registration> m_keyboardShowObserver;
    std::unique_ptr<NotificationCenter::Registration> m_keyboardHideObserver;
};
