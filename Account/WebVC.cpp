/*
 * Builds the browser page's layout in code and keeps its buttons and overlays in step with the web
 * view. The layout wires the button presses to the controller and leaves the web view and the two
 * history buttons in weak outlets. viewDidLoad starts the first load, after which the web view's
 * delegate calls drive the overlays. Presses and finished or failed loads both end in
 * reflashButtonState, the one place that derives the buttons' state from the page's history.
 */
#include "Account/WebVC.h"

#include "Account/BottomBar.h"
#include "Platform/Core/Settings.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Util/HUDView.h"

namespace {

// Colour components run from 0 to 1, and the 255.0 keeps the division from being done in integers.
const UIColor BarBlue(0, 140 / 255.0, 221 / 255.0);

// The grey disabled colour shows on the back and forward buttons while there is no history to move
// through.
std::shared_ptr<UIButton> barButton(const std::string& title, CGRect frame, const UIColor& colour) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(colour, UIControlStateNormal);
    button->setTitleColor(UIColor(0.75, 0.75, 0.75), UIControlStateDisabled);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    return button;
}

// A blue bar with the done button at the top, the page under it, and a white tool
// bar with back and forward at the bottom.
UINibRegistration webLayout("WebVC", [](UINibContext& context) {
    auto owner = context.ownerAs<WebVC>();
    const CGFloat width = 320, height = 568, barHeight = 64, toolHeight = 44;
    auto root = UIView::create(CGRectMake(0, 0, width, height));
    root->setBackgroundColor(UIColor::whiteColor());

    auto bar = UIView::create(CGRectMake(0, 0, width, barHeight));
    bar->setBackgroundColor(BarBlue);
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // Leaves 70 points free on both sides, so at width 320 the title covers 70 to 250 and ends
    // before the done button, which starts at 254.
    auto title = UILabel::create(CGRectMake(70, 20, width - 140, 44));
    title->setText("Korvane");
    title->setFont(UIFont::boldSystemFontOfSize(18));
    title->setTextColor(UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar->addSubview(title);
    auto done = barButton("完成", CGRectMake(width - 66, 20, 60, 44), UIColor::whiteColor());
    // A flexible left margin keeps the button 6 points from the right edge when the bar grows
    // wider.
    done->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    done->addTarget(owner, &WebVC::done, UIControlEventTouchUpInside);
    bar->addSubview(done);
    context.outlet("doneBtn", done);
    root->addSubview(bar);

    // Takes what the two bars leave: 568 - 64 - 44 = 460 points, from 64 down to 524. Both
    // flexible sizes let the page absorb any change of screen size.
    auto web = UIWebView::create(CGRectMake(0, barHeight, width, height - barHeight - toolHeight));
    web->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(web);
    owner->webView = context.outlet("webView", web);

    auto tools = makeBottomBar(CGSizeMake(width, height), toolHeight);
    auto back = barButton("‹ 后退", CGRectMake(10, 0, 80, toolHeight), BarBlue);
    // Nothing has been visited yet, so both history buttons start disabled until
    // reflashButtonState finds somewhere to go.
    back->setEnabled(false);
    back->addTarget(owner, &WebVC::goBack, UIControlEventTouchUpInside);
    tools->addSubview(back);
    owner->backBtn = context.outlet("backBtn", back);
    auto forward = barButton("前进 ›", CGRectMake(100, 0, 80, toolHeight), BarBlue);
    forward->setEnabled(false);
    forward->addTarget(owner, &WebVC::goForward, UIControlEventTouchUpInside);
    tools->addSubview(forward);
    owner->forwardBtn = context.outlet("forwardBtn", forward);
    root->addSubview(tools);

    context.addTopLevelObject(root);
});

} // namespace

void WebVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    if (auto web = webView.lock()) {
        // The delegate is set before the load starts, so that the first load's start and end are
        // reported too.
        web->setDelegate(sharedAs<WebVC>());
        web->loadRequest(URLRequest(Settings::shared().operatorHomePage()));
    }
}

void WebVC::done(const std::shared_ptr<UIButton>&) {
    dismissViewControllerAnimated(true, [] {});
}

// Asks the page again instead of relying on the button, whose state is refreshed only at certain
// moments and may lag behind the history.
void WebVC::goBack(const std::shared_ptr<UIButton>&) {
    if (auto web = webView.lock(); web && web->canGoBack())
        web->goBack();
    reflashButtonState();
}

void WebVC::goForward(const std::shared_ptr<UIButton>&) {
    if (auto web = webView.lock(); web && web->canGoForward())
        web->goForward();
    reflashButtonState();
}

// Without a web view both buttons end up disabled.
void WebVC::reflashButtonState() {
    auto web = webView.lock();
    if (auto back = backBtn.lock())
        back->setEnabled(web && web->canGoBack());
    if (auto forward = forwardBtn.lock())
        forward->setEnabled(web && web->canGoForward());
}

void WebVC::webViewDidStartLoad(UIWebView&) {
    // Clears what an earlier load left, a failure message included, so that overlays do not pile
    // up when one load follows another.
    HUDView::dismissCurrent();
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在加载...", std::nullopt, true);
}

void WebVC::webViewDidFinishLoad(UIWebView&) {
    HUDView::dismissCurrent();
    reflashButtonState();
}

void WebVC::didFailLoadWithError(UIWebView& web, const Error&) {
    // The loading overlay goes first, so that it does not stay up together with the failure
    // message.
    HUDView::dismissCurrent();
    // Over the page only and until the next load or a tap, so the page never goes blank
    // and the bars stay usable.
    HUDView::showMessageToView(web.sharedAs<UIView>(), "加载失败", std::nullopt, true);
    reflashButtonState();
}
