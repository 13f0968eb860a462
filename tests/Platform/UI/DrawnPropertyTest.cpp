/*
 * Checks that setters of drawn properties advance the count behind UIDisplayChanges::generation()
 * when they change something, and that most leave it alone when given the value already held. Each
 * test builds an object and hands it, with a table of named setters, to expectEachMarksTheDisplay,
 * which runs the rows from top to bottom on that one object. State builds up on the way: a row
 * starts from what the rows above it left, so moving or removing a row can turn a later change
 * into no change. The count is read through a static call and is not tied to the object under
 * test, so nothing but the setter may mark the display between the two reads.
 */
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIActionSheet.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UICollectionViewCell.h"
#include "Platform/UI/UICollectionViewFlowLayout.h"
#include "Platform/UI/UIDatePicker.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIKeyboardView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITableViewIndex.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIToolbar.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/TestImages.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A window draws again only when the display was marked since it last drew, so every
// setter of something drawn must mark it, and a setter given the value it holds need not.
// Each table below sets every drawn property of one class to a value other than the one
// it holds, then sets the same value again.

namespace {

// One row of a table. The setter may run twice on the same object, so a row that leaves the flag
// true must pass an equal value on both calls; a lambda that creates a new view each time passes a
// different one and has to turn the flag off.
template <class T> struct DrawnProperty {
    // Shown in the trace of a failure. All rows share the same two expectations, so this is what
    // tells which setter failed.
    std::string name;
    // A std::function rather than a plain function pointer, because some rows capture a view, an
    // item or a matrix made in the test body.
    std::function<void(T&)> set;
    // False where the same value again still marks the display (the setter also rebuilds
    // subviews, say).
    bool sameValueLeavesDisplay = true;
};

// Runs the rows in order and compares the generation before and after each call. The checks are
// EXPECT and not ASSERT, so one failing setter does not hide the rows after it, though those then
// start from whatever state it left.
template <class T>
void expectEachMarksTheDisplay(T& object, const std::vector<DrawnProperty<T>>& properties) {
    for (const auto& property : properties) {
        SCOPED_TRACE(property.name);
        // Only a difference is looked for, so a setter may mark the display once or several times
        // for one change.
        uint64_t before = UIDisplayChanges::generation();
        property.set(object);
        // This also fails when the row's value happens to be the one the object already held, for
        // instance after a class's default changes; the row then needs another value.
        EXPECT_NE(UIDisplayChanges::generation(), before) << "a new value left the display unmarked";
        // Leaves before the second call, so the setter of such a row runs exactly once. Rows that
        // push or pop an item count on that.
        if (!property.sameValueLeavesDisplay)
            continue;
        // Read afresh, because the first call has moved the generation on; comparing with the
        // earlier value would fail for every setter that works.
        before = UIDisplayChanges::generation();
        property.set(object);
        EXPECT_EQ(UIDisplayChanges::generation(), before) << "the value it held marked the display";
    }
}

// At namespace scope, so the captureless lambdas in the tables can name it.
const UIColor Red = UIColor::redColor();

// The text properties of a label and a text view, ahead of the class's own.
template <class T> std::vector<DrawnProperty<T>> withTextProperties(std::vector<DrawnProperty<T>> own) {
    // The class's own rows run after these and so start from the plain text "abc" in a bold font
    // of size 20, red and centred. Callers have to name T, since it can't be deduced from a braced
    // list of rows.
    std::vector<DrawnProperty<T>> all = {
        {"text", [](T& v) { v.setText("abc"); }},
        {"attributed text", [](T& v) { v.setAttributedText(NSAttributedString("abc", {})); }},
        // The same characters without their attributes draw differently.
        {"text over attributed text", [](T& v) { v.setText("abc"); }},
        {"font", [](T& v) { v.setFont(UIFont::boldSystemFontOfSize(20)); }},
        {"text colour", [](T& v) { v.setTextColor(Red); }},
        {"alignment", [](T& v) { v.setTextAlignment(NSTextAlignmentCenter); }},
    };
    // Appending keeps the caller's rows in the order they were written, which matters where one
    // builds on another.
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Built on the first call and shared from then on, so a setter called twice receives the same
// pointer twice. A new image per call would be a new value to a setter that compares pointers.
std::shared_ptr<UIImage> image() {
    static auto shared = TestImages::solid(4, 4, 0xff336699);
    return shared;
}

} // namespace

// GoogleTest makes a new fixture for every test, so no driver is carried from one test to the
// next.
class DrawnPropertyTest : public ::testing::Test {
  protected:
    // Constructed before the test body and destroyed after it, so it outlives the views the body
    // holds in local variables.
    UITestDriver driver;
};

// Geometry comes first and visibility later, so hidden, alpha and the colours are set on a view
// that has already been moved and scaled. Clearing the background is a change only because the row
// before it set one.
TEST_F(DrawnPropertyTest, UIView) {
    // The sizes are chosen so that rows change one thing at a time. The first frame moves the
    // view, the second resizes it to 60 by 40, and the bounds row keeps that size and shifts only
    // the origin. The centre then goes from (35, 25) to (100, 100).
    auto view = UIView::create(CGRectMake(0, 0, 40, 40));
    // By UIKit's geometry, scaling 60 by 40 by two around (100, 100) gives the frame (40, 60, 120,
    // 80). Setting (0, 0, 120, 80) then moves only the centre, to (60, 40), and the second call
    // has to arrive at the same centre and bounds through the transform to count as no change.
    expectEachMarksTheDisplay<UIView>(
        *view, {
                   {"frame", [](UIView& v) { v.setFrame(CGRectMake(5, 5, 40, 40)); }},
                   {"frame size", [](UIView& v) { v.setFrame(CGRectMake(5, 5, 60, 40)); }},
                   {"bounds", [](UIView& v) { v.setBounds(CGRectMake(0, 10, 60, 40)); }},
                   {"center", [](UIView& v) { v.setCenter(CGPointMake(100, 100)); }},
                   {"transform", [](UIView& v) { v.setTransform(CGAffineTransformMakeScale(2, 2)); }},
                   {"frame under a transform", [](UIView& v) { v.setFrame(CGRectMake(0, 0, 120, 80)); }},
                   {"hidden", [](UIView& v) { v.setHidden(true); }},
                   {"alpha", [](UIView& v) { v.setAlpha(0.5); }},
                   {"clips to bounds", [](UIView& v) { v.setClipsToBounds(true); }},
                   {"background colour", [](UIView& v) { v.setBackgroundColor(Red); }},
                   {"no background colour", [](UIView& v) { v.setBackgroundColor(std::nullopt); }},
                   {"content mode", [](UIView& v) { v.setContentMode(UIViewContentModeCenter); }},
                   {"tint colour", [](UIView& v) { v.setTintColor(Red); }},
               });
}

// Uses two layers, one without a view and one that belongs to a view, because a setter takes a
// different path in each case and both have to mark the display.
TEST_F(DrawnPropertyTest, CALayer) {
    // A layer of its own keeps what a view's layer hands to its view.
    auto layer = CALayer::layer();
    // Built once and captured by value, so both calls of the transform row pass an equal matrix.
    CATransform3D turned = CATransform3DIdentity;
    // One changed element is enough to differ from the identity, so the setter must compare the
    // matrix itself and not just note that one was set.
    turned.m11 = 2;
    // Border and shadow rows each set one part by itself. The border colour, for example, must
    // mark the display whatever the other border properties hold.
    expectEachMarksTheDisplay<CALayer>(
        *layer, {
                    {"frame", [](CALayer& l) { l.setFrame(CGRectMake(1, 2, 3, 4)); }},
                    {"background colour", [](CALayer& l) { l.setBackgroundColor(Red); }},
                    {"opacity", [](CALayer& l) { l.setOpacity(0.25F); }},
                    {"hidden", [](CALayer& l) { l.setHidden(true); }},
                    {"corner radius", [](CALayer& l) { l.setCornerRadius(4); }},
                    {"border width", [](CALayer& l) { l.setBorderWidth(1); }},
                    {"border colour", [](CALayer& l) { l.setBorderColor(Red); }},
                    {"masks to bounds", [](CALayer& l) { l.setMasksToBounds(true); }},
                    {"shadow colour", [](CALayer& l) { l.setShadowColor(Red); }},
                    {"shadow opacity", [](CALayer& l) { l.setShadowOpacity(0.5F); }},
                    {"shadow radius", [](CALayer& l) { l.setShadowRadius(6); }},
                    {"shadow offset", [](CALayer& l) { l.setShadowOffset(CGSizeMake(1, 2)); }},
                    {"shadow path", [](CALayer& l) { l.setShadowPath(CGRectMake(0, 0, 3, 3)); }},
                    {"contents", [](CALayer& l) { l.setContents(image()); }},
                    {"transform", [turned](CALayer& l) { l.setTransform(turned); }},
                });
    // A view's layer reaches the view's own properties.
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    // The values are those used for the layer without a view, so a row that fails here and passes
    // above points at the step from the layer to its view. The local pointer to the view keeps the
    // layer's owner alive while the table runs.
    expectEachMarksTheDisplay<CALayer>(
        view->layer(), {
                           {"view's frame", [](CALayer& l) { l.setFrame(CGRectMake(1, 2, 3, 4)); }},
                           {"view's background colour", [](CALayer& l) { l.setBackgroundColor(Red); }},
                           {"view's opacity", [](CALayer& l) { l.setOpacity(0.25F); }},
                           {"view's hidden", [](CALayer& l) { l.setHidden(true); }},
                       });
}

// The shared text rows run first, so the label already has text when its own properties change.
TEST_F(DrawnPropertyTest, UILabel) {
    auto label = UILabel::create(CGRectMake(0, 0, 100, 20));
    // The highlighted text colour is set while the label is not yet highlighted and must mark the
    // display even so. Likewise the minimum scale comes after fitting to width is turned on, the
    // mode in which UIKit uses it. Zero lines means no limit in UIKit, so it is a real value and
    // not an unset one.
    expectEachMarksTheDisplay<UILabel>(
        *label, withTextProperties<UILabel>({
                    {"highlighted text colour", [](UILabel& l) { l.setHighlightedTextColor(Red); }},
                    {"highlighted", [](UILabel& l) { l.setHighlighted(true); }},
                    {"enabled", [](UILabel& l) { l.setEnabled(false); }},
                    {"number of lines", [](UILabel& l) { l.setNumberOfLines(0); }},
                    {"line break mode", [](UILabel& l) { l.setLineBreakMode(NSLineBreakByWordWrapping); }},
                    {"preferred width", [](UILabel& l) { l.setPreferredMaxLayoutWidth(80); }},
                    {"fits font to width", [](UILabel& l) { l.setAdjustsFontSizeToFitWidth(true); }},
                    {"minimum scale", [](UILabel& l) { l.setMinimumScaleFactor(0.5); }},
                }));
}

// The animation is set up before it is started, and the last two rows depend on each other:
// stopping is a change only because the row before started the animation. A second start while
// running, and a second stop while stopped, must leave the display alone.
TEST_F(DrawnPropertyTest, UIImageView) {
    auto view = UIImageView::create(CGRectMake(0, 0, 10, 10));
    expectEachMarksTheDisplay<UIImageView>(
        *view, {
                   {"image", [](UIImageView& v) { v.setImage(image()); }},
                   {"highlighted image", [](UIImageView& v) { v.setHighlightedImage(image()); }},
                   {"highlighted", [](UIImageView& v) { v.setHighlighted(true); }},
                   {"animation images",
                    [](UIImageView& v) {
                        // Each call builds a new vector holding the same two pointers, so the
                        // setter has to compare the elements to see that nothing changed.
                        v.setAnimationImages({image(), image()});
                    }},
                   {"animation duration", [](UIImageView& v) { v.setAnimationDuration(2); }},
                   {"repeat count", [](UIImageView& v) { v.setAnimationRepeatCount(3); }},
                   {"animating", [](UIImageView& v) { v.startAnimating(); }},
                   {"stopped", [](UIImageView& v) { v.stopAnimating(); }},
               });
}

TEST_F(DrawnPropertyTest, UIActivityIndicatorView) {
    // Created white so that grey, in the first row, is a change.
    auto view = UIActivityIndicatorView::createWithStyle(UIActivityIndicatorViewStyleWhite);
    expectEachMarksTheDisplay<UIActivityIndicatorView>(
        *view, {
                   {"style",
                    [](UIActivityIndicatorView& v) {
                        // Sets the style before any colour has been given, so this row sees the
                        // effect of the style alone.
                        v.setActivityIndicatorViewStyle(UIActivityIndicatorViewStyleGray);
                    }},
                   {"colour", [](UIActivityIndicatorView& v) { v.setColor(Red); }},
                   {"animating", [](UIActivityIndicatorView& v) { v.startAnimating(); }},
                   {"stopped", [](UIActivityIndicatorView& v) { v.stopAnimating(); }},
               });
}

// Tests the base class by itself, so a failure here lies in UIControl and not in what a button or
// text field adds. The control stays disabled after the first row, and the later setters must mark
// the display in that state too.
TEST_F(DrawnPropertyTest, UIControl) {
    // A bare control has no title or image, yet a change of alignment still has to mark the
    // display.
    auto control = UIControl::make<UIControl>(CGRectMake(0, 0, 10, 10));
    expectEachMarksTheDisplay<UIControl>(
        *control,
        {
            {"enabled", [](UIControl& c) { c.setEnabled(false); }},
            {"selected", [](UIControl& c) { c.setSelected(true); }},
            {"highlighted", [](UIControl& c) { c.setHighlighted(true); }},
            {"horizontal alignment",
             [](UIControl& c) { c.setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft); }},
            {"vertical alignment",
             [](UIControl& c) { c.setContentVerticalAlignment(UIControlContentVerticalAlignmentTop); }},
        });
}

