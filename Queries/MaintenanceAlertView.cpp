/*
 * Lays out a modal notice, words it by the hour of the day and records whether the user wants to
 * see it again. The builder at the end creates the views and fills the outlets; awakeFromNib then
 * plays the entrance, and layoutSubviews picks the text and, outside working hours, the box
 * height. The check button only changes a flag in memory, which the confirmation reads when it
 * stores the choice.
 */
#include "Queries/MaintenanceAlertView.h"

#include "Api/User.h"
#include "Platform/Core/Date.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CAKeyframeAnimation.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATransform3D.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/LayoutPins.h"
#include "Util/NSDate+VXExtend.h"
#include "Util/ScreenScale.h"

// With no current user the answer is true, as there is nowhere a skip choice could have been
// stored.
bool MaintenanceAlertView::needShow() {
    auto user = User::currentUser();
    return !(user && user->doNotNeedShowMaintenanceAlertInfo);
}

// The hour is a whole number, so 16 covers everything up to 16:59, while 8 and 17 fall outside.
bool MaintenanceAlertView::isWorkingHour(int hour) {
    return hour >= 9 && hour <= 16;
}

int MaintenanceAlertView::currentHour() {
    return VXExtend::hour(Date::now());
}

void MaintenanceAlertView::awakeFromNib() {
    UIView::awakeFromNib();
    if (auto label = infoL.lock()) {
        // Same width as the label's width constraint: the 260 box less 16 on either side. The
        // label needs it to work out its wrapped height.
        label->setPreferredMaxLayoutWidth(228 * screenScaleFactor());
        label->setBackgroundColor(UIColor::clearColor());
    }
    if (auto box = wrapView.lock()) {
        // The box pops in from a little larger than its size.
        auto pop = CAKeyframeAnimation::animationWithKeyPath("transform");
        pop->values = {CATransform3DMakeScale(1.2, 1.2, 1), CATransform3DIdentity};
        // Short enough that the notice is usable almost at once; the animation touches only the
        // layer's transform, not the constraints.
        pop->duration = 0.1;
        pop->timingFunction = kCAMediaTimingFunctionEaseOut;
        box->layer().addAnimation(pop);
    }
}

void MaintenanceAlertView::layoutSubviews() {
    UIView::layoutSubviews();
    auto label = infoL.lock();
    // The hour is read again at each layout pass, so the wording follows the clock at that moment,
    // not at creation.
    if (isWorkingHour(currentHour())) {
        if (label)
            label->setText("工作时间，30分钟内返回结果");
        // Leaves the box at the height it already has, which is 160 times the scale as built.
        return;
    }
    if (label)
        label->setText("非工作时间，当天或次日早上9:00返回结果");
    if (auto height = alertHeightConstraint.lock()) {
        // These heights are in points and not multiplied by the scale: 180 at a factor of 1 or
        // less, 200 above it.
        CGFloat value = screenScaleFactor() > 1 ? 200 : 180;
        // Only a change lays the box out again, so this layout pass does not ask for another.
        if (height->constant() != value)
            height->setConstant(value);
    }
}

void MaintenanceAlertView::selectAction(const std::shared_ptr<UIButton>& sender) {
    if (!sender)
        return;
    // The button's selected state is the source and the flag copies it, so the tick on screen and
    // the value stored later agree.
    sender->setSelected(!sender->isSelected());
    isSeleted = sender->isSelected();
}

void MaintenanceAlertView::ok(const std::shared_ptr<UIButton>&) {
    // Keeps the notice alive to the end of this action, which removes it.
    auto self = this->self<MaintenanceAlertView>();
    // Works on a copy, so the callback may replace or clear clickAction while it runs.
    auto action = clickAction;
    if (action)
        action();
    // Only a ticked box writes anything; confirming without the tick leaves the stored preference
    // as it was. The callback has already run by now, so it still sees the old preference.
    if (isSeleted) {
        if (auto user = User::currentUser()) {
            user->doNotNeedShowMaintenanceAlertInfo = true;
            user->save();
        }
    }
    removeFromSuperview();
}

