/*
 * Builds the inspection page and handles its two buttons. The layout is registered under a name by
 * a namespace-scope object, so it is known from program start, and its function creates the views
 * when the page is loaded. That function also connects the buttons to the controller: one opens a
 * telephone URL, the other presents a web page.
 */
#include "Queries/CheckCarVC.h"

#include "Account/WebVC.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScreen.h"
#include "Queries/LayoutPins.h"
#include "Util/ScreenScale.h"

void CheckCarVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("上门检车");
    // The page is white under its picture, not the grey of the app's lists.
    view()->setBackgroundColor(UIColor::whiteColor());
}

// The telprompt scheme asks the user before it dials, where tel may dial at once. The number is
// read from the settings on each call, so a changed number applies from the next tap.
std::string CheckCarVC::bookingURL() {
    return "telprompt://" + Settings::shared().inspectionBookingNumber();
}

void CheckCarVC::tel(const std::shared_ptr<UIButton>&) {
    UIApplication::sharedApplication()->openURL(bookingURL());
}

// A new WebVC is made for each tap and given no address here, so what it shows is its own default.
void CheckCarVC::openLink(const std::shared_ptr<UIButton>&) {
    presentViewController(OVBaseViewController::make<WebVC>(), true, [] {});
}

namespace {

// The picture, what the inspection covers, the booking button and the link.
UINibRegistration checkCarVCLayout("CheckCarVC", [](UINibContext& context) {
    using namespace LayoutPins;
    // The page is null when the layout is loaded for an owner of another class; the views are
    // still built and only the button targets are left out.
    auto page = context.ownerAs<CheckCarVC>();
    // All offsets and sizes below are multiplied by s, while the width comes from the screen.
    // Taking 32 * s from the width leaves a margin of 16 * s on both sides.
    CGFloat s = screenScaleFactor();
    CGRect bounds = UIScreen::mainScreen()->bounds();
    CGFloat width = bounds.size.width;
    auto root = UIView::create(bounds);
    root->setBackgroundColor(UIColor::whiteColor());

    auto banner = UIImageView::createWithImage(UIImage::imageNamed("check_car_banner"));
    // The vertical positions are fixed one after another: at s = 1 the banner ends at 180, the
    // heading runs from 196 to 222 and the body from 230 to 320. A taller block means moving those
    // below it.
    banner->setFrame(CGRectMake(0, 0, width, 180 * s));
    banner->setContentMode(UIViewContentModeScaleAspectFill);
    // Aspect fill enlarges the picture until it covers the frame, so without clipping the surplus
    // would show outside the banner.
    banner->setClipsToBounds(true);
    root->addSubview(banner);

    auto heading = label(18 * s, UIColor(0.2, 0.2, 0.2));
    heading->setFont(UIFont::boldSystemFontOfSize(18 * s));
    heading->setText("专业检测师上门检车");
    heading->setFrame(CGRectMake(16 * s, 196 * s, width - 32 * s, 26 * s));
    root->addSubview(heading);

    auto body = label(14 * s, UIColor::darkGrayColor());
    // Zero removes the line limit, so the text can wrap and its own line break takes effect.
    body->setNumberOfLines(0);
    body->setText("新车验车、二手车检测，检测师带设备上门，现场检查车身、漆面、发动机、底盘及电器，"
                  "当场出具检测报告。\n服务时间：每天 9:00-18:00");
    body->setFrame(CGRectMake(16 * s, 230 * s, width - 32 * s, 90 * s));
    root->addSubview(body);

    auto call = blueButton("电话预约检车", 17 * s, 5);
    call->setFrame(CGRectMake(16 * s, 350 * s, width - 32 * s, 44 * s));
    root->addSubview(call);
    context.outlet("telButton", call);

    auto link = UIButton::buttonWithType(UIButtonTypeCustom);
    link->setFrame(CGRectMake(16 * s, 404 * s, width - 32 * s, 36 * s));
    link->setTitle("了解更多服务详情", UIControlStateNormal);
    link->setTitleColor(UIColor(0, 140 / 255.0, 221 / 255.0), UIControlStateNormal);
    link->titleLabel()->setFont(UIFont::systemFontOfSize(15 * s));
    root->addSubview(link);
    context.outlet("linkButton", link);

    if (page) {
        call->addTarget(page, &CheckCarVC::tel, UIControlEventTouchUpInside);
        link->addTarget(page, &CheckCarVC::openLink, UIControlEventTouchUpInside);
    }
    context.addTopLevelObject(root);
});

} // namespace
