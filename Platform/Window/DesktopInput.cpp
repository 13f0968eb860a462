/*
 * Turns desktop pointer and key input, given in screen points, into touches, scrolling and text
 * editing in the toolkit. The left button acts as one finger: a press picks a window and starts a
 * touch, and both are held in members until the release, so moves without a press do nothing. The
 * wheel works without a touch, searching outward from the view under the pointer. Keys go to the
 * shared keyboard or move the first responder, and going back is played as a tap through the same
 * press and release path.
 */
#include "Platform/Window/DesktopInput.h"

#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewLookup.h"
#include "Platform/UI/UIWindow.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Windows are not turned or scaled, so a screen point maps by their origin alone.
CGPoint toWindow(const UIWindow& window, CGPoint screenPoint) {
    // With a window at (20, 0), screen point (50, 80) becomes (30, 80).
    CGRect frame = window.frame();
    return CGPointMake(screenPoint.x - frame.origin.x, screenPoint.y - frame.origin.y);
}

bool isEditableInput(const UIView& view) {
    if (auto field = dynamic_cast<const UITextField*>(&view))
        return field->isEnabled() && field->isUserInteractionEnabled();
    if (auto textView = dynamic_cast<const UITextView*>(&view))
        return textView->isEditable() && textView->isUserInteractionEnabled();
    return false;
}

// Walks the tree depth first, so the order of subviews sets the Tab order. A view that is not
// shown hides its whole subtree from the search, and an input's own subviews are not searched.
void collectInputs(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<UIView>>& found) {
    if (!UIViewLookup::isShown(*view))
        return;
    if (isEditableInput(*view)) {
        found.push_back(view);
        return;
    }
    for (auto& child : view->subviews())
        collectInputs(child, found);
}

// The navigation controller a person sees on top: the key window's root, or the
// innermost navigation controller presented over it.
std::shared_ptr<UINavigationController> visibleNavigationController() {
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window)
        return nullptr;
    // Each navigation controller further along the presentation chain replaces the one found
    // before; with none in the chain the result is null.
    std::shared_ptr<UINavigationController> found;
    for (auto controller = window->rootViewController(); controller;
         controller = controller->presentedViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller))
            found = navigation;
    }
    return found;
}

} // namespace

std::shared_ptr<UIWindow> DesktopInput::windowAt(CGPoint point) {
    // A window whose hit test finds no view at the point lets the one behind it have the touch.
    for (auto& window : UIViewLookup::windowsFrontToBack())
        if (window->hitTest(toWindow(*window, point)))
            return window;
    return nullptr;
}

void DesktopInput::mouseDown(CGPoint point, int clickCount) {
    // There is only one finger, so a press that arrives while a touch is still held first ends
    // that touch, at the new point.
    if (m_touch)
        mouseUp(point);
    m_touchWindow = windowAt(point);
    if (!m_touchWindow)
        return;
    m_touch = m_touchWindow->beginTouch(toWindow(*m_touchWindow, point), std::max(1, clickCount));
}

void DesktopInput::mouseMoved(CGPoint point) {
    if (!m_touch)
        return;
    // NOTE: The window is held here: a move may hide it or drop the last reference.
    auto window = m_touchWindow;
    window->moveTouch(m_touch, toWindow(*window, point));
}

// Moves the touch to the release point before ending it, so the end happens where the pointer is.
// Both members are emptied first, so code run by the touch's end already sees no touch under way.
void DesktopInput::mouseUp(CGPoint point) {
    if (!m_touch)
        return;
    auto window = std::move(m_touchWindow);
    auto touch = std::move(m_touch);
    window->moveTouch(touch, toWindow(*window, point));
    window->endTouch(touch);
}

bool DesktopInput::tapAt(CGPoint point, int tapCount) {
    // Checked beforehand because mouseDown does not report whether it found a window.
    if (!windowAt(point))
        return false;
    mouseDown(point, tapCount);
    mouseUp(point);
    return true;
}

