/*
 * Registers a layout built in code under the name "UserProtocolVC", then fills its web view with a
 * bundled HTML page once the view has loaded. The layout leaves the web view in the owner's weak
 * outlet, and viewDidLoad locks it there.
 */
#include "Account/UserProtocolVC.h"

#include "Platform/Core/Bundle.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIWebView.h"

#include <fstream>
#include <iterator>

namespace {

UINibRegistration userProtocolLayout("UserProtocolVC", [](UINibContext& context) {
    auto owner = context.ownerAs<UserProtocolVC>();
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));
    root->setBackgroundColor(UIColor::whiteColor());
    auto web = UIWebView::create(root->bounds());
    web->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    web->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(web);
    owner->webView = context.outlet("webView", web);
    context.addTopLevelObject(root);
});

} // namespace

void UserProtocolVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("用户使用协议");
    auto path = Bundle::main().pathForResource("userProtocol", "html");
    auto web = webView.lock();
    if (!path || !web)
        return;
    std::ifstream in(*path, std::ios::binary);
    std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing slash marks the base as a folder; without it a relative link would resolve
    // beside the resources.
    web->loadHTMLString(html, "file://" + Bundle::main().resourcePath().string() + "/");
}