// Titles, colours and images are set for the normal state, the one this button is in throughout
// the table.
TEST_F(DrawnPropertyTest, UIButton) {
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    // Sized before the table starts, so the marks this makes fall before the first reading of the
    // generation.
    button->setFrame(CGRectMake(0, 0, 80, 30));
    // The attributed title has the same characters as the plain one set just before and must still
    // count as a change. The last three rows concern highlighting and disabling, but the button is
    // neither, so their setters have to mark the display without looking at the current state.
    expectEachMarksTheDisplay<UIButton>(
        *button,
        {
            {"title", [](UIButton& b) { b.setTitle("Go", UIControlStateNormal); }},
            {"attributed title",
             [](UIButton& b) { b.setAttributedTitle(NSAttributedString("Go", {}), UIControlStateNormal); }},
            {"title colour", [](UIButton& b) { b.setTitleColor(Red, UIControlStateNormal); }},
            {"title shadow colour", [](UIButton& b) { b.setTitleShadowColor(Red, UIControlStateNormal); }},
            {"image", [](UIButton& b) { b.setImage(image(), UIControlStateNormal); }},
            {"background image", [](UIButton& b) { b.setBackgroundImage(image(), UIControlStateNormal); }},
            {"content insets", [](UIButton& b) { b.setContentEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4)); }},
            {"title insets", [](UIButton& b) { b.setTitleEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4)); }},
            {"image insets", [](UIButton& b) { b.setImageEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4)); }},
            {"dims image when highlighted", [](UIButton& b) { b.setAdjustsImageWhenHighlighted(false); }},
            {"dims image when disabled", [](UIButton& b) { b.setAdjustsImageWhenDisabled(false); }},
            {"glows when highlighted", [](UIButton& b) { b.setShowsTouchWhenHighlighted(true); }},
        });
}

