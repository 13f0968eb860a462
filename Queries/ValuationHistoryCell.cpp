/*
 * Builds the layout of a valuation record's row and fills it from a record. The registered builder
 * creates the views and stores outlets and constraints in the cell; setObject then writes the
 * texts, and layoutSubviews rescales the fixed sizes and applies the edit mode. The record is kept
 * after filling, because selection is read from it and toggled on it. Prices are formatted as
 * plain text first and given their two fonts afterwards.
 */
#include "Queries/ValuationHistoryCell.h"

#include "Api/RQValuationSearch.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/LayoutPins.h"
#include "Queries/QueryFormStyle.h"
#include "Queries/RecordCellLayout.h"
#include "Util/ScreenScale.h"

#include <cstdio>
#include <cstdlib>

namespace {

using LayoutPins::pin;
using LayoutPins::size;

// The row's interface file: a white card with the time in its header band, the icon
// with the model, city, mileage and month beside it, and a band of the four prices
// with their captions at the bottom.
UINibRegistration valuationHistoryCellLayout("ValuationHistoryCell", [](UINibContext& context) {
    auto cell =
        UITableViewCell::makeCell<ValuationHistoryCell>(UITableViewCellStyleDefault, "ValuationHistoryCell");
    // The 200 and 35 reappear in calulateHeightWithtObject and layoutSubviews, where they are
    // multiplied by the screen scale, so a change here has to be made there too.
    auto card = RecordCellLayout::makeCard(cell, context, 200, 10, 35);
    auto wrap = card.wrapView;
    auto header = card.header;
    auto time = LayoutPins::label(12, UIColor::grayColor());
    header->addSubview(time);
    pin(header, time, NSLayoutAttributeLeading, header, NSLayoutAttributeLeading, 23);
    pin(header, time, NSLayoutAttributeTrailing, header, NSLayoutAttributeTrailing, -15);
    pin(header, time, NSLayoutAttributeTop, header, NSLayoutAttributeTop, 0);
    pin(header, time, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom, 0);
    cell->createTimeL = context.outlet("createTimeL", time);

    auto icon = UIImageView::createWithImage(UIImage::imageNamed("valuationRecordIcon"));
    wrap->addSubview(icon);
    pin(wrap, icon, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, 23);
    pin(wrap, icon, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 8);
    // The two size constraints are kept in the cell because layoutSubviews later replaces the 82
    // with a scaled value.
    cell->iconWidthConstraint = size(icon, NSLayoutAttributeWidth, 82);
    cell->iconHeightConstraint = size(icon, NSLayoutAttributeHeight, 82);

    auto title = LayoutPins::label(14, UIColor::darkGrayColor());
    title->setFont(UIFont::boldSystemFontOfSize(14));
    title->setNumberOfLines(2);
    wrap->addSubview(title);
    pin(wrap, title, NSLayoutAttributeLeading, icon, NSLayoutAttributeTrailing, 10);
    pin(wrap, title, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -15);
    pin(wrap, title, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 6);
    size(title, NSLayoutAttributeHeight, 36);
    cell->titleL = context.outlet("titleL", title);

    // The city with the mileage, and the month under it: grey lines from the title's left
    // edge to the card's right margin.
    auto line = [&](const std::shared_ptr<UIView>& above, CGFloat gap) {
        auto result = LayoutPins::label(13, UIColor::grayColor());
        wrap->addSubview(result);
        pin(wrap, result, NSLayoutAttributeLeading, title, NSLayoutAttributeLeading, 0);
        pin(wrap, result, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -15);
        pin(wrap, result, NSLayoutAttributeTop, above, NSLayoutAttributeBottom, gap);
        size(result, NSLayoutAttributeHeight, 22);
        return result;
    };
    auto city = line(title, 2);
    cell->cityNameMileageL = context.outlet("cityNameMileageL", city);
    cell->regDateL = context.outlet("regDateL", line(city, 0));

    // The price band: four equal columns, price over caption.
    auto bottom = UIView::create();
    bottom->setBackgroundColor(UIColor(248 / 255.0, 248 / 255.0, 248 / 255.0));
    wrap->addSubview(bottom);
    pin(wrap, bottom, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, 8);
    pin(wrap, bottom, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, 0);
    pin(wrap, bottom, NSLayoutAttributeBottom, wrap, NSLayoutAttributeBottom, 0);
    cell->bottomHeightConstraint = size(bottom, NSLayoutAttributeHeight, 52);
    // The slot points at a member of the cell, so one loop can build each column and store its
    // price label in the right outlet. The array's order is the order on screen from left to
    // right.
    struct Column {
        const char* outlet;
        const char* caption;
        std::weak_ptr<UILabel>* slot;
    };
    Column columns[] = {{"dealerBuyPriceL", "车商收购价", &cell->dealerBuyPriceL},
                        {"goodPriceL", "个人交易价", &cell->goodPriceL},
                        {"dealerPriceL", "车商零售价", &cell->dealerPriceL},
                        {"priceL", "评估价", &cell->priceL}};
    // Each column starts where the one before it ends; the first has no predecessor and starts at
    // the band's edge.
    std::shared_ptr<UIView> previous;
    for (auto& column : columns) {
        auto box = UIView::create();
        bottom->addSubview(box);
        pin(bottom, box, NSLayoutAttributeTop, bottom, NSLayoutAttributeTop, 0);
        pin(bottom, box, NSLayoutAttributeBottom, bottom, NSLayoutAttributeBottom, 0);
        if (previous)
            pin(bottom, box, NSLayoutAttributeLeading, previous, NSLayoutAttributeTrailing, 0);
        else
            pin(bottom, box, NSLayoutAttributeLeading, bottom, NSLayoutAttributeLeading, 0);
        // The multiplier 0.25 matches the four entries of the array: a band 360 wide gives columns
        // of 90. Adding or removing a column means changing it.
        bottom->addConstraint(NSLayoutConstraint::constraintWithItem(
            box, NSLayoutAttributeWidth, NSLayoutRelationEqual, bottom, NSLayoutAttributeWidth, 0.25, 0));
        // A centred line across the column, `gap` under `above`.
        auto centred = [&](std::shared_ptr<UILabel> label, const std::shared_ptr<UIView>& above,
                           NSLayoutAttribute aboveEdge, CGFloat gap, CGFloat height) {
            label->setTextAlignment(NSTextAlignmentCenter);
            box->addSubview(label);
            pin(box, label, NSLayoutAttributeLeading, box, NSLayoutAttributeLeading, 0);
            pin(box, label, NSLayoutAttributeTrailing, box, NSLayoutAttributeTrailing, 0);
            pin(box, label, NSLayoutAttributeTop, above, aboveEdge, gap);
            size(label, NSLayoutAttributeHeight, height);
            return label;
        };
        auto price = LayoutPins::label(16, QueryFormStyle::accentColor());
        price->setFont(UIFont::boldSystemFontOfSize(16));
        *column.slot = context.outlet(column.outlet, centred(price, box, NSLayoutAttributeTop, 7, 22));
        auto caption = LayoutPins::label(11, UIColor::grayColor());
        caption->setText(column.caption);
        // The price takes 7 to 29 and the caption 29 to 45, leaving 7 points free below in the
        // band's 52.
        centred(caption, price, NSLayoutAttributeBottom, 0, 16);
        previous = box;
    }

    context.addTopLevelObject(cell);
});

// The price text in the label's font with its last character, the "万", in the
// system font of 13 points.
void setPrice(const std::weak_ptr<UILabel>& weak, const std::string& value) {
    auto label = weak.lock();
    if (!label)
        return;
    NSAttributedString price(value);
    // The length comes from the attributed string because the ranges count its characters, while
    // the std::string counts bytes. For "12.30万" it is 6: the label's font covers the first 5 and
    // the small font the last one.
    size_t length = price.length();
    // An empty text has no last character, and length - 1 would wrap around to a huge unsigned
    // value.
    if (length == 0)
        return;
    price.addFont(label->font(), NSMakeRange(0, length - 1));
    price.addFont(UIFont::systemFontOfSize(13), NSMakeRange(length - 1, 1));
    label->setAttributedText(price);
}

} // namespace

