#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class RQValuationSearch;
class UIButton;
class UIScrollView;
class UINibContext;
class UITableView;
class UITableViewDataSource;
class UITableViewDelegate;
class UIImageView;
class UILabel;
class UITextField;
class UITextFieldDelegate;
class UIView;
class UIViewController;

// What the free query forms (insurance and valuation) share: white rows of a caption
// and a field on the light grey screen, thin separators, a right arrow on the rows that
// open a picker, the blue submit button, the red star of required captions, and the
// way to their history list.
namespace QueryFormStyle {

inline constexpr CGFloat RowHeight = 50;
inline constexpr CGFloat CaptionWidth = 90;
inline constexpr CGFloat Margin = 15;

// The app's accent colour: red 0, green 140, blue 221.
UIColor accentColor();

// Replaces the label's text by an attributed copy whose last character (the "*" of a
// required field) is red and every other character dark grey. The text must not be
// empty; an empty one is left as it is.
void setLabelStarTextRed(UILabel& label);
// The same for each caption that is still there.
void setLabelsStarTextRed(std::initializer_list<std::weak_ptr<UILabel>> labels);

// Pushes the history list of `kind` (1 insurance, 2 valuation), animated, on the
// screen's navigation stack; `passObject` is the valuation just made, if any.
void pushHistory(UIViewController& from, int32_t kind,
                 std::shared_ptr<RQValuationSearch> passObject = nullptr);

// The top of a form's interface file: a screen-sized root view, handed to the context
// as its top-level view, holding a scroll view (outlet "scrollView") that fills it, so
// a small screen can still reach everything over the keyboard. Answers the scroll view.
std::shared_ptr<UIScrollView> formScrollView(UINibContext& context, CGFloat width);

// A white block of `rows` rows as wide as `width`, with a separator under every row
// but the last, at `y`; it stretches with its superview.
std::shared_ptr<UIView> rowBlock(CGFloat y, CGFloat width, int rows);
// A caption at the left of row `row` of a block.
std::shared_ptr<UILabel> caption(int row, const std::string& text);
// A borderless field right of the caption of row `row`, reaching the block's right
// margin.
std::shared_ptr<UITextField> field(int row, CGFloat blockWidth, const std::string& placeholder);
// The grey right arrow of a picker row.
std::shared_ptr<UIImageView> rowArrow(int row, CGFloat blockWidth);
// A row-sized clear view that takes taps.
std::shared_ptr<UIView> tapRow(int row, CGFloat blockWidth);

// A row of a block that opens a picker: a tap target across the row (connected to
// `rowOutlet`), the prompt or chosen value in a label as wide as the row allows, and
// the arrow. Answers the tap target and the label.
struct PickerRow {
    std::shared_ptr<UIView> tapView;
    std::shared_ptr<UILabel> label;
};
PickerRow pickerRow(UIView& block, UINibContext& context, int row, CGFloat blockWidth,
                    const std::string& prompt, const std::string& rowOutlet);
// A row of a block where the user types: its caption and, right of it, its field with
// `delegate` as the field's delegate, both added to the block. Answers the two.
struct FieldRow {
    std::shared_ptr<UILabel> caption;
    std::shared_ptr<UITextField> field;
};
FieldRow fieldRow(UIView& block, int row, CGFloat blockWidth, const std::string& captionText,
                  const std::string& placeholder, std::weak_ptr<UITextFieldDelegate> delegate);
// The interface file of a list screen: one table filling the screen, connected to the
// outlet `outlet`, with the screen as its data source and delegate. Answers the table.
std::shared_ptr<UITableView> tableScreen(UINibContext& context,
                                         const std::shared_ptr<UITableViewDataSource>& source,
                                         const std::shared_ptr<UITableViewDelegate>& delegate,
                                         const std::string& outlet);

// The blue, rounded submit button.
std::shared_ptr<UIButton> submitButton(CGRect frame, const std::string& title);

} // namespace QueryFormStyle
