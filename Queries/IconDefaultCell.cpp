/*
 * Builds the home entry cell in code and registers the builder as an interface under the name
 * "IconDefaultCell". When that interface is loaded, the builder makes the cell, adds an icon and
 * two labels to its content view, ties them to the outlets and hands the cell over as the
 * top-level object. Lengths scale with the screen factor.
 */
#include "Queries/IconDefaultCell.h"

#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/LayoutPins.h"
#include "Util/ScreenScale.h"

void IconDefaultCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
}

void IconDefaultCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
}

namespace {

// The icon at the left, centred in the row; the title above the subtitle beside it.
UINibRegistration iconDefaultCellLayout("IconDefaultCell", [](UINibContext& context) {
    using namespace LayoutPins;
    CGFloat s = screenScaleFactor();
    auto cell = UITableViewCell::makeCell<IconDefaultCell>(UITableViewCellStyleDefault, "IconDefaultCell");
    auto content = cell->contentView();

    auto icon = UIImageView::create();
    content->addSubview(icon);
    // The outlets are weak, so it is the content view that keeps the icon and labels alive.
    cell->iconV = context.outlet("iconV", icon);
    pin(content, icon, NSLayoutAttributeLeading, content, NSLayoutAttributeLeading, 16 * s);
    pin(content, icon, NSLayoutAttributeCenterY, content, NSLayoutAttributeCenterY, 0);
    size(icon, NSLayoutAttributeWidth, 44 * s);
    size(icon, NSLayoutAttributeHeight, 44 * s);

    auto title = label(17 * s, UIColor(0.2, 0.2, 0.2));
    content->addSubview(title);
    cell->titleL = context.outlet("titleL", title);
    // Text starts 74 * s from the left: 16 margin, 44 icon, 14 gap.
    pin(content, title, NSLayoutAttributeLeading, icon, NSLayoutAttributeTrailing, 14 * s);
    pin(content, title, NSLayoutAttributeTrailing, content, NSLayoutAttributeTrailing, -12 * s);
    // The title ends 1 * s above the centre line and the subtitle starts 3 * s below it, leaving a
    // 4 * s gap at whatever row height.
    pin(content, title, NSLayoutAttributeBottom, content, NSLayoutAttributeCenterY, -1 * s);

    auto subtitle = label(12 * s, UIColor::grayColor());
    // The longest subtitle shrinks a little rather than lose its end.
    subtitle->setAdjustsFontSizeToFitWidth(true);
    // The 12 * s text goes no lower than 9.6 * s.
    subtitle->setMinimumScaleFactor(0.8);
    content->addSubview(subtitle);
    cell->subTitleL = context.outlet("subTitleL", subtitle);
    pin(content, subtitle, NSLayoutAttributeLeading, icon, NSLayoutAttributeTrailing, 14 * s);
    pin(content, subtitle, NSLayoutAttributeTrailing, content, NSLayoutAttributeTrailing, -12 * s);
    pin(content, subtitle, NSLayoutAttributeTop, content, NSLayoutAttributeCenterY, 3 * s);

    context.addTopLevelObject(cell);
});

} // namespace