std::string ValuationHistoryCell::cityMileageText(const RQValuationSearch& record) {
    // A missing or non-numeric mileage parses as 0 and shows as 0.0, while "5.26" shows as 5.3.
    double mileage = std::strtod(record.mileage.str().value_or("").c_str(), nullptr);
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", mileage);
    return record.cityName.str().value_or("") + "      " + number + "万公里";
}

std::string ValuationHistoryCell::shortPriceText(float price) {
    char number[64];
    // Up to seven significant digits without trailing zeros: 8 gives "8万" and 12.5 gives "12.5万".
    // More digits would expose the float's rounding, such as 12.30000019 for 12.3.
    std::snprintf(number, sizeof number, "%.7g", static_cast<double>(price));
    return std::string(number) + "万";
}

std::string ValuationHistoryCell::twoDecimalPriceText(float price) {
    char number[64];
    // Two decimals are kept even when they are zero, so 12.5 gives "12.50万".
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(price));
    return std::string(number) + "万";
}

void ValuationHistoryCell::setObject(const std::shared_ptr<RQValuationSearch>& record) {
    // The record is shared rather than copied, so its selection flag outlasts this cell's use for
    // the row. It must not be null, as the lines below read it unchecked.
    object = record;
    auto set = [](const std::weak_ptr<UILabel>& weak, const std::string& value) {
        if (auto label = weak.lock())
            label->setText(value);
    };
    set(createTimeL, record->createTime.str().value_or(""));
    set(titleL, record->title.str().value_or(""));
    set(cityNameMileageL, cityMileageText(*record));
    set(regDateL, record->regDateDisplay());
    set(dealerBuyPriceL, shortPriceText(record->dealerBuyPrice));
    set(goodPriceL, twoDecimalPriceText(record->goodPrice));
    set(dealerPriceL, twoDecimalPriceText(record->dealerPrice));
    set(priceL, twoDecimalPriceText(record->price));
    // A cell may have shown another record before, so the button's state is taken afresh from this
    // one.
    if (auto button = selectBtn.lock())
        button->setSelected(record->isSelected);
    // This has to follow the plain texts above, because it reads each price back from its label
    // before restyling it.
    for (auto* weak : {&dealerBuyPriceL, &goodPriceL, &dealerPriceL, &priceL})
        if (auto label = weak->lock())
            setPrice(*weak, label->text());
}

