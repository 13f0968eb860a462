#pragma once

#include "Platform/UI/UIWebView.h"
#include "Util/OVBaseViewController.h"

#include <memory>

class UIButton;

// WebVC is a modal browser page on the operator's home page (a build setting), with
// back, forward and done buttons. A load shows a loading overlay; a failed one says
// "加载失败" over the page until the next load or a tap on it, and the bars stay
// usable, so done still closes it. The back and forward buttons
// follow the page's history after every press and after every load that ends, so a
// followed link makes the back button usable at once. Main thread only.
class WebVC : public OVBaseViewController, public UIWebViewDelegate {
  public:
    std::weak_ptr<UIWebView> webView;
    std::weak_ptr<UIButton> backBtn;
    std::weak_ptr<UIButton> forwardBtn;

    void viewDidLoad() override;
    void done(const std::shared_ptr<UIButton>& sender);
    void goBack(const std::shared_ptr<UIButton>& sender);
    void goForward(const std::shared_ptr<UIButton>& sender);
    void reflashButtonState();

    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void didFailLoadWithError(UIWebView& webView, const Error& error) override;
};
