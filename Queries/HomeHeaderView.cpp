/*
 * Turns taps on the home screen's header band into calls of one block with an index, and builds
 * the band's views in code. A static object registers the layout under the name HomeHeaderView, by
 * which the view is then loaded. The layout fills the weak members, while the views themselves are
 * kept alive by the view tree. The owner has to set EnterNextView before taps have an effect, and
 * the autoresizing masks let it stretch the band without laying it out again.
 */
#include "Queries/HomeHeaderView.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/LayoutPins.h"
#include "Util/ScreenScale.h"

void HomeHeaderView::enter(int index) {
    // A copy, so a block that replaces itself still runs to its end.
    auto block = EnterNextView;
    // With no block set, a tap is dropped.
    if (block)
        block(index);
}

void HomeHeaderView::gotoBalanceView(const std::shared_ptr<UIButton>&) {
    enter(0);
}
void HomeHeaderView::gotoMessageView(const std::shared_ptr<UIButton>&) {
    enter(1);
}
void HomeHeaderView::gotoMyAccount(const std::shared_ptr<UIButton>&) {
    enter(2);
}

void HomeHeaderView::showMessageRedDot() {
    // The dot is held weakly, so on a header whose layout was not loaded this does nothing.
    if (auto dot = pointView.lock())
        dot->setHidden(false);
}

void HomeHeaderView::hideMessageRedDot() {
    if (auto dot = pointView.lock())
        dot->setHidden(true);
}

namespace {

// The band's picture fills it; the avatar and the account line sit in the middle and
// open the account menu, the balance line under them opens the balance, and the
// envelope at the top right, with the red dot on its corner, opens the notices.
UINibRegistration homeHeaderViewLayout("HomeHeaderView", [](UINibContext& context) {
    using namespace LayoutPins;
    // Sizes below are points of a 320 wide design times the screen's scale; the numbers in the
    // comments are for a scale of 1.
    CGFloat s = screenScaleFactor();
    CGFloat width = 320 * s, height = 250 * s;
    auto header = UIView::make<HomeHeaderView>(CGRectMake(0, 0, width, height));
    header->setAutoresizesSubviews(true);

    auto content = UIView::create(header->bounds());
    // The content follows the header in both directions; without this a taller header would leave
    // the picture and the lines at their old size and place.
    content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    content->setAutoresizesSubviews(true);
    header->addSubview(content);
    header->contentView = context.outlet("contentView", content);

    auto picture = UIImageView::createWithImage(UIImage::imageNamed("home_header_bg"));
    picture->setFrame(content->bounds());
    picture->setContentMode(UIViewContentModeScaleToFill);
    picture->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    content->addSubview(picture);
    header->hearerV = context.outlet("hearerV", picture);

    // The lines keep to the band's foot, so a stretched band grows above them.
    unsigned footed = UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleLeftMargin |
                      UIViewAutoresizingFlexibleRightMargin;
    auto avatar = UIImageView::createWithImage(UIImage::imageNamed("icon_avatar"));
    // Centred: (320 - 64) / 2 gives x 128.
    avatar->setFrame(CGRectMake((width - 64 * s) / 2, 62 * s, 64 * s, 64 * s));
    avatar->setAutoresizingMask(footed);
    content->addSubview(avatar);

    auto account = label(16 * s, UIColor::whiteColor());
    account->setTextAlignment(NSTextAlignmentCenter);
    account->setFrame(CGRectMake(0, 136 * s, width, 24 * s));
    // The line spans the full width with centred text, so it stays in the middle for a phone
    // number of any length.
    account->setAutoresizingMask(footed | UIViewAutoresizingFlexibleWidth);
    content->addSubview(account);
    header->accountL = context.outlet("accountL", account);

    auto wallet = UIImageView::createWithImage(UIImage::imageNamed("icon_home_wallet"));
    wallet->setFrame(CGRectMake(width / 2 - 74 * s, 176 * s, 20 * s, 20 * s));
    wallet->setAutoresizingMask(footed);
    content->addSubview(wallet);
    auto balance = label(18 * s, UIColor::whiteColor());
    balance->setFont(UIFont::boldSystemFontOfSize(18 * s));
    // The wallet covers x 86 to 106 and this line starts at 112, leaving a gap of 6; moving one
    // means moving the other.
    balance->setFrame(CGRectMake(width / 2 - 48 * s, 172 * s, 140 * s, 28 * s));
    balance->setAutoresizingMask(footed);
    content->addSubview(balance);
    header->balanceL = context.outlet("balanceL", balance);

    auto envelope = UIImageView::createWithImage(UIImage::imageNamed("icon_home_message"));
    envelope->setFrame(CGRectMake(width - 44 * s, 28 * s, 24 * s, 24 * s));
    // The flexible bottom margin keeps the envelope at the top: when the band grows by 50, it
    // stays at y 28 while the avatar moves from 62 to 112.
    envelope->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin |
                                  UIViewAutoresizingFlexibleBottomMargin);
    content->addSubview(envelope);
    auto dot = UIImageView::createWithImage(UIImage::imageNamed("icon_red_dot"));
    // The dot's centre is at (300, 30), close to the envelope's top right corner at (300, 28). It
    // needs the envelope's mask to stay there when the band is resized.
    dot->setFrame(CGRectMake(width - 25 * s, 25 * s, 10 * s, 10 * s));
    dot->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleBottomMargin);
    // Hidden until showMessageRedDot is called.
    dot->setHidden(true);
    content->addSubview(dot);
    header->pointView = context.outlet("pointView", dot);

    // Adds a button that draws nothing over the finished views. The buttons come after the
    // pictures and labels, so they lie on top and take the touch for the whole area.
    auto target = [&](const char* name, CGRect frame, unsigned mask,
                      void (HomeHeaderView::*action)(const std::shared_ptr<UIButton>&)) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(frame);
        button->setAutoresizingMask(mask);
        button->addTarget(header, action, UIControlEventTouchUpInside);
        content->addSubview(button);
        context.outlet(name, button);
    };
    // Covers y 56 to 164, which takes in the avatar and the account line; the balance target
    // starts at 166, so the two never overlap.
    target("accountButton", CGRectMake(width / 2 - 110 * s, 56 * s, 220 * s, 108 * s), footed,
           &HomeHeaderView::gotoMyAccount);
    target("balanceButton", CGRectMake(width / 2 - 110 * s, 166 * s, 220 * s, 40 * s), footed,
           &HomeHeaderView::gotoBalanceView);
    // Larger than the 24 point envelope on all sides, to be easier to hit, and wide enough to
    // include the dot.
    target("messageButton", CGRectMake(width - 56 * s, 18 * s, 48 * s, 44 * s),
           UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleBottomMargin,
           &HomeHeaderView::gotoMessageView);
    context.addTopLevelObject(header);
});

} // namespace