// The height is the same for all records and the argument is ignored, so layoutSubviews can call
// this before a record has been set.
CGFloat ValuationHistoryCell::calulateHeightWithtObject(const std::shared_ptr<RQValuationSearch>&) {
    return 200 * screenScaleFactor();
}

void ValuationHistoryCell::selectAction(const std::shared_ptr<UIControl>&) {
    auto button = selectBtn.lock();
    // Without a record there is no flag to toggle, so a tap on a cell not yet filled does nothing.
    if (button && object)
        RecordCellLayout::toggleSelection(*button, object->isSelected);
}

void ValuationHistoryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    CGFloat s = screenScaleFactor();
    // The edit mode is applied only when both the button and the leading constraint exist. The
    // constraints further down are used unchecked, so they must be set before the first layout
    // pass.
    if (auto button = selectBtn.lock(); button && wrapLeadingConstraints)
        RecordCellLayout::applyEditMode(editorEnable, *button, *wrapLeadingConstraints, contentView(),
                                        calulateHeightWithtObject(object));
    // Each pass starts from the unscaled figure, so repeated layouts don't compound the scale. At
    // a scale of 1.2 the header becomes 42 and the icon 98.4.
    headerHeightConstraint->setConstant(35 * s);
    if (auto title = titleL.lock())
        title->setPreferredMaxLayoutWidth(title->frame().size.width);
    iconWidthConstraint->setConstant(82 * s);
    iconHeightConstraint->setConstant(82 * s);
}