// Secure entry is switched on while the field holds "abc" from the first row. The view modes are
// set before there are side views, so these setters must mark the display even with nothing to
// show at either side.
TEST_F(DrawnPropertyTest, UITextField) {
    auto field = UITextField::create(CGRectMake(0, 0, 100, 30));
    // Made outside the table so that both calls of the input rows pass the same pointer. The same
    // view serves first as left view and then as right view, and the other one as input view and
    // as accessory.
    auto side = UIView::create(), input = UIView::create();
    expectEachMarksTheDisplay<UITextField>(
        *field,
        {
            {"text", [](UITextField& f) { f.setText("abc"); }},
            {"placeholder", [](UITextField& f) { f.setPlaceholder("Name"); }},
            {"attributed placeholder",
             [](UITextField& f) { f.setAttributedPlaceholder(NSAttributedString("Name", {})); }},
            {"placeholder over attributed placeholder", [](UITextField& f) { f.setPlaceholder("Name"); }},
            {"font", [](UITextField& f) { f.setFont(UIFont::systemFontOfSize(9)); }},
            {"text colour", [](UITextField& f) { f.setTextColor(Red); }},
            {"alignment", [](UITextField& f) { f.setTextAlignment(NSTextAlignmentRight); }},
            {"border style", [](UITextField& f) { f.setBorderStyle(UITextBorderStyleLine); }},
            {"background", [](UITextField& f) { f.setBackground(image()); }},
            {"clear button mode", [](UITextField& f) { f.setClearButtonMode(UITextFieldViewModeAlways); }},
            {"clears on editing", [](UITextField& f) { f.setClearsOnBeginEditing(true); }},
            {"left view mode", [](UITextField& f) { f.setLeftViewMode(UITextFieldViewModeAlways); }},
            {"right view mode", [](UITextField& f) { f.setRightViewMode(UITextFieldViewModeAlways); }},
            {"secure entry", [](UITextField& f) { f.setSecureTextEntry(true); }},
            // The side views are put in again, which marks the display.
            {"left view", [side](UITextField& f) { f.setLeftView(side); }, false},
            {"right view", [side](UITextField& f) { f.setRightView(side); }, false},
            {"input view", [input](UITextField& f) { f.setInputView(input); }},
            {"input accessory view", [input](UITextField& f) { f.setInputAccessoryView(input); }},
        });
}

