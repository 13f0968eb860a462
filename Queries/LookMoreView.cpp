/*
 * Builds the footer's subviews from the frame passed in and forwards a touch on the strip to the
 * callback.
 */
#include "Queries/LookMoreView.h"

#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Util/ScreenScale.h"

void LookMoreView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    const CGFloat s = screenScaleFactor();
    const CGFloat w = frame.size.width;
    const CGFloat band = 25 * s;
    setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));

    // The footer's own grey shows above the strip: at scale 1 a height of 70 gives a strip 45 high
    // starting at 25.
    view = UIView::create(CGRectMake(0, band, w, frame.size.height - band));
    view->setBackgroundColor(UIColor::whiteColor());
    addSubview(view);

    label = UILabel::create(view->bounds());
    label->setText("查看更早估价记录...");
    label->setTextColor(UIColor::darkGrayColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(17 * s));
    view->addSubview(label);

    button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(view->bounds());
    // The footer owns the button, so a strong capture in its handler would form a cycle and keep
    // both alive.
    std::weak_ptr<LookMoreView> weak = self<LookMoreView>();
    button->addTarget(
        std::weak_ptr<void>(weak),
        [weak](const std::shared_ptr<UIControl>&) {
            if (auto footer = weak.lock())
                footer->tapped();
        },
        UIControlEventTouchUpInside);
    // Added after the label, so it lies over the text and takes the touches.
    view->addSubview(button);

    const UIColor line(230 / 255.0, 230 / 255.0, 230 / 255.0);
    auto top = UIView::create(CGRectMake(0, 0, w, 1));
    top->setBackgroundColor(line);
    // Placed in the strip's coordinates, so y = 0 is just below the grey band.
    view->addSubview(top);
    auto bottom = UIView::create(CGRectMake(0, view->bounds().size.height - 1, w, 1));
    bottom->setBackgroundColor(line);
    view->addSubview(bottom);
}

void LookMoreView::tapped() {
    if (action)
        action();
}
