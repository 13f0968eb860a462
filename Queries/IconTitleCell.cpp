/*
 * Builds the menu row in code with fixed frames on a 320 by 44 design, scaled to the screen, and
 * registers the builder under the cell's reuse identifier. nib() looks the interface up by that
 * same constant, so the two names cannot drift apart.
 */
#include "Queries/IconTitleCell.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Util/AutoFontLabel.h"
#include "Util/ScreenScale.h"

namespace {

// The row: the icon at the left, centred in the row's height, the title after it, and
// the badge at the right end of the title's room, hidden until someone shows it.
UINibRegistration iconTitleCellLayout(IconTitleCell::ReuseIdentifier, [](UINibContext& context) {
    const CGFloat s = screenScaleFactor();
    const CGFloat width = 320 * s, height = 44 * s;
    auto cell =
        UITableViewCell::makeCell<IconTitleCell>(UITableViewCellStyleDefault, IconTitleCell::ReuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, width, height));
    auto content = cell->contentView();

    const CGFloat iconSide = 22 * s;
    // The top is (44 - 22) / 2 = 11 * s; the flexible top and bottom margins keep the icon centred
    // when the row's height changes.
    auto icon = UIImageView::create(CGRectMake(16 * s, (height - iconSide) / 2, iconSide, iconSide));
    icon->setContentMode(UIViewContentModeScaleAspectFit);
    icon->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    content->addSubview(icon);
    cell->iconV = context.outlet("iconV", icon);

    // The title spans 50 * s to 260 * s at the design width and grows with the row.
    auto title = AutoFontLabel::createWithCoder(CGRectMake(50 * s, 0, width - 110 * s, height),
                                                UIFont::systemFontOfSize(15));
    title->setTextColor(UIColor(0.2, 0.2, 0.2));
    title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    content->addSubview(title);
    cell->titleL = context.outlet("titleL", title);

    // The badge spans 245 * s to 275 * s, over the title's last 15 * s, so it is added after the
    // title to be drawn on top. Its flexible left margin keeps it 45 * s from the right edge.
    auto badge = UIImageView::create(CGRectMake(width - 75 * s, (height - 14 * s) / 2, 30 * s, 14 * s));
    badge->setImage(UIImage::imageNamed("icon_update_new"));
    badge->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin |
                               UIViewAutoresizingFlexibleBottomMargin);
    badge->setHidden(true);
    content->addSubview(badge);
    cell->updateIconView = context.outlet("updateIconView", badge);

    context.addTopLevelObject(cell);
});

} // namespace

std::shared_ptr<UINib> IconTitleCell::nib() {
    return UINib::nibWithNibName(ReuseIdentifier);
}