// Input views are set after the text view has been made neither editable nor selectable, so those
// setters must mark the display in that state as well.
TEST_F(DrawnPropertyTest, UITextView) {
    auto view = UITextView::create(CGRectMake(0, 0, 100, 60));
    // Shared by the last two rows; each row's second call passes the pointer the property already
    // holds.
    auto input = UIView::create();
    expectEachMarksTheDisplay<UITextView>(
        *view,
        withTextProperties<UITextView>({
            {"editable", [](UITextView& v) { v.setEditable(false); }},
            {"selectable", [](UITextView& v) { v.setSelectable(false); }},
            {"container inset", [](UITextView& v) { v.setTextContainerInset(UIEdgeInsetsMake(1, 1, 1, 1)); }},
            {"input view", [input](UITextView& v) { v.setInputView(input); }},
            {"input accessory view", [input](UITextView& v) { v.setInputAccessoryView(input); }},
        }));
}

// The content size has to come before the offsets. With a height of 400 in a view of 100 the
// content can scroll from 0 to 300, so 50 and 80 are both positions within range.
TEST_F(DrawnPropertyTest, UIScrollView) {
    auto view = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    // In the animated row the second call asks for the target that the first already asked for,
    // and must not mark the display again. The helper doesn't turn the run loop between the calls.
    expectEachMarksTheDisplay<UIScrollView>(
        *view,
        {
            {"content size", [](UIScrollView& v) { v.setContentSize(CGSizeMake(100, 400)); }},
            {"content offset", [](UIScrollView& v) { v.setContentOffset(CGPointMake(0, 50)); }},
            {"content offset, animated",
             [](UIScrollView& v) { v.setContentOffset(CGPointMake(0, 80), true); }},
            {"content inset", [](UIScrollView& v) { v.setContentInset(UIEdgeInsetsMake(10, 0, 0, 0)); }},
            {"indicator insets",
             [](UIScrollView& v) { v.setScrollIndicatorInsets(UIEdgeInsetsMake(10, 0, 0, 0)); }},
            {"vertical indicator", [](UIScrollView& v) { v.setShowsVerticalScrollIndicator(false); }},
            {"horizontal indicator", [](UIScrollView& v) { v.setShowsHorizontalScrollIndicator(false); }},
        });
}

