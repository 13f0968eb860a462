/*
 * Plays a user's part against the UI classes inside one process. Searches are passed to
 * UIViewLookup, touches are begun and ended on a UIWindow, and time moves only when a test
 * advances the main run loop. Typing and alert presses are built on tap, so they depend on the
 * same hit testing. A test makes the driver first, shows a controller, then finds and touches
 * views, and runs the loop for whatever was scheduled. Misuse such as a null view is reported as a
 * test failure, whereas a covered view merely gives false.
 */
#include "tests/Support/UITestDriver.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/FixedMetricTextMeasurer.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/CATextLayer.h"
#include "Platform/UI/UIAlertBase.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextEffectsWindow.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIViewLookup.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/UI/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Writes one line per view, parents before children, indented two spaces a level, for example:
// UILabel (0, 0, 100, 20) tag=3 "Hi". Hidden views are listed too and marked, which helps to
// explain why a search did not find them.
void describeView(const UIView& view, int depth, std::ostringstream& out) {
    CGRect f = view.frame();
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << view.className() << " (" << f.origin.x << ", "
        << f.origin.y << ", " << f.size.width << ", " << f.size.height << ")";
    if (view.isHidden())
        out << " hidden";
    if (view.tag() != 0)
        out << " tag=" << view.tag();
    if (!view.outletName().empty())
        out << " outlet=" << view.outletName();
    std::string text = UITestDriver::textOf(view);
    if (!text.empty())
        out << " \"" << text << "\"";
    out << "\n";
    for (auto& child : view.subviews())
        describeView(*child, depth + 1, out);
}

} // namespace

UITestDriver::UITestDriver() : UITestDriver(Options{}) {}

// Make the driver before the screens under test, so that their timers start on the manual clock
// and their text is measured with the chosen measurer.
UITestDriver::UITestDriver(Options options) {
    RunLoop::main().useManualClock();
    TextMeasurer::setShared(options.fixedMetrics ? std::make_shared<FixedMetricTextMeasurer>() : nullptr);
}

// Nothing is put back here; the reset around each test gives the next one a fresh run loop.
UITestDriver::~UITestDriver() = default;

std::shared_ptr<UIWindow>
UITestDriver::showRootViewController(const std::shared_ptr<UIViewController>& controller) {
    // The driver holds a reference to the latest window; showing another controller replaces that
    // reference.
    m_window = UIWindow::create(UIScreen::mainScreen()->bounds());
    m_window->setRootViewController(controller);
    m_window->makeKeyAndVisible();
    // Laying out now lets the caller read frames straight away, without running the loop.
    m_window->layoutIfNeeded();
    return m_window;
}

std::shared_ptr<UIWindow> UITestDriver::keyWindow() const {
    return UIApplication::sharedApplication()->keyWindow();
}

std::vector<std::shared_ptr<UIWindow>> UITestDriver::windowsFrontToBack() const {
    return UIViewLookup::windowsFrontToBack();
}

// Finding

std::vector<std::shared_ptr<UIView>>
UITestDriver::findViews(const std::function<bool(const UIView&)>& match) const {
    return UIViewLookup::findViews(match);
}

std::shared_ptr<UIView> UITestDriver::viewWithOutlet(const std::string& name) const {
    return UIViewLookup::viewWithOutlet(name);
}

// With several matches the first in search order wins, so the frontmost window comes first. Tag 0
// matches any view that was given no tag.
std::shared_ptr<UIView> UITestDriver::viewWithTag(int tag) const {
    auto found = findViews([&](const UIView& view) { return view.tag() == tag; });
    return found.empty() ? nullptr : found.front();
}

std::string UITestDriver::textOf(const UIView& view) {
    return UIViewLookup::textOf(view);
}

std::shared_ptr<UIView> UITestDriver::viewWithText(const std::string& text) const {
    return UIViewLookup::viewWithText(text);
}

std::vector<std::shared_ptr<UIView>> UITestDriver::viewsWithClassName(const std::string& className) const {
    return findViews([&](const UIView& view) { return view.className() == className; });
}

// Touching

bool UITestDriver::tapAt(CGPoint point, const std::shared_ptr<UIWindow>& window, int tapCount) {
    std::shared_ptr<UIWindow> target = window;
    // With no window given, the frontmost one whose hit test finds a view at the point is used,
    // and a window with nothing there is passed over.
    if (!target) {
        for (auto& candidate : windowsFrontToBack()) {
            if (candidate->hitTest(candidate->convertPointFromView(point, nullptr))) {
                target = candidate;
                break;
            }
        }
    }
    if (!target)
        return false;
    for (int tap = 1; tap <= tapCount; ++tap) {
        auto touch = target->beginTouch(point, tap);
        target->endTouch(touch);
    }
    // True means that a window received the taps; it does not tell which view they reached.
    return true;
}

