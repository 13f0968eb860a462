/*
 * Builds the views of the query forms in code, on a grid of rows of equal height. A form starts
 * from its scroll view, places white blocks in it and fills each block by row index, counted from
 * 0, so that a row's top is RowHeight times its index. The functions keep no state of their own.
 * Those that take a block or a context also add or connect what they make, while the smaller
 * builders just return a view that the caller must add.
 */
#include "Queries/QueryFormStyle.h"

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITextField.h"
#include "Queries/MaintenanceListVC.h"

namespace QueryFormStyle {

UIColor accentColor() {
    return UIColor(0, 140 / 255.0, 221 / 255.0);
}

// The colours go on as two ranges that meet before the last character. For "Name*" the length is
// 5, so range (0, 4) turns grey and range (4, 1) turns red. The last character is coloured
// whatever it is; there is no check that it is a star.
void setLabelStarTextRed(UILabel& label) {
    NSAttributedString starred(label.text());
    size_t length = starred.length();
    // The length is unsigned, so for an empty text length - 1 would wrap round to a huge number
    // and give ranges outside the text.
    if (length == 0)
        return;
    starred.addForegroundColor(UIColor::darkGrayColor(), NSMakeRange(0, length - 1));
    starred.addForegroundColor(UIColor::redColor(), NSMakeRange(length - 1, 1));
    label.setAttributedText(starred);
}

// Each label is locked just for its own turn, and one that has already been released is skipped.
void setLabelsStarTextRed(std::initializer_list<std::weak_ptr<UILabel>> labels) {
    for (auto& weak : labels)
        if (auto label = weak.lock())
            setLabelStarTextRed(*label);
}

// The kind and the valuation are set before the push, so they are in place when the list comes on
// screen. Without a navigation controller nothing is pushed.
void pushHistory(UIViewController& from, int32_t kind, std::shared_ptr<RQValuationSearch> passObject) {
    auto history = OVBaseViewController::make<MaintenanceListVC>();
    history->historyType = kind;
    history->passObject = std::move(passObject);
    if (auto navigation = from.navigationController())
        navigation->pushViewController(history, true);
}

std::shared_ptr<UIScrollView> formScrollView(UINibContext& context, CGFloat width) {
    // The height 568 is a starting size. The scroll view's flexible width and height let it follow
    // the root when the root is resized.
    auto root = UIView::create(CGRectMake(0, 0, width, 568));
    auto scroll = UIScrollView::create(root->bounds());
    scroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scroll->setAlwaysBounceVertical(true);
    root->addSubview(scroll);
    context.outlet("scrollView", scroll);
    context.addTopLevelObject(root);
    return scroll;
}

std::shared_ptr<UIView> rowBlock(CGFloat y, CGFloat width, int rows) {
    auto block = UIView::create(CGRectMake(0, y, width, RowHeight * rows));
    block->setBackgroundColor(UIColor::whiteColor());
    block->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // Starting at 1 puts a line at the foot of each row that has another below it. Three rows give
    // lines at 49.5 and 99.5, and a single row gives none. A line begins at the left margin and
    // runs to the block's right edge.
    for (int row = 1; row < rows; ++row) {
        auto line = UIView::create(CGRectMake(Margin, RowHeight * row - 0.5, width - Margin, 0.5));
        line->setBackgroundColor(UIColor(220 / 255.0, 220 / 255.0, 220 / 255.0));
        line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        block->addSubview(line);
    }
    return block;
}

std::shared_ptr<UILabel> caption(int row, const std::string& text) {
    auto label = UILabel::create(CGRectMake(Margin, RowHeight * row, CaptionWidth, RowHeight));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::darkGrayColor());
    return label;
}

std::shared_ptr<UITextField> field(int row, CGFloat blockWidth, const std::string& placeholder) {
    // The field begins where the caption ends, at 15 + 90 = 105. In a block 320 wide it is 320 -
    // 105 - 15 = 200 wide and ends at 305, and the flexible width keeps that right margin when the
    // block stretches.
    CGFloat x = Margin + CaptionWidth;
    auto field = UITextField::create(CGRectMake(x, RowHeight * row, blockWidth - x - Margin, RowHeight));
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(15));
    field->setTextColor(UIColor::darkGrayColor());
    field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return field;
}

std::shared_ptr<UIImageView> rowArrow(int row, CGFloat blockWidth) {
    auto arrow = UIImageView::createWithImage(UIImage::imageNamed("queryRowArrow"));
    // The 8 by 14 arrow is centred in the row, (50 - 14) / 2 = 18 below its top. In a block 320
    // wide it stands at 297 and ends at the margin, 305.
    arrow->setFrame(CGRectMake(blockWidth - Margin - 8, RowHeight * row + (RowHeight - 14) / 2, 8, 14));
    // A flexible left margin keeps the arrow at its distance from the right edge when the block
    // grows.
    arrow->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    return arrow;
}

std::shared_ptr<UIView> tapRow(int row, CGFloat blockWidth) {
    auto view = UIView::create(CGRectMake(0, RowHeight * row, blockWidth, RowHeight));
    view->setBackgroundColor(UIColor::clearColor());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return view;
}

FieldRow fieldRow(UIView& block, int row, CGFloat blockWidth, const std::string& captionText,
                  const std::string& placeholder, std::weak_ptr<UITextFieldDelegate> delegate) {
    FieldRow result{caption(row, captionText), field(row, blockWidth, placeholder)};
    // The delegate is handed over as a weak pointer, so the field's delegate link does not keep
    // the screen alive.
    result.field->setDelegate(std::move(delegate));
    block.addSubview(result.caption);
    block.addSubview(result.field);
    return result;
}

std::shared_ptr<UITableView> tableScreen(UINibContext& context,
                                         const std::shared_ptr<UITableViewDataSource>& source,
                                         const std::shared_ptr<UITableViewDelegate>& delegate,
                                         const std::string& outlet) {
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));
    auto table = UITableView::create(root->bounds());
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The table and its outlet are set up before the root goes to the context as the top-level
    // view.
    table->setDataSource(source);
    table->setDelegate(delegate);
    root->addSubview(table);
    context.outlet(outlet, table);
    context.addTopLevelObject(root);
    return table;
}

PickerRow pickerRow(UIView& block, UINibContext& context, int row, CGFloat blockWidth,
                    const std::string& prompt, const std::string& rowOutlet) {
    PickerRow picker;
    // The tap view is added first, so the label and the arrow lie above it and stay visible.
    picker.tapView = tapRow(row, blockWidth);
    block.addSubview(picker.tapView);
    context.outlet(rowOutlet, picker.tapView);
    picker.label = caption(row, prompt);
    // Widens the 90-point caption to nearly the whole row, since it also has to show the chosen
    // value. For a block 320 wide it becomes 320 - 30 - 16 = 274 and ends at 289, 8 points before
    // the arrow.
    picker.label->setFrame(CGRectMake(Margin, RowHeight * row, blockWidth - 2 * Margin - 16, RowHeight));
    picker.label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The label covers most of the tap view. With its own interaction off, touches pass through it
    // to the view below.
    picker.label->setUserInteractionEnabled(false);
    block.addSubview(picker.label);
    block.addSubview(rowArrow(row, blockWidth));
    return picker;
}

std::shared_ptr<UIButton> submitButton(CGRect frame, const std::string& title) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    // UIKit uses the normal state's title and colour for states that have none of their own.
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    button->setBackgroundColor(accentColor());
    button->layer().setCornerRadius(5);
    button->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return button;
}

} // namespace QueryFormStyle