// Zooming needs the delegate's view, which the zoom scales.
TEST_F(DrawnPropertyTest, UIScrollViewZoom) {
    // Owns the view to be zoomed and answers with it whichever scroll view asks.
    struct ZoomDelegate : UIScrollViewDelegate {
        std::shared_ptr<UIView> zoomed = UIView::create(CGRectMake(0, 0, 50, 50));
        std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) override { return zoomed; }
    };
    // Held here for the whole test, so the delegate stays alive whether or not the scroll view
    // keeps it.
    auto delegate = std::make_shared<ZoomDelegate>();
    auto view = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    // The zoomed view must be inside the scroll view, as UIKit expects of the view a delegate
    // returns for zooming.
    view->addSubview(delegate->zoomed);
    view->setDelegate(delegate);
    // Needed before the table runs: UIKit's default maximum is 1, which would hold a requested
    // scale of 2 at 1, and the row would then see no change.
    view->setMaximumZoomScale(3);
    expectEachMarksTheDisplay<UIScrollView>(*view,
                                            {{"zoom scale", [](UIScrollView& v) { v.setZoomScale(2); }}});
}

// Ending the refresh is a change only because the first row began it. Beginning twice or ending
// twice must leave the display alone.
TEST_F(DrawnPropertyTest, UIPullToRefreshControl) {
    auto scrollView = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    // The callback does nothing, so starting a refresh has no effect of its own that could mark
    // the display.
    auto control = UIPullToRefreshControl::attachHeader(scrollView, [] {});
    expectEachMarksTheDisplay<UIPullToRefreshControl>(
        *control, {
                      {"refreshing", [](UIPullToRefreshControl& c) { c.beginRefreshing(); }},
                      {"idle", [](UIPullToRefreshControl& c) { c.endRefreshing(); }},
                  });
}

// The separator colour and inset are set after the style has been set to none, so their setters
// must mark the display although no separators are drawn.
TEST_F(DrawnPropertyTest, UITableView) {
    auto table = UITableView::create(CGRectMake(0, 0, 100, 100));
    // The last three rows create a new view per call and therefore turn the second check off; the
    // table gets one header, one footer and one background view.
    expectEachMarksTheDisplay<UITableView>(
        *table,
        {
            {"separator style",
             [](UITableView& t) { t.setSeparatorStyle(UITableViewCellSeparatorStyleNone); }},
            {"separator colour", [](UITableView& t) { t.setSeparatorColor(Red); }},
            {"separator inset", [](UITableView& t) { t.setSeparatorInset(UIEdgeInsetsMake(0, 4, 0, 4)); }},
            {"layout margins", [](UITableView& t) { t.setLayoutMargins(UIEdgeInsetsMake(1, 2, 3, 4)); }},
            {"section index colour", [](UITableView& t) { t.setSectionIndexColor(Red); }},
            {"editing", [](UITableView& t) { t.setEditing(true); }},
            {"header view", [](UITableView& t) { t.setTableHeaderView(UIView::create()); }, false},
            {"footer view", [](UITableView& t) { t.setTableFooterView(UIView::create()); }, false},
            {"background view", [](UITableView& t) { t.setBackgroundView(UIView::create()); }, false},
        });
}

