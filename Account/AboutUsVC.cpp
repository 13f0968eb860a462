/*
 * Registers the builder for the "AboutUsVC" interface in a namespace-scope object, so it is in
 * place from static initialisation on. When that interface is loaded, the builder lays out a
 * scrolled-free column of views, points the agreement button at the owning screen and hands over
 * the root view. The screen class itself then adds the title and answers the button by pushing the
 * agreement screen.
 */
#include "Account/AboutUsVC.h"

#include "Account/UserProtocolVC.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Util/AutoFontLabel.h"
#include "Util/ScreenScale.h"

namespace {

std::shared_ptr<UILabel> centredLabel(CGRect frame, const std::string& text, CGFloat size,
                                      const UIColor& colour) {
    // The font size is passed on as given, while callers have already multiplied the frame by the
    // screen scale. Zero lines means no line limit, which the two-line rights text below relies
    // on.
    auto label = AutoFontLabel::createWithCoder(frame, UIFont::systemFontOfSize(size));
    label->setText(text);
    label->setTextColor(colour);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setNumberOfLines(0);
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return label;
}

// The app's mark, name and version at the top, a short description in a white box,
// the agreement link, and the operator's line at the bottom.
UINibRegistration aboutUsLayout("AboutUsVC", [](UINibContext& context) {
    auto owner = context.ownerAs<AboutUsVC>();
    const CGFloat s = screenScaleFactor();
    // Positions are designed on a 320 by 568 screen and multiplied by s, but the top offset of 64
    // is not. With s = 1.25 the width is 400, the logo side 100, its left edge (400 - 100) / 2 =
    // 150 and its top 64 + 37.5 = 101.5.
    const CGFloat width = 320 * s, top = 64;
    const UIColor dark(0.2, 0.2, 0.2), grey(0.5, 0.5, 0.5);
    auto root = UIView::create(CGRectMake(0, 0, width, 568 * s));
    root->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));

    const CGFloat logoSide = 80 * s;
    auto logo = UIImageView::create(CGRectMake((width - logoSide) / 2, top + 30 * s, logoSide, logoSide));
    logo->setImage(UIImage::imageNamed("about_logo"));
    logo->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    root->addSubview(logo);

    root->addSubview(centredLabel(CGRectMake(0, top + 118 * s, width, 26 * s), "Korvane", 18, dark));
    auto version = centredLabel(CGRectMake(0, top + 146 * s, width, 20 * s),
                                "版本 " + Bundle::main().shortVersionString(), 13, grey);
    root->addSubview(version);
    context.outlet("versionL", version);

    auto box = UIView::create(CGRectMake(0, top + 186 * s, width, 150 * s));
    box->setBackgroundColor(UIColor::whiteColor());
    box->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    auto about = AutoFontLabel::createWithCoder(CGRectMake(16 * s, 10 * s, width - 32 * s, 130 * s),
                                                UIFont::systemFontOfSize(14));
    about->setText("Korvane 为购买和检测二手车的用户提供车辆历史查询：车辆在品牌授权4S店的维修保养记录、"
                   "保险出险与理赔记录，以及参考估价，并可预约专业人员上门检车。"
                   "维修记录查询从账户余额付款，查询结果一般在30分钟内返回。");
    about->setTextColor(dark);
    about->setNumberOfLines(0);
    about->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    box->addSubview(about);
    root->addSubview(box);

    auto link = UIButton::buttonWithType(UIButtonTypeCustom);
    link->setFrame(CGRectMake((width - 200 * s) / 2, top + 350 * s, 200 * s, 30 * s));
    link->setTitle("《用户使用协议》", UIControlStateNormal);
    link->setTitleColor(UIColor(0, 140 / 255.0, 221 / 255.0), UIControlStateNormal);
    link->titleLabel()->setFont(UIFont::systemFontOfSize(15 * s));
    link->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    // The tap goes to the screen that loads the interface, so the owner must be an AboutUsVC.
    link->addTarget(owner, &AboutUsVC::gotoProtocol, UIControlEventTouchUpInside);
    root->addSubview(link);
    context.outlet("protocolB", link);

    auto rights = centredLabel(CGRectMake(0, 568 * s - 50 * s, width, 36 * s),
                               "Korvane 版权所有\nCopyright © 2015 Korvane. All rights reserved.", 11, grey);
    // This replaces the mask set by centredLabel(), so the flexible width has to be named again.
    // The flexible top margin keeps the line at its distance from the bottom: at s = 1 it spans
    // 518 to 554 of 568, leaving 14 below on taller screens too.
    rights->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    root->addSubview(rights);

    context.addTopLevelObject(root);
});

} // namespace

void AboutUsVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("关于我们");
}

void AboutUsVC::gotoProtocol(const std::shared_ptr<UIButton>&) {
    // Outside a navigation controller the tap does nothing.
    if (auto navigation = navigationController())
        navigation->pushViewController(make<UserProtocolVC>(), true);
}