namespace {

// A dimmed cover with the notice box in its middle: a clock, the title, the
// working-hours line, a second line, the skip check button and the confirmation.
UINibRegistration maintenanceAlertViewLayout("MaintenanceAlertView", [](UINibContext& context) {
    using namespace LayoutPins;
    CGFloat s = screenScaleFactor();
    // The size is only a starting frame; the box is centred by constraints and stays in the middle
    // when the cover is resized.
    auto cover = UIView::make<MaintenanceAlertView>(CGRectMake(0, 0, 320, 568));
    cover->setBackgroundColor(UIColor(0, 0, 0, 0.5));

    auto box = UIView::create(CGRectMake(0, 0, 260 * s, 160));
    box->setBackgroundColor(UIColor::whiteColor());
    box->layer().setCornerRadius(8);
    box->setClipsToBounds(true);
    cover->addSubview(box);
    cover->wrapView = context.outlet("wrapView", box);
    pin(cover, box, NSLayoutAttributeCenterX, cover, NSLayoutAttributeCenterX, 0);
    pin(cover, box, NSLayoutAttributeCenterY, cover, NSLayoutAttributeCenterY, 0);
    size(box, NSLayoutAttributeWidth, 260 * s);
    // The box holds this constraint, so the weak outlet stays valid as long as the box keeps it.
    // layoutSubviews changes its constant later.
    cover->alertHeightConstraint = size(box, NSLayoutAttributeHeight, 160 * s);

    auto clock = UIImageView::createWithImage(UIImage::imageNamed("notice_clock"));
    clock->setFrame(CGRectMake(16 * s, 16 * s, 28 * s, 28 * s));
    box->addSubview(clock);
    auto title = label(17 * s, UIColor(0.2, 0.2, 0.2));
    title->setFont(UIFont::boldSystemFontOfSize(17 * s));
    title->setText("查询须知");
    // Starts 8 to the right of the clock (16 + 28 + 8 = 52) and shares its top and height, so the
    // two line up.
    title->setFrame(CGRectMake(52 * s, 16 * s, 190 * s, 28 * s));
    box->addSubview(title);

    auto info = label(15 * s, UIColor(0, 140 / 255.0, 221 / 255.0));
    info->setNumberOfLines(0);
    box->addSubview(info);
    cover->infoL = context.outlet("infoL", info);
    pin(box, info, NSLayoutAttributeLeading, box, NSLayoutAttributeLeading, 16 * s);
    // The clock ends at 44, which leaves a gap of 10 above this text. No height is pinned, so the
    // label grows with its lines.
    pin(box, info, NSLayoutAttributeTop, box, NSLayoutAttributeTop, 54 * s);
    size(info, NSLayoutAttributeWidth, 228 * s);

    auto more = label(13 * s, UIColor::grayColor());
    more->setNumberOfLines(0);
    more->setText("查询结果出来后将通过消息通知您，请留意。");
    box->addSubview(more);
    pin(box, more, NSLayoutAttributeLeading, box, NSLayoutAttributeLeading, 16 * s);
    // Hangs from the bottom of the text above, so it moves down when that text wraps onto another
    // line.
    pin(box, more, NSLayoutAttributeTop, info, NSLayoutAttributeBottom, 6 * s);
    size(more, NSLayoutAttributeWidth, 228 * s);

    auto check = UIButton::buttonWithType(UIButtonTypeCustom);
    check->setImage(UIImage::imageNamed("icon_check_off"), UIControlStateNormal);
    check->setImage(UIImage::imageNamed("icon_check_on"), UIControlStateSelected);
    check->setTitle(" 不再提示", UIControlStateNormal);
    check->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
    check->titleLabel()->setFont(UIFont::systemFontOfSize(13 * s));
    check->addTarget(cover, &MaintenanceAlertView::selectAction, UIControlEventTouchUpInside);
    box->addSubview(check);
    context.outlet("checkButton", check);
    pin(box, check, NSLayoutAttributeLeading, box, NSLayoutAttributeLeading, 12 * s);
    // Negative offsets from a bottom or trailing edge point into the box.
    pin(box, check, NSLayoutAttributeBottom, box, NSLayoutAttributeBottom, -10 * s);
    size(check, NSLayoutAttributeWidth, 100 * s);
    size(check, NSLayoutAttributeHeight, 30 * s);

    auto confirm = blueButton("我知道了", 15 * s, 4);
    confirm->addTarget(cover, &MaintenanceAlertView::ok, UIControlEventTouchUpInside);
    box->addSubview(confirm);
    context.outlet("okButton", confirm);
    pin(box, confirm, NSLayoutAttributeTrailing, box, NSLayoutAttributeTrailing, -12 * s);
    pin(box, confirm, NSLayoutAttributeBottom, box, NSLayoutAttributeBottom, -10 * s);
    // At scale 1 the button spans 152 to 248 of the 260 wide box, clear of the check button, which
    // ends at 112.
    size(confirm, NSLayoutAttributeWidth, 96 * s);
    size(confirm, NSLayoutAttributeHeight, 32 * s);

    context.addTopLevelObject(cover);
});

} // namespace