// The order matters beyond the table: it leaves the cell selected and highlighted, which the check
// of reuse at the end relies on.
TEST_F(DrawnPropertyTest, UITableViewCell) {
    auto cell = UITableViewCell::create();
    // Given a row's usual size before the first reading, so this change isn't counted against a
    // property.
    cell->setFrame(CGRectMake(0, 0, 320, 44));
    auto accessory = UIView::create();
    expectEachMarksTheDisplay<UITableViewCell>(
        *cell,
        {
            {"selection style",
             [](UITableViewCell& c) { c.setSelectionStyle(UITableViewCellSelectionStyleNone); }},
            {"selected", [](UITableViewCell& c) { c.setSelected(true); }},
            {"highlighted", [](UITableViewCell& c) { c.setHighlighted(true); }},
            {"editing", [](UITableViewCell& c) { c.setEditing(true); }},
            {"layout margins", [](UITableViewCell& c) { c.setLayoutMargins(UIEdgeInsetsMake(1, 2, 3, 4)); }},
            {"keeps the table's margins",
             [](UITableViewCell& c) { c.setPreservesSuperviewLayoutMargins(true); }},
            {"separator inset",
             [](UITableViewCell& c) { c.setSeparatorInset(UIEdgeInsetsMake(0, 3, 0, 0)); }},
            // The accessories and background views are put in again, which marks the display.
            {"accessory type",
             [](UITableViewCell& c) { c.setAccessoryType(UITableViewCellAccessoryCheckmark); }, false},
            {"accessory view", [accessory](UITableViewCell& c) { c.setAccessoryView(accessory); }, false},
            {"background view", [](UITableViewCell& c) { c.setBackgroundView(UIView::create()); }, false},
        });
    // A cell handed out again leaves selection and highlight behind.
    uint64_t before = UIDisplayChanges::generation();
    // There is something to clear only because the rows above selected and highlighted the cell;
    // on a fresh cell the generation might well stay as it was.
    cell->prepareForReuse();
    EXPECT_NE(UIDisplayChanges::generation(), before);
    EXPECT_FALSE(cell->isSelected());
}

TEST_F(DrawnPropertyTest, UICollectionViewCell) {
    auto cell = UICollectionViewCell::create(CGRectMake(0, 0, 50, 50));
    // Set beforehand because in UIKit this view shows only while the cell is selected or
    // highlighted, which gives those rows something that really changes on screen.
    cell->setSelectedBackgroundView(UIView::create());
    // Deselecting depends on the row before it. The cell is unselected again when the highlight is
    // set, so the highlight is checked by itself.
    expectEachMarksTheDisplay<UICollectionViewCell>(
        *cell, {
                   {"selected", [](UICollectionViewCell& c) { c.setSelected(true); }},
                   {"not selected", [](UICollectionViewCell& c) { c.setSelected(false); }},
                   {"highlighted", [](UICollectionViewCell& c) { c.setHighlighted(true); }},
                   {"background view", [](UICollectionViewCell& c) { c.setBackgroundView(UIView::create()); },
                    false},
               });
}

TEST_F(DrawnPropertyTest, UICollectionView) {
    auto view = UICollectionView::make<UICollectionView>(CGRectMake(0, 0, 100, 100));
    // Created once and captured, so the second call passes the very layout the view already has
    // and must not mark the display.
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    expectEachMarksTheDisplay<UICollectionView>(
        *view, {{"layout", [layout](UICollectionView& v) { v.setCollectionViewLayout(layout); }}});
}

TEST_F(DrawnPropertyTest, UITableViewIndex) {
    // No table is involved; the index stands alone and must mark the display by itself.
    auto index = UIView::make<UITableViewIndex>(CGRectMake(0, 0, 15, 200));
    expectEachMarksTheDisplay<UITableViewIndex>(
        *index, {
                    {"titles",
                     [](UITableViewIndex& i) {
                         // The list of titles is built anew on each call, so the setter has to
                         // compare the strings to find it unchanged.
                         i.setTitles({"A", "B"});
                     }},
                    {"title colour", [](UITableViewIndex& i) { i.setTitleColor(Red); }},
                });
}