// Sends real touches to whatever lies frontmost at the view's centre and answers whether that was
// the view. A covering view therefore does receive the tap, and the answer is then false without a
// test failure. A null view or one outside a shown window fails the test at once.
bool UITestDriver::tap(const std::shared_ptr<UIView>& view, int tapCount) {
    if (!view) {
        ADD_FAILURE() << "tap: no view\n" << describe();
        return false;
    }
    auto window = view->window();
    if (!window || window->isHidden()) {
        ADD_FAILURE() << "tap: the view " << view->className() << " is not in a shown window";
        return false;
    }
    // The centre goes from view to window to screen coordinates, since the window in front at that
    // spot may be another one. Bounds of 100 by 40 starting at zero give (50, 20) in the view.
    CGRect b = view->bounds();
    CGPoint centre = view->convertPointToView(CGPointMake(b.midX(), b.midY()), window);
    CGPoint onScreen = window->convertPointToView(centre, nullptr);
    std::shared_ptr<UIWindow> target;
    std::shared_ptr<UIView> hit;
    for (auto& candidate : windowsFrontToBack()) {
        hit = candidate->hitTest(candidate->convertPointFromView(onScreen, nullptr));
        if (hit) {
            target = candidate;
            break;
        }
    }
    if (!target)
        return false;
    // A hit on a descendant counts, such as a label inside the tapped button. This is settled
    // before the first touch, because the tap may remove the view or change what is on screen.
    bool reached = hit && (hit == view || hit->isDescendantOfView(view.get()));
    // The tap number goes along with each touch, so a double tap arrives as tap 1 followed by tap
    // 2.
    for (int tap = 1; tap <= tapCount; ++tap) {
        auto touch = target->beginTouch(target->convertPointFromView(onScreen, nullptr), tap);
        target->endTouch(touch);
    }
    return reached;
}

bool UITestDriver::tapText(const std::string& text) {
    auto view = viewWithText(text);
    if (!view) {
        ADD_FAILURE() << "tapText: nothing shows \"" << text << "\"\n" << describe();
        return false;
    }
    return tap(view);
}

bool UITestDriver::tapOutlet(const std::string& name) {
    auto view = viewWithOutlet(name);
    if (!view) {
        ADD_FAILURE() << "tapOutlet: no outlet " << name << "\n" << describe();
        return false;
    }
    return tap(view);
}

bool UITestDriver::doubleTap(const std::shared_ptr<UIView>& view) {
    return tap(view, 2);
}

void UITestDriver::drag(CGPoint from, CGPoint to, int steps, const std::shared_ptr<UIWindow>& window) {
    std::shared_ptr<UIWindow> target = window;
    if (!target)
        for (auto& candidate : windowsFrontToBack())
            if (candidate->hitTest(from)) {
                target = candidate;
                break;
            }
    if (!target)
        return;
    auto touch = target->beginTouch(from, 1);
    // At least one move is sent, even for zero or negative steps, and the last one lands exactly
    // on the end point. From x = 100 to 0 in 5 steps the moves go to 80, 60, 40, 20 and 0.
    for (int i = 1; i <= std::max(1, steps); ++i) {
        double f = static_cast<double>(i) / std::max(1, steps);
        target->moveTouch(touch, CGPointMake(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f));
    }
    target->endTouch(touch);
}

bool UITestDriver::tapBackButton() {
    auto navigation = navigationController();
    if (!navigation)
        return false;
    // A push may have left the bar waiting for layout; the back button needs its final frame
    // before its centre is tapped.
    navigation->view()->layoutIfNeeded();
    auto back = navigation->navigationBar()->backButton();
    return back && tap(back);
}

// Typing

void UITestDriver::typeText(const std::shared_ptr<UITextField>& field, const std::string& text) {
    if (!field) {
        ADD_FAILURE() << "typeText: no text field";
        return;
    }
    // The result of the tap is not used: what counts is whether editing began, which is checked
    // next. A field already being edited is not tapped again.
    if (!field->isFirstResponder())
        tap(field);
    if (!field->isFirstResponder()) {
        ADD_FAILURE() << "typeText: the text field did not start editing";
        return;
    }
    // Characters go in one by one, so the field handles each as a separate edit, as with a
    // keyboard. Text already there is kept; call clearText first to replace it.
    for (const auto& character : Utf16Text::characters(text))
        field->insertText(character);
}

void UITestDriver::typeText(const std::shared_ptr<UITextView>& view, const std::string& text) {
    if (!view) {
        ADD_FAILURE() << "typeText: no text view";
        return;
    }
    if (!view->isFirstResponder())
        tap(view);
    if (!view->isFirstResponder()) {
        ADD_FAILURE() << "typeText: the text view did not start editing";
        return;
    }
    for (const auto& character : Utf16Text::characters(text))
        view->insertText(character);
}

