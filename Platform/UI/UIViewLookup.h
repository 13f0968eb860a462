#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;
class UIViewController;
class UIWindow;

// UIViewLookup finds views on screen the way a person sees them: only shown views (not
// hidden, not fully transparent) in shown windows, front window first, each tree
// depth-first. The test driver, the desktop window's keys and the app's tour use it,
// and the tour and the driver find the top screen and where to tap a view through it.
// Every search lays the windows out first. Main thread only.
class UIViewLookup {
  public:
    static bool isShown(const UIView& view);
    static std::vector<std::shared_ptr<UIWindow>> windowsFrontToBack();
    static std::vector<std::shared_ptr<UIView>> findViews(const std::function<bool(const UIView&)>& match);
    // Within one view's tree (the view itself included), without laying it out.
    static std::vector<std::shared_ptr<UIView>> findViews(const std::shared_ptr<UIView>& root,
                                                          const std::function<bool(const UIView&)>& match);
    // A label's text, a button's current title, a text field's text or placeholder, a
    // text view's text, a text layer's string (the view that holds it).
    static std::string textOf(const UIView& view);
    // The first view showing the text; a button before its own title label.
    static std::shared_ptr<UIView> viewWithText(const std::string& text);
    static std::shared_ptr<UIView> viewWithOutlet(const std::string& name);
    // Views added straight to a shown window other than its root screen's view and
    // presented screens' views: loading and message overlays, banners. Alerts and the
    // keyboard are not overlays.
    static std::vector<std::shared_ptr<UIView>> overlays();

    // Where a finger taps the view: its centre, in screen coordinates.
    static CGPoint centreOnScreen(const UIView& view);
    // The screen on top of the key window: the innermost presented screen, or the top
    // screen of the navigation stack it shows.
    static std::shared_ptr<UIViewController> topScreen();
    // Whether a screen of the class shows: the top screen once it has appeared, or a
    // screen shown over everything as a child of the window's root screen. A screen
    // private to a file matches with its namespace in front of the class name.
    static bool screenShows(const std::string& className);
};