TEST_F(DrawnPropertyTest, UIDatePicker) {
    auto picker = UIDatePicker::create(CGRectMake(0, 0, 320, 216));
    // A fixed starting date keeps the rows independent of the clock.
    picker->setDate(Date::fromTimeIntervalSince1970(1.0e9));
    // The date goes from 1.0e9 to 1.1e9 seconds, and the minimum of 1.2e9 then pulls it up to
    // 1.2e9. The maximum of 1.3e9 lies beyond that and moves nothing, so its setter must mark the
    // display for the bound alone.
    expectEachMarksTheDisplay<UIDatePicker>(
        *picker, {
                     {"mode", [](UIDatePicker& p) { p.setDatePickerMode(UIDatePickerModeDate); }},
                     {"date", [](UIDatePicker& p) { p.setDate(Date::fromTimeIntervalSince1970(1.1e9)); }},
                     // A bound past the date moves the date.
                     {"minimum date",
                      [](UIDatePicker& p) { p.setMinimumDate(Date::fromTimeIntervalSince1970(1.2e9)); }},
                     {"maximum date",
                      [](UIDatePicker& p) { p.setMaximumDate(Date::fromTimeIntervalSince1970(1.3e9)); }},
                 });
}

// Counts on a new bar being translucent and without a cancel button; otherwise the first call of
// those rows would set the value already held.
TEST_F(DrawnPropertyTest, UISearchBar) {
    auto bar = UISearchBar::create(CGRectMake(0, 0, 320, 44));
    expectEachMarksTheDisplay<UISearchBar>(
        *bar, {
                  {"text", [](UISearchBar& b) { b.setText("car"); }},
                  {"placeholder", [](UISearchBar& b) { b.setPlaceholder("Search"); }},
                  {"cancel button", [](UISearchBar& b) { b.setShowsCancelButton(true); }},
                  {"style", [](UISearchBar& b) { b.setSearchBarStyle(UISearchBarStyleMinimal); }},
                  {"translucent", [](UISearchBar& b) { b.setTranslucent(false); }},
                  {"bar tint", [](UISearchBar& b) { b.setBarTintColor(Red); }},
              });
}

// The last three rows form a sequence: the bar holds one item, "Top", then two after the push,
// then one again after the pop. Each runs once, since a second push would add another item.
TEST_F(DrawnPropertyTest, UINavigationBar) {
    auto bar = UINavigationBar::create(CGRectMake(0, 0, 320, 44));
    // Two kinds of false appear in the item rows. The one inside the call turns animation off; the
    // one after the lambda says that setting again still marks the display.
    expectEachMarksTheDisplay<UINavigationBar>(
        *bar,
        {
            {"translucent", [](UINavigationBar& b) { b.setTranslucent(false); }},
            {"bar style", [](UINavigationBar& b) { b.setBarStyle(UIBarStyleBlack); }},
            {"bar tint", [](UINavigationBar& b) { b.setBarTintColor(Red); }},
            {"background image",
             [](UINavigationBar& b) { b.setBackgroundImage(image(), UIBarMetricsDefault); }},
            {"shadow image", [](UINavigationBar& b) { b.setShadowImage(image()); }},
            // These rebuild the bar's contents, which marks the display.
            {"item tint", [](UINavigationBar& b) { b.setItemTintColor(Red); }, false},
            {"title attributes", [](UINavigationBar& b) { b.setTitleTextAttributes(NSAttributes{}); }, false},
            {"items", [](UINavigationBar& b) { b.setItems({UINavigationItem::create("Top")}, false); },
             false},
            {"pushed item",
             [](UINavigationBar& b) { b.pushNavigationItem(UINavigationItem::create("Next"), false); },
             false},
            {"popped item", [](UINavigationBar& b) { b.popNavigationItemAnimated(false); }, false},
        });
}

TEST_F(DrawnPropertyTest, UINavigationItem) {
    // An item's bar rebuilds on every change, so only the first setting is checked there.
    auto item = UINavigationItem::create();
    // Used for the left, right and back rows alike, so each row's second call passes the pointer
    // already held.
    auto button = UIBarButtonItem::createWithTitle("Edit", UIBarButtonItemStylePlain, {}, {});
    auto title = UIView::create();
    // This item is in no bar, which is what allows the second call to be checked in every row.
    expectEachMarksTheDisplay<UINavigationItem>(
        *item,
        {
            {"title", [](UINavigationItem& i) { i.setTitle("Cars"); }},
            {"title view", [title](UINavigationItem& i) { i.setTitleView(title); }},
            {"prompt", [](UINavigationItem& i) { i.setPrompt("Pick one"); }},
            {"left item", [button](UINavigationItem& i) { i.setLeftBarButtonItem(button); }},
            {"left items",
             [button](UINavigationItem& i) {
                 // Listing the same button twice makes a list of two, which differs from the
                 // single left item set by the row above.
                 i.setLeftBarButtonItems({button, button});
             }},
            {"right item", [button](UINavigationItem& i) { i.setRightBarButtonItem(button); }},
            {"right items",
             [button](UINavigationItem& i) {
                 // As on the left: two entries against the one already there, in a new vector per
                 // call that must compare equal by its elements.
                 i.setRightBarButtonItems({button, button});
             }},
            {"back item", [button](UINavigationItem& i) { i.setBackBarButtonItem(button); }},
            {"hides back button", [](UINavigationItem& i) { i.setHidesBackButton(true); }},
            {"left items beside back", [](UINavigationItem& i) { i.setLeftItemsSupplementBackButton(true); }},
        });
}

