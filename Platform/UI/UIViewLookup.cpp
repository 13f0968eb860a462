/*
 * Answers what is on screen by walking the windows and their view trees, and keeps no state of its
 * own. The text, outlet and overlay searches start from windowsFrontToBack, which lays the windows
 * out and reverses their drawing order; for the first two, collect then walks each tree parent
 * first and drops a whole branch at a view that is not shown. The screen queries start at the key
 * window's root screen instead and follow presented screens, navigation stacks or children.
 */
#include "Platform/UI/UIViewLookup.h"

#include "Platform/UI/CATextLayer.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITextEffectsWindow.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <algorithm>

namespace {

// Whether a class name names the class: screens private to a file have their
// namespace in front.
bool isClass(const std::string& name, const std::string& wanted) {
    // For the wanted name Foo, app::Foo matches but MyFoo does not; the length test asks for at
    // least one character before the colons.
    return name == wanted || (name.size() > wanted.size() + 2 && name.ends_with("::" + wanted));
}

void collect(const std::shared_ptr<UIView>& view, const std::function<bool(const UIView&)>& match,
             std::vector<std::shared_ptr<UIView>>& found) {
    // The whole branch ends here, because a subview's own alpha and hidden flag say nothing about
    // its ancestors.
    if (!UIViewLookup::isShown(*view))
        return;
    if (match(*view))
        found.push_back(view);
    for (auto& child : view->subviews())
        collect(child, match, found);
}

} // namespace

bool UIViewLookup::isShown(const UIView& view) {
    return !view.isHidden() && view.alpha() > 0.01;
}

std::vector<std::shared_ptr<UIWindow>> UIViewLookup::windowsFrontToBack() {
    auto application = UIApplication::sharedApplication();
    application->layoutWindows();
    auto windows = application->windows();
    // The application lists windows in drawing order, the frontmost last. Only this copy is turned
    // round.
    std::reverse(windows.begin(), windows.end());
    return windows;
}

std::vector<std::shared_ptr<UIView>>
UIViewLookup::findViews(const std::function<bool(const UIView&)>& match) {
    std::vector<std::shared_ptr<UIView>> found;
    for (auto& window : windowsFrontToBack())
        collect(window, match, found);
    return found;
}

std::vector<std::shared_ptr<UIView>>
UIViewLookup::findViews(const std::shared_ptr<UIView>& root,
                        const std::function<bool(const UIView&)>& match) {
    std::vector<std::shared_ptr<UIView>> found;
    // Ancestors of the root are not tested, so a root inside a hidden view still gives matches.
    collect(root, match, found);
    return found;
}

std::string UIViewLookup::textOf(const UIView& view) {
    if (auto label = dynamic_cast<const UILabel*>(&view))
        return label->text();
    if (auto button = dynamic_cast<const UIButton*>(&view)) {
        if (auto attributed = button->currentAttributedTitle())
            return attributed->string();
        return button->currentTitle().value_or("");
    }
    if (auto field = dynamic_cast<const UITextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto textView = dynamic_cast<const UITextView*>(&view))
        return textView->text();
    // Only the first text layer is returned; viewWithText compares the others itself.
    for (auto& layer : view.layer().sublayers())
        if (auto textLayer = dynamic_cast<const CATextLayer*>(layer.get()))
            return textLayer->string;
    return {};
}

std::shared_ptr<UIView> UIViewLookup::viewWithText(const std::string& text) {
    auto found = findViews([&](const UIView& view) {
        if (textOf(view) == text)
            return true;
        for (auto& layer : view.layer().sublayers())
            if (auto textLayer = dynamic_cast<const CATextLayer*>(layer.get());
                textLayer && textLayer->string == text)
                return true;
        return false;
    });
    // A button's own title label also matches; prefer the button.
    for (auto& view : found)
        if (dynamic_cast<UIButton*>(view.get()))
            return view;
    // Without a button the first match wins, which lies in the frontmost window that has one.
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> UIViewLookup::viewWithOutlet(const std::string& name) {
    auto found = findViews([&](const UIView& view) { return view.outletName() == name; });
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<UIView>> UIViewLookup::overlays() {
    std::vector<std::shared_ptr<UIView>> result;
    for (auto& window : windowsFrontToBack()) {
        if (std::dynamic_pointer_cast<UITextEffectsWindow>(window))
            continue;
        // Serves only to compare addresses. presentViewController adds each presented view
        // straight to the window, so without this list those screens would count as overlays; a
        // view not yet loaded adds null, which equals no subview.
        std::vector<const UIView*> screens;
        if (auto root = window->rootViewController()) {
            screens.push_back(root->viewIfLoaded().get());
            for (auto controller = root->presentedViewController(); controller;
                 controller = controller->presentedViewController())
                screens.push_back(controller->viewIfLoaded().get());
        }
        for (auto& view : window->subviews()) {
            if (!isShown(*view) || std::dynamic_pointer_cast<UIAlertBase>(view))
                continue;
            if (std::find(screens.begin(), screens.end(), view.get()) != screens.end())
                continue;
            result.push_back(view);
        }
    }
    return result;
}

CGPoint UIViewLookup::centreOnScreen(const UIView& view) {
    // The middle is taken in the view's own coordinates, so a scrolled origin counts: bounds at
    // (0, 100) sized 320 by 480 give (160, 340) to convert.
    CGRect b = view.bounds();
    CGPoint inWindow = view.convertPointToView(CGPointMake(b.midX(), b.midY()), nullptr);
    auto window = view.window();
    CGPoint origin = window ? window->frame().origin : CGPointZero;
    return CGPointMake(inWindow.x + origin.x, inWindow.y + origin.y);
}

std::shared_ptr<UIViewController> UIViewLookup::topScreen() {
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto screen = window ? window->rootViewController() : nullptr;
    while (screen) {
        // Presented screens are followed before navigation stacks, because they cover the whole
        // container. A navigation controller that presents another with Foo on top leads to the
        // second, then to Foo.
        if (auto presented = screen->presentedViewController()) {
            screen = presented;
        } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen);
                   navigation && navigation->topViewController()) {
            screen = navigation->topViewController();
        } else {
            break;
        }
    }
    return screen;
}

bool UIViewLookup::screenShows(const std::string& className) {
    auto screen = topScreen();
    // Visible means appeared, so this test fails while the top screen's transition still runs.
    if (screen && isClass(screen->className(), className) && screen->isVisible())
        return true;
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root)
        return false;
    // These children count by having their view in a window, not by appearance state. Checking
    // isViewLoaded first keeps view() from loading one.
    for (const auto& child : root->childViewControllers())
        if (isClass(child->className(), className) && child->isViewLoaded() && child->view()->window())
            return true;
    return false;
}