// A null field is ignored here, unlike in typeText, and the text is cleared whether or not the tap
// started editing.
void UITestDriver::clearText(const std::shared_ptr<UITextField>& field) {
    if (!field)
        return;
    if (!field->isFirstResponder())
        tap(field);
    field->clearText();
}

// A text field handles return as a key press of its own, while a text view takes it as a line
// break in its text.
void UITestDriver::pressReturn() {
    auto responder = UIResponder::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder))
        field->returnKeyPressed();
    else if (auto textView = std::dynamic_pointer_cast<UITextView>(responder))
        textView->insertText("\n");
    else
        ADD_FAILURE() << "pressReturn: no text input is being edited";
}

// Alerts

std::vector<std::shared_ptr<UIAlertBase>> UITestDriver::shownAlerts() const {
    std::vector<std::shared_ptr<UIAlertBase>> alerts;
    // Entries that are not a UIAlertBase are left out; the order stays, which is why topAlert
    // takes the last one.
    for (auto& view : UIApplication::sharedApplication()->shownAlerts())
        if (auto alert = std::dynamic_pointer_cast<UIAlertBase>(view))
            alerts.push_back(alert);
    return alerts;
}

std::shared_ptr<UIAlertBase> UITestDriver::topAlert() const {
    auto alerts = shownAlerts();
    return alerts.empty() ? nullptr : alerts.back();
}

// Valid indices run from 0 to numberOfButtons() - 1; anything else, or no alert, gives false and
// presses nothing.
bool UITestDriver::pressAlertButton(int index) {
    auto alert = topAlert();
    if (!alert || index < 0 || index >= alert->numberOfButtons())
        return false;
    // The buttons need their frames before they are searched for and tapped.
    alert->layoutIfNeeded();
    std::shared_ptr<UIView> button;
    auto found = UIViewLookup::findViews(alert, [&](const UIView& view) {
        return dynamic_cast<const UIButton*>(&view) && view.tag() == index;
    });
    // A button is matched by its tag, which equals its index. An alert without such a UIButton is
    // told of the press directly.
    if (!found.empty())
        tap(found.front());
    else
        alert->pressButtonAtIndex(index);
    // Runs what the press made ready, so that the caller sees its effects without advancing the
    // clock.
    runPending();
    return true;
}

bool UITestDriver::pressAlertButton(const std::string& title) {
    auto alert = topAlert();
    if (!alert)
        return false;
    int index = alert->indexOfButtonWithTitle(title);
    return index != UIAlertBase::NoButton && pressAlertButton(index);
}

// Screens

std::shared_ptr<UINavigationController> UITestDriver::navigationController() const {
    auto window = keyWindow();
    if (!window)
        return nullptr;
    auto root = window->rootViewController();
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(root))
        return navigation;
    // Walks from the root through the presented screens and stops at the first navigation
    // controller, so one nearer the root wins over one presented above it.
    for (auto controller = root; controller; controller = controller->presentedViewController())
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller))
            return navigation;
    return nullptr;
}

std::vector<std::shared_ptr<UIViewController>> UITestDriver::navigationStack() const {
    auto navigation = navigationController();
    return navigation ? navigation->viewControllers() : std::vector<std::shared_ptr<UIViewController>>{};
}

std::vector<std::string> UITestDriver::navigationStackClassNames() const {
    std::vector<std::string> names;
    for (auto& controller : navigationStack())
        names.push_back(controller->className());
    return names;
}

std::shared_ptr<UIViewController> UITestDriver::topScreen() const {
    return UIViewLookup::topScreen();
}

std::shared_ptr<UIViewController> UITestDriver::presentedViewController() const {
    auto window = keyWindow();
    if (!window || !window->rootViewController())
        return nullptr;
    std::shared_ptr<UIViewController> presented;
    // Keeps the last controller of the chain: if the root presents A and A presents B, the answer
    // is B. With nothing presented it stays null.
    for (auto controller = window->rootViewController()->presentedViewController(); controller;
         controller = controller->presentedViewController())
        presented = controller;
    return presented;
}

std::vector<std::shared_ptr<UIView>> UITestDriver::overlays() const {
    return UIViewLookup::overlays();
}

// Time

void UITestDriver::advance(double seconds) {
    RunLoop::main().advance(seconds);
}

void UITestDriver::runPending() {
    // Advancing by zero runs what is already due and leaves later timers waiting.
    RunLoop::main().advance(0);
}

// Pictures

bool UITestDriver::saveScreenshot(const std::filesystem::path& path, double scale) const {
    // Zero, the default, and negative values stand for the screen's own scale.
    if (scale <= 0)
        scale = UIScreen::mainScreen()->scale();
    return UIViewRenderer::writePNG(UIViewRenderer::renderScreen(scale), path);
}

std::string UITestDriver::describe() const {
    std::ostringstream out;
    for (auto& window : windowsFrontToBack())
        describeView(*window, 0, out);
    return out.str();
}
