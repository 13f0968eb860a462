/*
 * Frames the bar against the bottom edge, so a height of 44 in a 568-point view starts at y 524;
 * the flexible top margin and width hold it there when resized.
 */
#include "Account/BottomBar.h"

#include "Platform/UI/UIView.h"

std::shared_ptr<UIView> makeBottomBar(CGSize viewSize, CGFloat height) {
    auto bar = UIView::create(CGRectMake(0, viewSize.height - height, viewSize.width, height));
    bar->setBackgroundColor(UIColor(247 / 255.0, 247 / 255.0, 247 / 255.0));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    auto line = UIView::create(CGRectMake(0, 0, viewSize.width, 0.5));
    line->setBackgroundColor(UIColor(0.8, 0.8, 0.8));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar->addSubview(line);
    return bar;
}
