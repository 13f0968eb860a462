/*
 * Lays out the header of a collapsible section and turns its arrow on each tap. The layout block
 * creates the view, connects its outlets and covers it with a transparent button. A tap on that
 * button reports the section through the callback and then flips arrowDirection, which decides the
 * next turn.
 */
#include "Queries/insuranceDetailSectionHeaderView.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/QueryFormStyle.h"

#include <numbers>

namespace {

UINibRegistration headerLayout("insuranceDetailSectionHeaderView", [](UINibContext& context) {
    const CGFloat width = 320, height = 46;
    auto header = UIView::make<insuranceDetailSectionHeaderView>(CGRectMake(0, 0, width, height));
    header->setBackgroundColor(UIColor::whiteColor());
    header->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);

    auto bar = UIView::create(CGRectMake(12, 14, 4, height - 28));
    // With both margins flexible the bar keeps its height of 18 and stays vertically centred if
    // the header's height changes.
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    header->addSubview(bar);
    header->lineBlueView = context.outlet("lineBlueView", bar);

    auto title = UILabel::create(CGRectMake(26, 0, width - 70, height));
    title->setFont(UIFont::systemFontOfSize(15));
    title->setTextColor(UIColor::darkGrayColor());
    title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    header->addSubview(title);
    header->sectionTitleL = context.outlet("sectionTitleL", title);

    auto arrow = UIImageView::createWithImage(UIImage::imageNamed("insuranceSectionArrow"));
    arrow->setFrame(CGRectMake(width - 32, (height - 16) / 2, 16, 16));
    arrow->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin |
                               UIViewAutoresizingFlexibleBottomMargin);
    header->addSubview(arrow);
    header->arrow = context.outlet("arrow", arrow);

    auto line = UIView::create(CGRectMake(0, height - 0.5, width, 0.5));
    line->setBackgroundColor(UIColor(220 / 255.0, 220 / 255.0, 220 / 255.0));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    header->addSubview(line);

    // The whole header is the tap target.
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(header->bounds());
    button->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    button->addTarget(header, &insuranceDetailSectionHeaderView::sectionHeaderClicked,
                      UIControlEventTouchUpInside);
    // Added last, so the button lies above the title and the arrow and receives touches anywhere
    // on the header.
    header->addSubview(button);
    context.outlet("sectionHeaderButton", button);

    context.addTopLevelObject(header);
});

} // namespace

// The bar's colour is set here, once the outlet is connected, and not in the layout.
void insuranceDetailSectionHeaderView::awakeFromNib() {
    UIView::awakeFromNib();
    if (auto bar = lineBlueView.lock())
        bar->setBackgroundColor(QueryFormStyle::accentColor());
}

void insuranceDetailSectionHeaderView::sectionHeaderClicked(const std::shared_ptr<UIControl>&) {
    // The block may reload the table; the header stays alive to turn its own arrow.
    auto keepAlive = self<insuranceDetailSectionHeaderView>();
    // The callback runs before the arrow turns, so it still finds the old arrowDirection: 0 when a
    // closed group is being opened. Without a callback the arrow turns all the same.
    if (SectionHeaderClicked)
        SectionHeaderClicked(tag());
    if (arrowDirection == 1)
        arrowRight();
    else
        arrowDown();
}

void insuranceDetailSectionHeaderView::arrowDown() {
    // The state changes before the image is looked up, so it stays right even when there is no
    // image to turn.
    arrowDirection = 1;
    auto image = arrow.lock();
    if (!image)
        return;
    // In UIKit's downward y axis a positive quarter turn is clockwise, which takes the arrow from
    // right to down. The captured pointer keeps the image alive during the animation.
    UIView::animateWithDuration(
        ArrowDuration, [image] { image->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2)); });
}

void insuranceDetailSectionHeaderView::arrowRight() {
    arrowDirection = 0;
    auto image = arrow.lock();
    if (!image)
        return;
    // The identity transform shows the image as drawn, pointing right.
    UIView::animateWithDuration(ArrowDuration, [image] { image->setTransform(CGAffineTransformIdentity); });
}