// The item belongs to no bar, so its setters have to mark the display themselves. Width, enabled
// and tint are set after the custom view and must mark it even with that view in place.
TEST_F(DrawnPropertyTest, UIBarButtonItem) {
    auto item = UIBarButtonItem::createWithTitle("Edit", UIBarButtonItemStylePlain, {}, {});
    auto custom = UIView::create();
    expectEachMarksTheDisplay<UIBarButtonItem>(
        *item, {
                   {"title", [](UIBarButtonItem& i) { i.setTitle("Done"); }},
                   {"image", [](UIBarButtonItem& i) { i.setImage(image()); }},
                   {"style", [](UIBarButtonItem& i) { i.setStyle(UIBarButtonItemStyleDone); }},
                   {"custom view", [custom](UIBarButtonItem& i) { i.setCustomView(custom); }},
                   {"width", [](UIBarButtonItem& i) { i.setWidth(12); }},
                   {"enabled", [](UIBarButtonItem& i) { i.setEnabled(false); }},
                   {"tint", [](UIBarButtonItem& i) { i.setTintColor(Red); }},
               });
}

TEST_F(DrawnPropertyTest, UIToolbar) {
    auto toolbar = UIToolbar::create(CGRectMake(0, 0, 320, 44));
    // Captured so that both calls list the same item; the vector around it is new each time and
    // must be compared by its elements.
    auto item = UIBarButtonItem::createWithTitle("Edit", UIBarButtonItemStylePlain, {}, {});
    expectEachMarksTheDisplay<UIToolbar>(*toolbar,
                                         {
                                             {"items", [item](UIToolbar& t) { t.setItems({item}); }},
                                             {"bar tint", [](UIToolbar& t) { t.setBarTintColor(Red); }},
                                         });
}

// The alert is never shown, yet changes to its texts must mark the display. It has two buttons, so
// index 1 is within the range 0 to 1.
TEST_F(DrawnPropertyTest, UIAlertView) {
    auto alert = UIAlertView::create("Title", "Message", {}, std::string("Cancel"), {"OK"});
    expectEachMarksTheDisplay<UIAlertView>(
        *alert, {
                    {"title", [](UIAlertView& a) { a.setTitle("Other title"); }},
                    {"message", [](UIAlertView& a) { a.setMessage("Other message"); }},
                    {"cancel button", [](UIAlertView& a) { a.setCancelButtonIndex(1); }},
                });
}

TEST_F(DrawnPropertyTest, UIActionSheet) {
    // Created with no destructive button, so naming one is a change. Cancel, "Delete" and "Keep"
    // make three buttons, and index 1 is within 0 to 2.
    auto sheet = UIActionSheet::create("Title", {}, std::string("Cancel"), std::nullopt, {"Delete", "Keep"});
    expectEachMarksTheDisplay<UIActionSheet>(
        *sheet, {
                    {"title", [](UIActionSheet& a) { a.setTitle("Other title"); }},
                    {"destructive button", [](UIActionSheet& a) { a.setDestructiveButtonIndex(1); }},
                });
}

TEST_F(DrawnPropertyTest, UIKeyboardView) {
    auto keyboard = UIView::make<UIKeyboardView>(CGRectMake(0, 0, 320, 216));
    UITextInputTraits digits;
    digits.keyboardType = UIKeyboardTypeNumberPad;
    // Copied from the first set so that the two differ in the return key alone. The second row
    // therefore fails if setTraits compares only the keyboard type.
    UITextInputTraits search = digits;
    search.returnKeyType = UIReturnKeySearch;
    expectEachMarksTheDisplay<UIKeyboardView>(
        *keyboard, {
                       {"keyboard type", [digits](UIKeyboardView& k) { k.setTraits(digits); }},
                       {"return key", [search](UIKeyboardView& k) { k.setTraits(search); }},
                   });
}

// The level is set while the window is still hidden and must mark the display then too. Windows
// start hidden in UIKit, so the change here is to show it, the reverse of the row for a plain
// view.
TEST_F(DrawnPropertyTest, UIWindow) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 480));
    expectEachMarksTheDisplay<UIWindow>(
        *window, {
                     {"level", [](UIWindow& w) { w.setWindowLevel(UIWindowLevelStatusBar); }},
                     {"hidden", [](UIWindow& w) { w.setHidden(false); }},
                 });
}