bool DesktopInput::wheel(CGPoint point, CGFloat notchesX, CGFloat notchesY) {
    auto window = windowAt(point);
    if (!window)
        return false;
    CGPoint inWindow = toWindow(*window, point);
    auto hit = window->hitTest(inWindow);
    // The innermost view that can use the wheel gets it; the others on the way up are passed over.
    for (auto view = hit; view; view = view->superview()) {
        // Each turn of the mouse wheel moves the picker wheel under it one row (away
        // from the user: up to the earlier value).
        if (auto picker = std::dynamic_pointer_cast<UIDatePicker>(view)) {
            auto component = picker->componentAtPoint(picker->convertPointFromView(inWindow, window));
            if (!component || notchesY == 0)
                return false;
            // The size of the turn does not count here: 1 or 3 notches both move one row.
            picker->spin(*component, notchesY > 0 ? -1 : 1);
            return true;
        }
        auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
        if (!scrollView || !scrollView->isScrollEnabled())
            continue;
        CGPoint lowest = scrollView->minimumContentOffset();
        CGPoint highest = scrollView->maximumContentOffset();
        // An axis counts only if it has room to scroll and the wheel turned along it. A list that
        // scrolls only sideways therefore leaves a vertical turn to a scroll view around it.
        bool canScrollY = highest.y > lowest.y && notchesY != 0;
        bool canScrollX = highest.x > lowest.x && notchesX != 0;
        if (!canScrollX && !canScrollY)
            continue;
        CGPoint offset = scrollView->contentOffset();
        CGPoint target = offset;
        // The y sign is reversed: from offset 100 one notch up gives 60, and from 20 it gives -20,
        // which is held at the lowest offset, say 0. Along x a positive notch adds to the offset.
        if (canScrollY)
            target.y = std::clamp(offset.y - notchesY * WheelStep, lowest.y, highest.y);
        if (canScrollX)
            target.x = std::clamp(offset.x + notchesX * WheelStep, lowest.x, highest.x);
        // A scroll view already at its end still stops the search, so the views around it stay
        // put.
        if (target == offset)
            return false;
        scrollView->setContentOffset(target);
        return true;
    }
    return false;
}

bool DesktopInput::text(const std::string& utf8) {
    return UIKeyboard::shared().typeText(utf8);
}

bool DesktopInput::key(Key key) {
    switch (key) {
    case Key::Backspace:
        return UIKeyboard::shared().deleteBackward();
    case Key::Return:
        return UIKeyboard::shared().pressReturn();
    case Key::Tab:
        return moveToNextTextInput();
    case Key::Escape:
        // The back button is tried only when there was no first responder, so leaving a screen
        // while typing takes two presses.
        return endEditing() || pressBackButton();
    }
    return false;
}

bool DesktopInput::endEditing() {
    auto responder = UIResponder::currentFirstResponder();
    if (!responder)
        return false;
    // Editing that will not end (its delegate refuses) keeps the screen too.
    responder->resignFirstResponder();
    return true;
}

bool DesktopInput::moveToNextTextInput() {
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto current = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder());
    // The window being edited in wins over the key window.
    if (current && current->window())
        window = current->window();
    if (!window)
        return false;
    window->layoutIfNeeded();
    std::vector<std::shared_ptr<UIView>> inputs;
    collectInputs(window, inputs);
    if (inputs.empty())
        return false;
    // With inputs A, B and C, Tab goes from B to C and from C round to A. With no current input,
    // or one not in the list, it starts at A.
    auto it = std::find(inputs.begin(), inputs.end(), current);
    auto next = it == inputs.end() || std::next(it) == inputs.end() ? inputs.front() : *std::next(it);
    // The current input is the only one, so there is nowhere to move.
    if (next == current)
        return false;
    return next->becomeFirstResponder();
}

bool DesktopInput::pressBackButton() {
    auto navigation = visibleNavigationController();
    // With fewer than two controllers on the stack there is nothing to go back to.
    if (!navigation || navigation->isNavigationBarHidden() || navigation->viewControllers().size() < 2)
        return false;
    // Pending layout runs first, since the tap below is aimed at the button's place on the screen.
    navigation->view()->layoutIfNeeded();
    auto back = navigation->navigationBar()->backButton();
    if (!back || !back->window())
        return false;
    for (auto view = std::static_pointer_cast<UIView>(back); view; view = view->superview())
        if (!UIViewLookup::isShown(*view))
            return false;
    return tapAt(UIViewLookup::centreOnScreen(*back));
}
