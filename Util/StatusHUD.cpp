/*
 * Shows a status banner across the top of the main screen, in a window of its own at alert level.
 * The show variants fill the banner and end in show(), which slides it down from above the top
 * edge; dismiss() slides it back up and hides it. Only the static show schedules that removal
 * itself, so after the others the caller has to call hide or dismiss.
 */
#include "Util/StatusHUD.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"

#include <algorithm>

std::shared_ptr<StatusHUD> StatusHUD::create() {
    auto banner = make<StatusHUD>(CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width, 20));
    banner->setBackgroundColor(UIColor(0, 0, 0, 0.8));
    return banner;
}

std::shared_ptr<StatusHUD> StatusHUD::show(const std::string& text, float delay) {
    auto banner = create();
    banner->show(text);
    banner->hide(delay);
    return banner;
}

void StatusHUD::show(const std::string& text) {
    auto label = UILabel::create(CGRectInset(bounds(), 6, 2));
    label->setNumberOfLines(0);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setText(text);
    label->sizeToFit();
    addSubview(label);
    m_textLabel = label;
    CGRect frame = this->frame();
    // The 4 points restore the inset of 2 above and below: a 30-point label gives 34, a 15-point
    // one gives the minimum of 20. This must precede show(), which takes the current frame as the
    // resting place.
    setFrame(CGRectMake(0, 0, frame.size.width, std::max<CGFloat>(label->frame().size.height + 4, 20)));
    show();
}

void StatusHUD::show() {
    // The banner owns itself while it is up, because the animation and timer blocks hold only weak
    // references; dismiss() drops this reference once its slide ends.
    m_keepAlive = self<StatusHUD>();
    setHidden(false);
    setWindowLevel(UIWindowLevelAlert);
    makeKeyAndVisible();
    CGRect resting = frame();
    CGRect above = resting;
    above.origin.y = -resting.size.height;
    setFrame(above);
    std::weak_ptr<StatusHUD> weak = self<StatusHUD>();
    UIView::animateWithDuration(SlideDuration, [weak, resting] {
        if (auto banner = weak.lock())
            banner->setFrame(resting);
    });
}

// The delay counts from this call, so it includes the time of the slide down.
void StatusHUD::hide(float delay) {
    std::weak_ptr<StatusHUD> weak = self<StatusHUD>();
    RunLoop::main().postDelayed(delay, [weak] {
        if (auto banner = weak.lock())
            banner->dismiss();
    });
}

void StatusHUD::dismiss() {
    std::weak_ptr<StatusHUD> weak = self<StatusHUD>();
    UIView::animateWithDuration(
        SlideDuration,
        [weak] {
            if (auto banner = weak.lock()) {
                CGRect frame = banner->frame();
                frame.origin.y = -frame.size.height;
                banner->setFrame(frame);
            }
        },
        [weak](bool) {
            if (auto banner = weak.lock()) {
                banner->removeFromSuperview();
                banner->setHidden(true);
                // Last: this may free the banner.
                auto keep = std::move(banner->m_keepAlive);
            }
        });
}

void StatusHUD::showActivity(const std::string& text) {
    auto spinner = UIActivityIndicatorView::createWithStyle(UIActivityIndicatorViewStyleWhite);
    CGRect frame = spinner->frame();
    frame.origin = CGPointMake(6, (bounds().size.height - frame.size.height) / 2);
    spinner->setFrame(frame);
    spinner->setTransform(CGAffineTransformMakeScale(0.65, 0.65));
    spinner->startAnimating();
    addSubview(spinner);
    if (m_textLabel) {
        CGRect labelFrame = m_textLabel->frame();
        labelFrame.origin.x = frame.origin.x + frame.size.width + 3;
        m_textLabel->setFrame(labelFrame);
    }
    show(text);
}

void StatusHUD::showCustomView(const std::shared_ptr<UIView>& view) {
    addSubview(view);
    show();
}
